// Exporting a stored route, or the marks: the native save dialog inside the program, a download
// in a browser.

import { invoke, isDesktopHost } from '../desktop';
import type { Mark, StoredRoute } from '../library/libraryDocument';
import { saveDownload } from '../saveDownload';
import { exportFileName } from './gpxFileNames';
import { writeGpx, writeMarksGpx } from './writeGpx';

export const GPX_EXPORT_MESSAGES = {
  saved: 'GPX-filen er eksportert til stedet du valgte.',
  failed: 'GPX-filen kunne ikke eksporteres. Ruten din er fortsatt lagret i appen.',
  marksFailed: 'GPX-filen kunne ikke eksporteres. Merkene dine er fortsatt lagret i appen.',
} as const;

export type ExportOutcome = 'saved' | 'cancelled' | 'downloaded';

/** Resolves with what happened; rejects on any failure (the caller shows the fixed text). */
export function exportRoute(route: StoredRoute): Promise<ExportOutcome> {
  return exportGpx(exportFileName(route.name), writeGpx(route.name, route.points));
}

/** All marks as waypoints in one file, as `exportRoute` does it. */
export function exportMarks(marks: readonly Mark[]): Promise<ExportOutcome> {
  return exportGpx(exportFileName('merker'), writeMarksGpx(marks));
}

async function exportGpx(fileName: string, content: string): Promise<ExportOutcome> {
  if (!isDesktopHost()) {
    saveDownload(fileName, content, 'application/gpx+xml');
    return 'downloaded';
  }
  const written = await invoke('save_gpx', { name: fileName, content });
  if (written === true) return 'saved';
  if (written === false || written === null || written === undefined) return 'cancelled';
  throw new Error('save_gpx answered something else than a boolean');
}
