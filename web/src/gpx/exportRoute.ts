// Exporting a stored route: the native save dialog inside the program, a download in a browser.

import { invoke, isDesktopHost } from '../desktop';
import type { StoredRoute } from '../library/libraryDocument';
import { exportFileName } from './gpxFileNames';
import { writeGpx } from './writeGpx';

export const GPX_EXPORT_MESSAGES = {
  saved: 'GPX-filen er eksportert til stedet du valgte.',
  failed: 'GPX-filen kunne ikke eksporteres. Ruten din er fortsatt lagret i appen.',
} as const;

const OBJECT_URL_LIFETIME_MS = 1000;

export type ExportOutcome = 'saved' | 'cancelled' | 'downloaded';

function download(fileName: string, content: string): void {
  const address = URL.createObjectURL(new Blob([content], { type: 'application/gpx+xml' }));
  const link = document.createElement('a');
  link.href = address;
  link.download = fileName;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(address), OBJECT_URL_LIFETIME_MS);
}

/** Resolves with what happened; rejects on any failure (the caller shows the fixed text). */
export async function exportRoute(route: StoredRoute): Promise<ExportOutcome> {
  const fileName = exportFileName(route.name);
  const content = writeGpx(route.name, route.points);
  if (!isDesktopHost()) {
    download(fileName, content);
    return 'downloaded';
  }
  const written = await invoke('save_gpx', { name: fileName, content });
  if (written === true) return 'saved';
  if (written === false || written === null || written === undefined) return 'cancelled';
  throw new Error('save_gpx answered something else than a boolean');
}
