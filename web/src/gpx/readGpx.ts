// The GPX subset the workspace reads: each track, else each route, with its own name; else the
// waypoints as one route. Elevations, times and everything else in the file are ignored. Separate
// tracks or routes are never joined: a leg between them would be one nobody drew.

import { distanceMetres, INVALID_POSITION_MESSAGE, type LatLng } from '../routes/routeDistance';
import { XmlReader, XmlSyntaxError } from './xmlReader';

export const GPX_MAX_TEXT_LENGTH = 5_000_000;
export const GPX_MIN_POINTS = 2;
export const GPX_MAX_POINTS = 5000;
/** Track segments whose ends lie closer than this are one stretch, recorded in pieces. */
export const GPX_SEGMENT_JOIN_METRES = 1;

export const GPX_READ_MESSAGES = {
  emptyOrTooLarge: 'GPX-filen er tom eller for stor (maks 5 MB).',
  externalDefinitions: 'GPX-filer med eksterne dokumentdefinisjoner støttes ikke.',
  notGpx: 'Filen inneholder ikke gyldig GPX.',
  pointCount: 'GPX-filen må inneholde mellom 2 og 5 000 punkter.',
  missingCoordinates: 'Et punkt i GPX-filen mangler koordinater.',
  invalidCoordinates: 'GPX-filen inneholder ugyldige koordinater.',
  invalidPosition: INVALID_POSITION_MESSAGE,
  separateSegments: 'GPX-filen har adskilte sporstrekninger. Importer én sammenhengende strekning som rute.',
} as const;

export class GpxReadError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'GpxReadError';
  }
}

/** One track or route of the file (or all its waypoints), within the point limits. */
export interface GpxPart {
  /** Its own `<name>`, cleaned; null when it has none. */
  readonly name: string | null;
  readonly points: LatLng[];
  /** Track segments after the first that were joined to the one before (ends within 1 m). */
  readonly joinedSegments: number;
}

/** What the reader made of a file, for telling the user what was joined or left out. */
export interface GpxReading {
  /** In document order; never empty. */
  readonly parts: GpxPart[];
  /** Where the points came from: track points, route points or waypoints. */
  readonly source: 'trkpt' | 'rtept' | 'wpt';
  /** Tracks or routes left out for holding fewer than 2 or more than 5000 points. */
  readonly partsOutsideLimits: number;
  /** Waypoints left out because the file had track or route points. */
  readonly ignoredWaypoints: number;
}

const NAME_LIMIT = 80;
const CONTROL_CHARACTERS = /[\u0000-\u001F\u007F]/g;
const EXTERNAL_DEFINITION = /<!(DOCTYPE|ENTITY)/i;
const NOT_BLANK = /\S/;
const PLAIN_DECIMAL = /^[+-]?(\d+(\.\d+)?|\.\d+)([eE][+-]?\d+)?$/;

function fail(message: string): never {
  throw new GpxReadError(message);
}

type PointKind = 'trkpt' | 'rtept' | 'wpt';

/** The points of one kind as the file has them, in document order, checked only once the whole file has been read. */
interface FoundPoints {
  readonly lat: (string | null)[];
  readonly lon: (string | null)[];
  /** The track or route each lies in (its nearest ancestor of that kind), 0 for none. */
  readonly owner: number[];
  /** The element each lies directly in, and whether that is a track segment. */
  readonly parent: number[];
  readonly inSegment: boolean[];
}

function foundPoints(): FoundPoints {
  return { lat: [], lon: [], owner: [], parent: [], inSegment: [] };
}

/** What one pass over the file finds: the points of each kind, and the first `<name>` of each track and route. */
interface GpxContent {
  readonly points: Readonly<Record<PointKind, FoundPoints>>;
  readonly names: ReadonlyMap<number, string>;
}

/** An open element: its local name, its number, and the nearest track and route around or at it. */
interface Frame {
  readonly name: string;
  readonly id: number;
  readonly track: number;
  readonly route: number;
  /** Whether a `<name>` child has opened in it yet: only the first one names a track or route. */
  named: boolean;
}

