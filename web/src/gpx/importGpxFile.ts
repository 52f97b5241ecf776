// Turning a chosen GPX file into new stored routes, one for each track or route in it. Nothing is
// stored here: the caller commits.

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
  /** In the file's order; never empty. */
  readonly routes: StoredRoute[];
  readonly reading: GpxReading;
  /** Tracks or routes left out because the library would have held more than 100 routes. */
  readonly overRouteLimit: number;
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

/**
 * Reads the file into new routes, as many as the library has room for, or throws an Error whose
 * message is the text to show. A file of one track or route gives a route named after the file;
 * several give one route each, named by its own name, else the file's name and its number.
 */
export async function importGpxFile(file: ChosenFile, storedRoutes: number, now: number): Promise<ImportedGpx> {
  if (file.size > GPX_MAX_FILE_BYTES) throw new GpxReadError(GPX_IMPORT_MESSAGES.tooLarge);
  if (storedRoutes >= MAX_ROUTES) throw new GpxReadError(GPX_IMPORT_MESSAGES.tooManyRoutes);
  const reading = readGpx(utf8.decode(await file.arrayBuffer()));
  const fileName = importedRouteName(file.name);
  const several = reading.parts.length > 1;
  const room = MAX_ROUTES - storedRoutes;
  const routes = reading.parts.slice(0, room).map(
    (part, index): StoredRoute => ({
      id: crypto.randomUUID(),
      name: several ? (part.name ?? `${fileName} ${index + 1}`) : fileName,
      points: part.points,
      createdAt: now,
      fromName: 'Start',
      toName: 'Mål',
      source: 'imported',
    }),
  );
  return { routes, reading, overRouteLimit: reading.parts.length - routes.length };
}

/**
 * The error notice of a failed import: the reader's own text, else the fixed one (a file the
 * browser could not read fails with an engine message that is not ours to show).
 */
export function importFailureText(failure: unknown): string {
  return failure instanceof GpxReadError ? failure.message : GPX_IMPORT_MESSAGES.unreadable;
}

/** The success notice: how many routes were stored, then what the reader joined or left out of the file. */
export function importedNotice({ routes, reading, overRouteLimit }: ImportedGpx): string {
  const told: string[] = [routes.length === 1 ? GPX_IMPORT_MESSAGES.imported : `${routes.length} GPX-ruter er importert og lagret på denne PC-en.`];
  const joined = reading.parts.reduce((sum, part) => sum + part.joinedSegments, 0);
  if (joined > 0 && reading.parts.length === 1) {
    told.push(`${joined + 1} sporstrekninger som møttes, er slått sammen til én rute.`);
  } else if (joined > 0) {
    const segments = joined === 1 ? 'sporstrekning' : 'sporstrekninger';
    told.push(`${joined} ${segments} som møtte strekningen før, er slått sammen med den.`);
  }
  if (reading.partsOutsideLimits > 0) {
    const parts = reading.source === 'trkpt' ? 'spor' : reading.partsOutsideLimits === 1 ? 'rute' : 'ruter';
    told.push(`${reading.partsOutsideLimits} ${parts} med færre enn 2 eller flere enn 5 000 punkter er ikke tatt med.`);
  }
  if (overRouteLimit > 0) {
    const parts = overRouteLimit === 1 ? 'rute' : 'ruter';
    told.push(`${overRouteLimit} ${parts} fra filen er ikke tatt med, fordi du kan ha høyst 100 lagrede ruter.`);
  }
  if (reading.ignoredWaypoints > 0) {
    const waypoints = reading.ignoredWaypoints === 1 ? 'veipunkt' : 'veipunkter';
    told.push(`${reading.ignoredWaypoints} ${waypoints} i filen er ikke tatt med.`);
  }
  return told.join(' ');
}
