// The GPX the workspace reads: every route (`<rte>`) and every track segment (`<trkseg>`) as a
// route of its own, with its name and its points' names, and every waypoint (`<wpt>`) as a mark.
// Nothing is joined: a leg between two segments would be one nobody drew. A part that breaks a
// limit is left out and named; the file is refused only when nothing in it can be used.

import { simplifyToAtMost } from '../geo/simplify';
import { INVALID_POSITION_MESSAGE } from '../routes/routeDistance';
import { cutText } from '../text/cutText';
import { MARK_SYMBOLS, MAX_NAME_LENGTH, MAX_NOTE_LENGTH, type MarkSymbol, type RoutePoint } from '../library/libraryDocument';
import { XmlReader, XmlSyntaxError } from './xmlReader';

export const GPX_MAX_TEXT_LENGTH = 5_000_000;
export const GPX_MIN_POINTS = 2;
export const GPX_MAX_POINTS = 5000;

export const GPX_READ_MESSAGES = {
  emptyOrTooLarge: 'GPX-filen er tom eller for stor (maks 5 MB).',
  externalDefinitions: 'GPX-filer med eksterne dokumentdefinisjoner støttes ikke.',
  notGpx: 'Filen inneholder ikke gyldig GPX.',
  pointCount: 'GPX-filen må inneholde mellom 2 og 5 000 punkter.',
  missingCoordinates: 'Et punkt i GPX-filen mangler koordinater.',
  invalidCoordinates: 'GPX-filen inneholder ugyldige koordinater.',
  invalidPosition: INVALID_POSITION_MESSAGE,
} as const;

/** Why a part was left out, in the words of the notice, with the message of a file that has nothing else. */
const LEFT_OUT = {
  tooFewPoints: { reason: 'færre enn 2 punkter', message: GPX_READ_MESSAGES.pointCount },
  tooManyPoints: { reason: 'flere enn 5 000 punkter', message: GPX_READ_MESSAGES.pointCount },
  missingCoordinates: { reason: 'et punkt mangler koordinater', message: GPX_READ_MESSAGES.missingCoordinates },
  invalidCoordinates: { reason: 'ugyldige koordinater', message: GPX_READ_MESSAGES.invalidCoordinates },
  invalidPosition: { reason: 'posisjon utenfor ±90° / ±180°', message: GPX_READ_MESSAGES.invalidPosition },
} as const;

type LeftOutReason = (typeof LEFT_OUT)[keyof typeof LEFT_OUT];

export class GpxReadError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'GpxReadError';
  }
}

/** One route or track segment of the file, within the limits. */
export interface GpxPart {
  readonly kind: 'route' | 'track';
  /** The route's or track's own `<name>`, cleaned; null when it has none. */
  readonly name: string | null;
  /** The segment's number within its track, from 1; 1 for a route. */
  readonly segment: number;
  /** How many segments its track has; 1 for a route. */
  readonly segments: number;
  readonly points: RoutePoint[];
  /** Set when a track over 5,000 points was thinned: how many it had, and how far the thinned path strays. */
  readonly simplified?: { readonly from: number; readonly largestDeviationMeters: number };
}

export interface GpxWaypoint {
  readonly name: string | null;
  readonly symbol: MarkSymbol;
  readonly note: string;
  readonly lat: number;
  readonly lng: number;
}

/** A part of the file that was not taken, as the notice names it. */
export interface GpxLeftOut {
  /** "ruten «Ut»", "sporet «Tur» del 2", "veipunktet «Bøye»", "rute 3" … */
  readonly what: string;
  readonly reason: string;
}

export interface GpxReading {
  /** In document order. */
  readonly parts: GpxPart[];
  readonly waypoints: GpxWaypoint[];
  readonly leftOut: GpxLeftOut[];
}

const CONTROL_CHARACTERS = /[\u0000-\u001F\u007F]/g;
const NOTE_CONTROL_CHARACTERS = /[\u0000-\u0008\u000B-\u001F\u007F]/g;
const EXTERNAL_DEFINITION = /<!(DOCTYPE|ENTITY)/i;
const NOT_BLANK = /\S/;
const PLAIN_DECIMAL = /^[+-]?(\d+(\.\d+)?|\.\d+)([eE][+-]?\d+)?$/;

function fail(message: string): never {
  throw new GpxReadError(message);
}

type TextField = 'name' | 'desc' | 'cmt' | 'sym';
const TEXT_FIELDS: readonly string[] = ['name', 'desc', 'cmt', 'sym'];

/** A point as the file has it: raw coordinates and the first of each text field directly inside it. */
interface RawPoint {
  readonly lat: string | null;
  readonly lon: string | null;
  readonly fields: Partial<Record<TextField, string>>;
}