/** Reads the whole file once, or throws `notGpx` for a file that is not well-formed XML with a `<gpx>` root. */
function scanGpx(text: string): GpxContent {
  const points = { trkpt: foundPoints(), rtept: foundPoints(), wpt: foundPoints() };
  const names = new Map<number, string>();
  const document: Frame = { name: '', id: 0, track: 0, route: 0, named: true };
  const frames: Frame[] = [document];
  let elements = 0;
  /** The track or route whose name is being read, and how deep its `<name>` is. */
  let naming = 0;
  let namingDepth = 0;
  let name = '';
  try {
    const reader = new XmlReader(text);
    for (let event = reader.next(); event !== null; event = reader.next()) {
      if (event === 'text') {
        if (naming !== 0) name += reader.text();
        continue;
      }
      if (event === 'end') {
        frames.pop();
        if (naming !== 0 && frames.length === namingDepth) {
          names.set(naming, name);
          naming = 0;
        }
        continue;
      }
      const parent = frames[frames.length - 1]!;
      const localName = reader.localName;
      if (parent === document && localName !== 'gpx') fail(GPX_READ_MESSAGES.notGpx);
      elements += 1;
      const frame: Frame = {
        name: localName,
        id: elements,
        track: localName === 'trk' ? elements : parent.track,
        route: localName === 'rte' ? elements : parent.route,
        named: false,
      };
      if (localName === 'trkpt' || localName === 'rtept' || localName === 'wpt') {
        const found = points[localName];
        found.lat.push(reader.attribute('lat'));
        found.lon.push(reader.attribute('lon'));
        found.owner.push(localName === 'trkpt' ? parent.track : localName === 'rtept' ? parent.route : 0);
        found.parent.push(parent.id);
        found.inSegment.push(parent.name === 'trkseg');
      } else if (localName === 'name') {
        if (naming === 0 && !parent.named && (parent.name === 'trk' || parent.name === 'rte')) {
          naming = parent.id;
          namingDepth = frames.length;
          name = '';
        }
        parent.named = true;
      }
      frames.push(frame);
    }
  } catch (failure) {
    if (failure instanceof XmlSyntaxError) fail(GPX_READ_MESSAGES.notGpx);
    throw failure;
  }
  return { points, names };
}

function coordinate(value: string | null): string {
  if (value === null || value.trim() === '') fail(GPX_READ_MESSAGES.missingCoordinates);
  return value.trim();
}

/** A track's or route's name without control characters, trimmed, cut to 80 characters; null when that leaves nothing. */
function cleanedName(text: string | undefined): string | null {
  if (text === undefined) return null;
  const cleaned = Array.from(text.replace(CONTROL_CHARACTERS, '').trim()).slice(0, NAME_LIMIT).join('');
  return cleaned === '' ? null : cleaned;
}

interface PartBuilder {
  readonly owner: number;
  readonly points: LatLng[];
  joinedSegments: number;
  lastParent: number;
}

/** Reads the tracks, routes or waypoints of a GPX text, or throws a `GpxReadError` with the message to show. */
export function readGpx(text: string): GpxReading {
  // A blank test without trim(), which would copy a text of megabytes.
  if (text.length > GPX_MAX_TEXT_LENGTH || !NOT_BLANK.test(text)) fail(GPX_READ_MESSAGES.emptyOrTooLarge);
  if (EXTERNAL_DEFINITION.test(text)) fail(GPX_READ_MESSAGES.externalDefinitions);
  const { points, names } = scanGpx(text);

  const source: PointKind = points.trkpt.lat.length > 0 ? 'trkpt' : points.rtept.lat.length > 0 ? 'rtept' : 'wpt';
  const found = points[source];
  const builders: PartBuilder[] = [];
  for (let index = 0; index < found.lat.length; index += 1) {
    const latText = coordinate(found.lat[index]!);
    const lonText = coordinate(found.lon[index]!);
    if (!PLAIN_DECIMAL.test(latText) || !PLAIN_DECIMAL.test(lonText)) fail(GPX_READ_MESSAGES.invalidCoordinates);
    const point = { lat: Number(latText), lng: Number(lonText) };
    if (!Number.isFinite(point.lat) || !Number.isFinite(point.lng) || Math.abs(point.lat) > 90 || Math.abs(point.lng) > 180) {
      fail(GPX_READ_MESSAGES.invalidPosition);
    }
    const owner = found.owner[index]!;
    let part = builders[builders.length - 1];
    if (part === undefined || part.owner !== owner) {
      part = { owner, points: [], joinedSegments: 0, lastParent: 0 };
      builders.push(part);
    }
    const parent = found.parent[index]!;
    const previous = part.points[part.points.length - 1];
    if (found.inSegment[index]! && parent !== part.lastParent && previous !== undefined) {
      if (distanceMetres(previous, point) > GPX_SEGMENT_JOIN_METRES) fail(GPX_READ_MESSAGES.separateSegments);
      part.joinedSegments += 1;
    }
    part.lastParent = parent;
    part.points.push(point);
  }

  const withinLimits = builders.filter(({ points: kept }) => kept.length >= GPX_MIN_POINTS && kept.length <= GPX_MAX_POINTS);
  if (withinLimits.length === 0) fail(GPX_READ_MESSAGES.pointCount);
  const parts = withinLimits.map((part) => ({ name: cleanedName(names.get(part.owner)), points: part.points, joinedSegments: part.joinedSegments }));
  const ignoredWaypoints = source === 'wpt' ? 0 : points.wpt.lat.length;
  return { parts, source, partsOutsideLimits: builders.length - withinLimits.length, ignoredWaypoints };
}
