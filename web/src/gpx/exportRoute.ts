// Exporting a stored route: the native save dialog inside the program, a download in a browser.

import { invoke, isDesktopHost } from '../desktop';
import type { StoredRoute } from '../library/libraryDocument';
import { saveDownload } from '../saveDownload';
import { exportFileName } from './gpxFileNames';
import { writeGpx } from './writeGpx';

export const GPX_EXPORT_MESSAGES = {
  saved: 'GPX-filen er eksportert til stedet du valgte.',
  failed: 'GPX-filen kunne ikke eksporteres. Ruten din er fortsatt lagret i appen.',
} as const;

export type ExportOutcome = 'saved' | 'cancelled' | 'downloaded';

/** Resolves with what happened; rejects on any failure (the caller shows the fixed text). */
export async function exportRoute(route: StoredRoute): Promise<ExportOutcome> {
  const fileName = exportFileName(route.name);
  const content = writeGpx(route.name, route.points);
  if (!isDesktopHost()) {
    saveDownload(fileName, content, 'application/gpx+xml');
    return 'downloaded';
  }
  const written = await invoke('save_gpx', { name: fileName, content });
  if (written === true) return 'saved';
  if (written === false || written === null || written === undefined) return 'cancelled';
  throw new Error('save_gpx answered something else than a boolean');
}
