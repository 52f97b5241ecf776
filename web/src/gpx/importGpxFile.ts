// Turning a chosen GPX file into a new stored route. Nothing is stored here: the caller commits.

import { ROUTE_LIMIT_MESSAGE } from '../library/libraryChange';
import { MAX_ROUTES, type StoredRoute } from '../library/libraryDocument';
import { importedRouteName } from './gpxFileNames';
import { GpxReadError, readGpx, type GpxReading } from './readGpx';

export const GPX_MAX_FILE_BYTES = 5_000_000;

export const GPX_IMPORT_MESSAGES = {
  tooLarge: 'GPX-filen er for stor. Maksimal størrelse er 5 MB.',
  tooManyRoutes: ROUTE_LIMIT_MESSAGE,
  unreadable: 'GPX-filen kunne ikke åpnes.',
  imported: 'GPX-ruten er importert og lagret på denne PC-en.',
} as const;

export interface ImportedGpx {
  readonly route: StoredRoute;
  readonly reading: GpxReading;
}

/** The file as it comes from the file chooser: its name, size and bytes. */
export interface ChosenFile {
  readonly name: string;
  readonly size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

// UTF-8 with a leading byte order mark dropped and broken bytes replaced, as `Blob.text()` reads a
// file; in WebKit, reading the bytes and decoding them here takes about half the time `text()` takes.
const utf8 = new TextDecoder();

/** Reads the file into a new route, or throws an Error whose message is the text to show. */
export async function importGpxFile(file: ChosenFile, storedRoutes: number, now: number): Promise<ImportedGpx> {
  if (file.size > GPX_MAX_FILE_BYTES) throw new GpxReadError(GPX_IMPORT_MESSAGES.tooLarge);
  if (storedRoutes >= MAX_ROUTES) throw new GpxReadError(GPX_IMPORT_MESSAGES.tooManyRoutes);
  const reading = readGpx(utf8.decode(await file.arrayBuffer()));
  const route: StoredRoute = {
    id: crypto.randomUUID(),
    name: importedRouteName(file.name),
    points: reading.points,
    createdAt: now,
    fromName: 'Start',
    toName: 'Mål',
    source: 'imported',
  };
  return { route, reading };
}

/**
 * The error notice of a failed import: the reader's own text, else the fixed one (a file the
 * browser could not read fails with an engine message that is not ours to show).
 */
export function importFailureText(failure: unknown): string {
  return failure instanceof GpxReadError ? failure.message : GPX_IMPORT_MESSAGES.unreadable;
}

/** The success notice, followed by what the reader joined or left out of the file. */
export function importedNotice(reading: GpxReading): string {
  const told: string[] = [GPX_IMPORT_MESSAGES.imported];
  if (reading.joinedSegments > 0) {
    told.push(`${reading.joinedSegments + 1} sporstrekninger som møttes, er slått sammen til én rute.`);
  }
  if (reading.ignoredWaypoints > 0) {
    const waypoints = reading.ignoredWaypoints === 1 ? 'veipunkt' : 'veipunkter';
    told.push(`${reading.ignoredWaypoints} ${waypoints} i filen er ikke tatt med.`);
  }
  return told.join(' ');
}
