// Turning a chosen GPX file into new stored routes (one for each route and track segment in it)
// and new marks (one for each waypoint). Nothing is stored here: the caller commits.

import { ROUTE_LIMIT_MESSAGE } from '../library/libraryChange';
import {
  MAX_MARKS,
  MAX_NAME_LENGTH,
  MAX_ROUTES,
  type LibraryDocument,
  type Mark,
  type RoutePoint,
  type StoredRoute,
} from '../library/libraryDocument';
import { cutText } from '../text/cutText';
import { importedRouteName } from './gpxFileNames';
import { GpxReadError, readGpx, type GpxPart, type GpxReading } from './readGpx';

export const GPX_MAX_FILE_BYTES = 5_000_000;

export const GPX_IMPORT_MESSAGES = {
  tooLarge: 'GPX-filen er for stor. Maksimal størrelse er 5 MB.',
  tooManyRoutes: ROUTE_LIMIT_MESSAGE,
  unreadable: 'GPX-filen kunne ikke åpnes.',
  imported: 'GPX-ruten er importert og lagret på denne PC-en.',
  nothingNew: 'Alt i GPX-filen er lagret på denne PC-en fra før.',
} as const;

export interface ImportedGpx {
  /** In the file's order. */
  readonly routes: StoredRoute[];
  readonly marks: Mark[];
  readonly reading: GpxReading;
  /** The stored routes that were thinned from a longer track, by name. */
  readonly simplified: readonly { readonly name: string; readonly from: number; readonly to: number; readonly largestDeviationMeters: number }[];
  /** Routes and marks identical to one stored already, or to one before it in the file. */
  readonly duplicateRoutes: number;
  readonly duplicateMarks: number;
  /** Routes and marks left out because the library would have held more than 100 routes or 1,000 marks. */
  readonly overRouteLimit: number;
  readonly overMarkLimit: number;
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

const samePoints = (a: readonly RoutePoint[], b: readonly RoutePoint[]) =>
  a.length === b.length && a.every((point, index) => point.lat === b[index]!.lat && point.lng === b[index]!.lng && point.name === b[index]!.name);

const sameRoute = (a: Pick<StoredRoute, 'name' | 'points'>, b: Pick<StoredRoute, 'name' | 'points'>) =>
  a.name === b.name && samePoints(a.points, b.points);

const sameMark = (a: Mark, b: Mark) =>
  a.name === b.name && a.lat === b.lat && a.lng === b.lng && a.symbol === b.symbol && a.note === b.note;

/** `base` followed by `suffix`, the base cut so that the whole stays within a stored name's length. */
function withSuffix(base: string, suffix: string): string {
  return suffix === '' ? base : `${cutText(base, MAX_NAME_LENGTH - suffix.length).trimEnd()}${suffix}`;
}

/**
 * A route's name: its own, with the segment's number from the second segment of a track on; without
 * one, the file's name, followed by the part's number when the file has several parts.
 */
function partName(part: GpxPart, index: number, parts: number, fileName: string): string {
  if (part.name !== null) return withSuffix(part.name, part.segment > 1 ? ` ${part.segment}` : '');
  return withSuffix(fileName, parts > 1 ? ` ${index + 1}` : '');
}

/**
 * Reads the file into new routes and marks, as many as the library has room for and none that it
 * holds already, or throws an Error whose message is the text to show. `library` is asked for the
 * library as it is once the file has been read.
 */
export async function importGpxFile(file: ChosenFile, library: () => LibraryDocument, now: number): Promise<ImportedGpx> {
  if (file.size > GPX_MAX_FILE_BYTES) throw new GpxReadError(GPX_IMPORT_MESSAGES.tooLarge);
  if (library().routes.length >= MAX_ROUTES) throw new GpxReadError(GPX_IMPORT_MESSAGES.tooManyRoutes);
  const reading = readGpx(utf8.decode(await file.arrayBuffer()));
  const fileName = importedRouteName(file.name);
  const stored = library();

  const routes: StoredRoute[] = [];
  const simplified: ImportedGpx['simplified'][number][] = [];
  let duplicateRoutes = 0;
  let overRouteLimit = 0;
  reading.parts.forEach((part, index) => {
    const candidate = { name: partName(part, index, reading.parts.length, fileName), points: part.points };
    if (stored.routes.some((route) => sameRoute(route, candidate)) || routes.some((route) => sameRoute(route, candidate))) {
      duplicateRoutes += 1;
    } else if (stored.routes.length + routes.length >= MAX_ROUTES) {
      overRouteLimit += 1;
    } else {
      routes.push({ id: crypto.randomUUID(), ...candidate, createdAt: now, fromName: 'Start', toName: 'Mål', source: 'imported' });
      if (part.simplified !== undefined) simplified.push({ name: candidate.name, to: part.points.length, ...part.simplified });
    }
  });

  const marks: Mark[] = [];
  let duplicateMarks = 0;
  let overMarkLimit = 0;
  for (const waypoint of reading.waypoints) {
    const { name, note, ...place } = waypoint;
    const mark: Mark = { id: crypto.randomUUID(), name: name ?? 'Merke', ...place, createdAt: now, ...(note === '' ? {} : { note }) };
    if (stored.marks.some((kept) => sameMark(kept, mark)) || marks.some((kept) => sameMark(kept, mark))) {
      duplicateMarks += 1;
    } else if (stored.marks.length + marks.length >= MAX_MARKS) {
      overMarkLimit += 1;
    } else {
      marks.push(mark);
    }
  }
  return { routes, marks, reading, simplified, duplicateRoutes, duplicateMarks, overRouteLimit, overMarkLimit };
}

/**
 * The error notice of a failed import: the reader's own text, else the fixed one (a file the
 * browser could not read fails with an engine message that is not ours to show).
 */
export function importFailureText(failure: unknown): string {
  return failure instanceof GpxReadError ? failure.message : GPX_IMPORT_MESSAGES.unreadable;
}

const count = new Intl.NumberFormat('nb-NO');
const counted = (n: number, one: string, many: string) => `${count.format(n)} ${n === 1 ? one : many}`;
/** The parts left out that the notice names one by one; the rest are counted. */
const LEFT_OUT_NAMED = 5;

/** The success notice: what was stored, then what was thinned, already stored or left out, and why. */
export function importedNotice(imported: ImportedGpx): string {
  const { routes, marks, reading } = imported;
  const told: string[] = [];
  if (routes.length === 1 && marks.length === 0) {
    told.push(GPX_IMPORT_MESSAGES.imported);
  } else if (routes.length + marks.length === 0) {
    told.push(GPX_IMPORT_MESSAGES.nothingNew);
  } else {
    const stored = [routes.length > 0 ? counted(routes.length, 'GPX-rute', 'GPX-ruter') : '', marks.length > 0 ? counted(marks.length, 'merke', 'merker') : ''];
    told.push(`${stored.filter((part) => part !== '').join(' og ')} er importert og lagret på denne PC-en.`);
  }
  for (const { name, from, to, largestDeviationMeters } of imported.simplified) {
    // Rounded up: the notice promises the shape is kept at least this well.
    const deviation = count.format(Math.ceil(largestDeviationMeters));
    told.push(`«${name}» er forenklet fra ${count.format(from)} til ${count.format(to)} punkter, største avvik ${deviation} m.`);
  }
  if (imported.duplicateRoutes > 0) {
    told.push(`${counted(imported.duplicateRoutes, 'rute', 'ruter')} fantes fra før og er ikke lagret på nytt.`);
  }
  if (imported.duplicateMarks > 0) {
    told.push(`${counted(imported.duplicateMarks, 'merke', 'merker')} fantes fra før og er ikke lagret på nytt.`);
  }
  if (reading.leftOut.length > 0) {
    const named = reading.leftOut.slice(0, LEFT_OUT_NAMED).map(({ what, reason }) => `${what} (${reason})`);
    const rest = reading.leftOut.length - named.length;
    told.push(`Ikke tatt med: ${named.join('; ')}${rest > 0 ? ` og ${count.format(rest)} til` : ''}.`);
  }
  if (imported.overRouteLimit > 0) {
    told.push(`${counted(imported.overRouteLimit, 'rute', 'ruter')} fra filen er ikke tatt med, fordi du kan ha høyst 100 lagrede ruter.`);
  }
  if (imported.overMarkLimit > 0) {
    told.push(`${counted(imported.overMarkLimit, 'merke', 'merker')} fra filen er ikke tatt med, fordi du kan ha høyst 1 000 merker.`);
  }
  return told.join(' ');
}