/** A route or a track: its own text fields, and its points by segment (a route has one). */
interface RawPath {
  readonly kind: 'route' | 'track';
  /** Its number among the file's paths of its kind, from 1, for naming one without a name. */
  readonly number: number;
  readonly fields: Partial<Record<TextField, string>>;
  readonly segments: RawPoint[][];
}

/** An open element and what it stands for in the file. */
interface Frame {
  readonly name: string;
  readonly path?: RawPath;
  readonly segment?: RawPoint[];
  readonly point?: RawPoint;
}

interface ScannedGpx {
  readonly paths: RawPath[];
  readonly waypoints: RawPoint[];
}

/** Reads the whole file once, or throws `notGpx` for a file that is not well-formed XML with a `<gpx>` root. */
function scanGpx(text: string): ScannedGpx {
  const paths: RawPath[] = [];
  const waypoints: RawPoint[] = [];
  const counts = { route: 0, track: 0 };
  const frames: Frame[] = [];
  /** Points outside any route or track segment go to a path of their own kind, made when first needed. */
  const loose: { route?: RawPath; track?: RawPath } = {};
  const newPath = (kind: 'route' | 'track'): RawPath => {
    counts[kind] += 1;
    const path: RawPath = { kind, number: counts[kind], fields: {}, segments: [] };
    paths.push(path);
    return path;
  };
  /** The element whose text field is being read, and which field. */
  let reading: { fields: Partial<Record<TextField, string>>; field: TextField; depth: number } | null = null;
  let collected = '';
  const nearest = (test: (frame: Frame) => boolean) => {
    for (let index = frames.length - 1; index >= 0; index -= 1) if (test(frames[index]!)) return frames[index]!;
    return undefined;
  };
  try {
    const reader = new XmlReader(text);
    for (let event = reader.next(); event !== null; event = reader.next()) {
      if (event === 'text') {
        if (reading !== null) collected += reader.text();
        continue;
      }
      if (event === 'end') {
        frames.pop();
        if (reading !== null && frames.length === reading.depth) {
          reading.fields[reading.field] = collected;
          reading = null;
        }
        continue;
      }
      const localName = reader.localName;
      const parent = frames[frames.length - 1];
      if (parent === undefined && localName !== 'gpx') fail(GPX_READ_MESSAGES.notGpx);
      let frame: Frame = { name: localName };
      if (localName === 'rte' || localName === 'trk') {
        frame = { name: localName, path: newPath(localName === 'rte' ? 'route' : 'track') };
      } else if (localName === 'trkseg') {
        const track = nearest((open) => open.name === 'trk')?.path;
        if (track !== undefined) {
          const segment: RawPoint[] = [];
          track.segments.push(segment);
          frame = { name: localName, segment };
        }
      } else if (localName === 'trkpt' || localName === 'rtept' || localName === 'wpt') {
        const point: RawPoint = { lat: reader.attribute('lat'), lon: reader.attribute('lon'), fields: {} };
        frame = { name: localName, point };
        if (localName === 'wpt') {
          waypoints.push(point);
        } else {
          const kind = localName === 'rtept' ? 'route' : 'track';
          const owner = localName === 'rtept' ? nearest((open) => open.name === 'rte') : nearest((open) => open.name === 'trkseg' || open.name === 'trk');
          let segment = owner?.segment;
          if (segment === undefined) {
            const path = owner?.path ?? (loose[kind] ??= newPath(kind));
            if (path.segments.length === 0) path.segments.push([]);
            segment = path.segments[path.segments.length - 1]!;
          }
          segment.push(point);
        }
      } else if (TEXT_FIELDS.includes(localName) && reading === null && parent !== undefined) {
        const fields = parent.point?.fields ?? parent.path?.fields;
        if (fields !== undefined && fields[localName as TextField] === undefined) {
          reading = { fields, field: localName as TextField, depth: frames.length };
          collected = '';
        }
      }
      frames.push(frame);
    }
  } catch (failure) {
    if (failure instanceof XmlSyntaxError) fail(GPX_READ_MESSAGES.notGpx);
    throw failure;
  }
  return { paths, waypoints };
}

/** A name without control characters, trimmed and cut as the library keeps names; null when that leaves nothing. */
function cleanedName(text: string | undefined): string | null {
  if (text === undefined) return null;
  const cleaned = cutText(text.replace(CONTROL_CHARACTERS, '').trim(), MAX_NAME_LENGTH);
  return cleaned === '' ? null : cleaned;
}

function cleanedNote(text: string | undefined): string {
  return text === undefined ? '' : cutText(text.replace(NOTE_CONTROL_CHARACTERS, '').trim(), MAX_NOTE_LENGTH);
}

