// The GPX subset the workspace reads: each track, else each route, with its own name; else the
// waypoints as one route. Elevations, times and everything else in the file are ignored. Separate
// tracks or routes are never joined: a leg between them would be one nobody drew.

import { distanceMetres, INVALID_POSITION_MESSAGE, type LatLng } from '../routes/routeDistance';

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

function coordinate(element: Element, name: 'lat' | 'lon'): string {
  const value = element.getAttribute(name);
  if (value === null || value.trim() === '') fail(GPX_READ_MESSAGES.missingCoordinates);
  return value.trim();
}

function parseDocument(text: string): Document {
  const parsed = new DOMParser().parseFromString(text, 'application/xml');
  // Engines report a syntax error with a "parsererror" element in their own namespace: Gecko as
  // the root, WebKit and Blink as the root's first child. Looking there spares a walk over the
  // whole document.
  const root = parsed.documentElement;
  if (root === null || root.localName !== 'gpx' || root.firstElementChild?.localName === 'parsererror') {
    fail(GPX_READ_MESSAGES.notGpx);
  }
  return parsed;
}

/** The points of the tracks, else of the routes, else the waypoints, whatever their depth or namespace. */
function collectPoints(gpx: Document): { elements: HTMLCollectionOf<Element>; source: GpxReading['source'] } {
  for (const source of ['trkpt', 'rtept'] as const) {
    const elements = gpx.getElementsByTagNameNS('*', source);
    if (elements.length > 0) return { elements, source };
  }
  return { elements: gpx.getElementsByTagNameNS('*', 'wpt'), source: 'wpt' };
}

/** The track or route an element belongs to: its nearest ancestor of that kind, else the document. */
function owner(element: Element, kind: string): Node {
  for (let node = element.parentElement; node !== null; node = node.parentElement) {
    if (node.localName === kind) return node;
  }
  return element.ownerDocument;
}

/** The `<name>` child of a track or route, without control characters, trimmed, cut to 80 characters. */
function ownName(node: Node): string | null {
  if (!(node instanceof Element)) return null;
  for (const child of Array.from(node.children)) {
    if (child.localName !== 'name') continue;
    const cleaned = Array.from((child.textContent ?? '').replace(CONTROL_CHARACTERS, '').trim()).slice(0, NAME_LIMIT).join('');
    return cleaned === '' ? null : cleaned;
  }
  return null;
}

interface PartBuilder {
  readonly owner: Node;
  readonly points: LatLng[];
  joinedSegments: number;
  lastParent: Element | null;
}

/** Reads the tracks, routes or waypoints of a GPX text, or throws a `GpxReadError` with the message to show. */
export function readGpx(text: string): GpxReading {
  // A blank test without trim(), which would copy a text of megabytes.
  if (text.length > GPX_MAX_TEXT_LENGTH || !NOT_BLANK.test(text)) fail(GPX_READ_MESSAGES.emptyOrTooLarge);
  if (EXTERNAL_DEFINITION.test(text)) fail(GPX_READ_MESSAGES.externalDefinitions);
  const gpx = parseDocument(text);

  const { elements, source } = collectPoints(gpx);
  const ownerKind = source === 'trkpt' ? 'trk' : source === 'rtept' ? 'rte' : null;
  const builders: PartBuilder[] = [];
  // Indexed reads of the live list: the engine keeps the elements it found for the count.
  for (let index = 0; index < elements.length; index += 1) {
    const element = elements[index]!;
    const latText = coordinate(element, 'lat');
    const lonText = coordinate(element, 'lon');
    if (!PLAIN_DECIMAL.test(latText) || !PLAIN_DECIMAL.test(lonText)) fail(GPX_READ_MESSAGES.invalidCoordinates);
    const point = { lat: Number(latText), lng: Number(lonText) };
    if (!Number.isFinite(point.lat) || !Number.isFinite(point.lng) || Math.abs(point.lat) > 90 || Math.abs(point.lng) > 180) {
      fail(GPX_READ_MESSAGES.invalidPosition);
    }
    const belongsTo = ownerKind === null ? gpx : owner(element, ownerKind);
    let part = builders[builders.length - 1];
    if (part === undefined || part.owner !== belongsTo) {
      part = { owner: belongsTo, points: [], joinedSegments: 0, lastParent: null };
      builders.push(part);
    }
    const parent = element.parentElement;
    const previous = part.points[part.points.length - 1];
    if (parent !== null && parent.localName === 'trkseg' && parent !== part.lastParent && previous !== undefined) {
      if (distanceMetres(previous, point) > GPX_SEGMENT_JOIN_METRES) fail(GPX_READ_MESSAGES.separateSegments);
      part.joinedSegments += 1;
    }
    part.lastParent = parent;
    part.points.push(point);
  }

  const withinLimits = builders.filter(({ points }) => points.length >= GPX_MIN_POINTS && points.length <= GPX_MAX_POINTS);
  if (withinLimits.length === 0) fail(GPX_READ_MESSAGES.pointCount);
  const parts = withinLimits.map((part) => ({ name: ownName(part.owner), points: part.points, joinedSegments: part.joinedSegments }));
  const ignoredWaypoints = source === 'wpt' ? 0 : gpx.getElementsByTagNameNS('*', 'wpt').length;
  return { parts, source, partsOutsideLimits: builders.length - withinLimits.length, ignoredWaypoints };
}