/** The symbol names handheld units and planners commonly write, for the symbols marks have. */
const FOREIGN_SYMBOLS: Readonly<Record<string, MarkSymbol>> = {
  anchor: 'anker',
  marina: 'havn',
  'danger area': 'fare',
  'swimming area': 'badeplass',
};

function symbolOf(text: string | undefined): MarkSymbol {
  const wanted = text?.trim().toLowerCase() ?? '';
  return MARK_SYMBOLS.find((symbol) => symbol === wanted) ?? FOREIGN_SYMBOLS[wanted] ?? 'merke';
}

/** The point's position, or why it has none. */
function positionOf(point: RawPoint): { lat: number; lng: number } | LeftOutReason {
  if (point.lat === null || point.lon === null || point.lat.trim() === '' || point.lon.trim() === '') return LEFT_OUT.missingCoordinates;
  const latText = point.lat.trim();
  const lonText = point.lon.trim();
  if (!PLAIN_DECIMAL.test(latText) || !PLAIN_DECIMAL.test(lonText)) return LEFT_OUT.invalidCoordinates;
  const lat = Number(latText);
  const lng = Number(lonText);
  if (!Number.isFinite(lat) || !Number.isFinite(lng) || Math.abs(lat) > 90 || Math.abs(lng) > 180) return LEFT_OUT.invalidPosition;
  return { lat, lng };
}

function isReason(value: object): value is LeftOutReason {
  return 'reason' in value;
}

function pathLabel(path: RawPath, name: string | null, segment: number): string {
  const noun = path.kind === 'route' ? 'ruten' : 'sporet';
  const base = name === null ? `${path.kind === 'route' ? 'rute' : 'spor'} nr. ${path.number}` : `${noun} «${name}»`;
  return path.segments.length > 1 ? `${base} del ${segment}` : base;
}

/** Reads the routes, tracks and waypoints of a GPX text, or throws a `GpxReadError` with the message to show. */
export function readGpx(text: string): GpxReading {
  // A blank test without trim(), which would copy a text of megabytes.
  if (text.length > GPX_MAX_TEXT_LENGTH || !NOT_BLANK.test(text)) fail(GPX_READ_MESSAGES.emptyOrTooLarge);
  if (EXTERNAL_DEFINITION.test(text)) fail(GPX_READ_MESSAGES.externalDefinitions);
  const scanned = scanGpx(text);

  const parts: GpxPart[] = [];
  const leftOut: GpxLeftOut[] = [];
  let firstReason: LeftOutReason | null = null;
  const leaveOut = (what: string, why: LeftOutReason) => {
    leftOut.push({ what, reason: why.reason });
    firstReason ??= why;
  };

  for (const path of scanned.paths) {
    const name = cleanedName(path.fields.name);
    path.segments.forEach((rawPoints, index) => {
      const segment = index + 1;
      const points: RoutePoint[] = [];
      for (const raw of rawPoints) {
        const position = positionOf(raw);
        if (isReason(position)) {
          leaveOut(pathLabel(path, name, segment), position);
          return;
        }
        const pointName = cleanedName(raw.fields.name);
        points.push(pointName === null ? position : { ...position, name: pointName });
      }
      if (points.length < GPX_MIN_POINTS) {
        leaveOut(pathLabel(path, name, segment), LEFT_OUT.tooFewPoints);
        return;
      }
      const kind = path.kind;
      const shape = { kind, name, segment, segments: path.segments.length };
      if (points.length <= GPX_MAX_POINTS) {
        parts.push({ ...shape, points });
      } else if (kind === 'track') {
        // A recorded track is thinned to the limit; a planned route's every point was placed on purpose.
        const thinned = simplifyToAtMost(points, GPX_MAX_POINTS);
        parts.push({
          ...shape,
          points: thinned.points,
          simplified: { from: points.length, largestDeviationMeters: thinned.largestDeviationMeters },
        });
      } else {
        leaveOut(pathLabel(path, name, segment), LEFT_OUT.tooManyPoints);
      }
    });
  }

  const waypoints: GpxWaypoint[] = [];
  scanned.waypoints.forEach((raw, index) => {
    const name = cleanedName(raw.fields.name);
    const position = positionOf(raw);
    if (isReason(position)) {
      leaveOut(name === null ? `veipunkt nr. ${index + 1}` : `veipunktet «${name}»`, position);
      return;
    }
    waypoints.push({ name, symbol: symbolOf(raw.fields.sym), note: cleanedNote(raw.fields.desc ?? raw.fields.cmt), ...position });
  });

  if (parts.length === 0 && waypoints.length === 0) fail((firstReason as LeftOutReason | null)?.message ?? GPX_READ_MESSAGES.pointCount);
  return { parts, waypoints, leftOut };
}
