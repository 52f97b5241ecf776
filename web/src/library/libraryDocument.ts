// The library document: everything the user keeps in the workspace (stored routes, marks, favorite
// harbors, the boat profile), and the cleaning that every read and every write goes through.
// Lengths are UTF-16 code units, as JavaScript counts them.

import { isPlainObject } from '../plainObject';
import { cutText, wellFormedText } from '../text/cutText';

export type RouteSource = 'calculated' | 'manual' | 'imported' | 'saved';

export interface RoutePoint {
  readonly lat: number;
  readonly lng: number;
  readonly name?: string;
}

export interface StoredRoute {
  readonly id: string;
  readonly name: string;
  readonly points: readonly RoutePoint[];
  readonly createdAt: number;
  readonly fromName?: string;
  readonly toName?: string;
  readonly source?: RouteSource;
}

/** The symbols a mark can carry, as GPX `<sym>` carries them too. */
export const MARK_SYMBOLS = ['merke', 'anker', 'havn', 'fare', 'badeplass'] as const;
export type MarkSymbol = (typeof MARK_SYMBOLS)[number];

/** A place the user marked on the chart: an anchorage, a hazard, a swimming spot. */
export interface Mark {
  readonly id: string;
  readonly name: string;
  readonly symbol: MarkSymbol;
  readonly lat: number;
  readonly lng: number;
  readonly createdAt: number;
  /** Free text, line breaks allowed; left out when empty. */
  readonly note?: string;
}

export interface FavoriteHarbor {
  readonly id: string;
  readonly name: string;
  readonly lat: number;
  readonly lng: number;
}

export interface BoatProfile {
  readonly name: string;
  readonly speed: number;
  readonly draughtM: number | null;
  readonly airDraftM: number | null;
  readonly beamM: number | null;
  readonly underKeelMarginM: number;
  readonly overheadMarginM: number;
}

export interface LibraryDocument {
  readonly version: 1;
  readonly boat: BoatProfile;
  readonly routes: readonly StoredRoute[];
  readonly marks: readonly Mark[];
  readonly favorites: readonly FavoriteHarbor[];
}

export const MAX_ROUTES = 100;
export const MAX_MARKS = 1000;
export const MAX_FAVORITES = 500;
export const MAX_NOTE_LENGTH = 500;
export const MAX_NAME_LENGTH = 80;
export const MAX_ROUTE_POINTS = 30000;
const MIN_ROUTE_POINTS = 2;
const MAX_ID_LENGTH = 200;
const MAX_BOAT_NAME_LENGTH = 40;
// The largest valid time value of ECMAScript dates.
const MAX_TIME_VALUE = 8640000000000000;
const ROUTE_SOURCES: readonly string[] = ['calculated', 'manual', 'imported', 'saved'];

export const DEFAULT_BOAT: BoatProfile = {
  name: 'Min båt',
  speed: 6,
  draughtM: null,
  airDraftM: null,
  beamM: null,
  underKeelMarginM: 0.5,
  overheadMarginM: 1,
};

type Fields = Readonly<Record<string, unknown>>;

// C0 controls and DEL; the stored document allows the C1 range.
const CONTROL_CHARACTER = /[\u0000-\u001f\u007f]/;

function isFiniteIn(value: unknown, low: number, high: number): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value >= low && value <= high;
}

function isPositiveUpTo(value: unknown, high: number): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 && value <= high;
}

/** A name field: trimmed and cut, the fallback when that leaves nothing; undefined when it is not a valid string. */
function cleanName(value: unknown, fallback: string): string | undefined {
  if (typeof value !== 'string' || CONTROL_CHARACTER.test(value)) return undefined;
  // Names written by earlier versions may end in half a surrogate pair; those become U+FFFD.
  const cut = cutText(wellFormedText(value).trim(), MAX_NAME_LENGTH);
  return cut === '' ? fallback : cut;
}

function cleanPoint(value: unknown): RoutePoint | undefined {
  if (!isPlainObject(value)) return undefined;
  const { lat, lng, name } = value;
  if (!isFiniteIn(lat, -90, 90) || !isFiniteIn(lng, -180, 180)) return undefined;
  if (name === undefined) return { lat, lng };
  const cleaned = cleanName(name, '');
  if (cleaned === undefined) return undefined;
  return cleaned === '' ? { lat, lng } : { lat, lng, name: cleaned };
}

function isValidId(value: unknown): value is string {
  return typeof value === 'string' && value.length <= MAX_ID_LENGTH && value.trim() !== '' && !CONTROL_CHARACTER.test(value);
}

/** One stored route by the rules above; undefined when it breaks one and is dropped. */
export function cleanRoute(value: unknown): StoredRoute | undefined {
  if (!isPlainObject(value)) return undefined;
  const { id, name, points, createdAt, fromName, toName, source } = value;
  if (!isValidId(id)) return undefined;
  const cleanedName = cleanName(name, 'Min rute');
  if (cleanedName === undefined) return undefined;
  if (!Array.isArray(points) || points.length < MIN_ROUTE_POINTS || points.length > MAX_ROUTE_POINTS) return undefined;
  if (!isFiniteIn(createdAt, 0, MAX_TIME_VALUE)) return undefined;

  const cleanedPoints: RoutePoint[] = [];
  for (const point of points) {
    const cleaned = cleanPoint(point);
    if (cleaned === undefined) return undefined;
    cleanedPoints.push(cleaned);
  }

  let route: StoredRoute = { id: id.trim(), name: cleanedName, points: cleanedPoints, createdAt };
  if (fromName !== undefined) {
    const cleaned = cleanName(fromName, 'Startpunkt');
    if (cleaned === undefined) return undefined;
    route = { ...route, fromName: cleaned };
  }
  if (toName !== undefined) {
    const cleaned = cleanName(toName, 'Mål');
    if (cleaned === undefined) return undefined;
    route = { ...route, toName: cleaned };
  }
  if (source !== undefined) {
    if (typeof source !== 'string' || !ROUTE_SOURCES.includes(source)) return undefined;
    route = { ...route, source: source as RouteSource };
  }
  return route;
}

// Parts that cleaning made, or passed unchanged. The page never changes them in place, so cleaning
// them again would give the same result; keeping them also keeps their identity, so a save does
// not make the map or the panels redraw routes that did not change.
const cleanParts = new WeakSet<object>();

function markClean<T extends object>(part: T): T {
  cleanParts.add(part);
  return part;
}

function isKnownClean(value: unknown): boolean {
  return typeof value === 'object' && value !== null && cleanParts.has(value);
}

function cleanRoutes(value: unknown): readonly StoredRoute[] {
  if (!Array.isArray(value)) return [];
  if (isKnownClean(value)) return value as readonly StoredRoute[];
  const kept: StoredRoute[] = [];
  const ids = new Set<string>();
  for (const entry of value) {
    const route = isKnownClean(entry) ? (entry as StoredRoute) : cleanRoute(entry);
    if (route === undefined || ids.has(route.id)) continue;
    ids.add(route.id);
    kept.push(markClean(route));
  }
  return markClean(kept.slice(0, MAX_ROUTES));
}

const NOTE_CONTROL_CHARACTER = /[\u0000-\u0008\u000b-\u001f\u007f]/;

/** A mark's note: line breaks and tabs allowed, other controls not; trimmed and cut; '' when empty. */
function cleanNote(value: unknown): string | undefined {
  if (value === undefined) return '';
  if (typeof value !== 'string' || NOTE_CONTROL_CHARACTER.test(value)) return undefined;
  return cutText(wellFormedText(value).trim(), MAX_NOTE_LENGTH);
}

/** One mark by the rules of a stored route's fields; undefined when it breaks one and is dropped. */
export function cleanMark(value: unknown): Mark | undefined {
  if (!isPlainObject(value)) return undefined;
  const { id, name, symbol, lat, lng, createdAt, note } = value;
  if (!isValidId(id)) return undefined;
  const cleanedName = cleanName(name, 'Merke');
  if (cleanedName === undefined) return undefined;
  if (typeof symbol !== 'string' || !(MARK_SYMBOLS as readonly string[]).includes(symbol)) return undefined;
  if (!isFiniteIn(lat, -90, 90) || !isFiniteIn(lng, -180, 180)) return undefined;
  if (!isFiniteIn(createdAt, 0, MAX_TIME_VALUE)) return undefined;
  const cleanedNote = cleanNote(note);
  if (cleanedNote === undefined) return undefined;
  const mark: Mark = { id: id.trim(), name: cleanedName, symbol: symbol as MarkSymbol, lat, lng, createdAt };
  return cleanedNote === '' ? mark : { ...mark, note: cleanedNote };
}

function cleanMarks(value: unknown): readonly Mark[] {
  if (!Array.isArray(value)) return [];
  if (isKnownClean(value)) return value as readonly Mark[];
  const kept: Mark[] = [];
  const ids = new Set<string>();
  for (const entry of value) {
    const mark = isKnownClean(entry) ? (entry as Mark) : cleanMark(entry);
    if (mark === undefined || ids.has(mark.id)) continue;
    ids.add(mark.id);
    kept.push(markClean(mark));
  }
  return markClean(kept.slice(0, MAX_MARKS));
}

/** One favourite harbour by the rules above; undefined when it breaks one and is dropped. */
export function cleanFavorite(value: unknown): FavoriteHarbor | undefined {
  if (!isPlainObject(value)) return undefined;
  const { id, name, lat, lng } = value;
  if (typeof id !== 'string' || id === '' || id.length > MAX_ID_LENGTH) return undefined;
  if (typeof name !== 'string' || name.length > MAX_NAME_LENGTH || name.trim() === '' || CONTROL_CHARACTER.test(name)) {
    return undefined;
  }
  if (!isFiniteIn(lat, -90, 90) || !isFiniteIn(lng, -180, 180)) return undefined;
  return { id, name: name.trim(), lat, lng };
}

function cleanFavorites(value: unknown): readonly FavoriteHarbor[] {
  if (!Array.isArray(value)) return [];
  if (isKnownClean(value)) return value as readonly FavoriteHarbor[];
  const kept: FavoriteHarbor[] = [];
  const ids = new Set<string>();
  for (const entry of value.slice(0, MAX_FAVORITES)) {
    const favorite = cleanFavorite(entry);
    if (favorite === undefined || ids.has(favorite.id)) continue;
    ids.add(favorite.id);
    kept.push(favorite);
  }
  return markClean(kept);
}

/** The boat profile by the rules above, each field that breaks its rule at its default. */
export function cleanBoat(value: unknown): BoatProfile {
  if (!isPlainObject(value)) return DEFAULT_BOAT;
  if (isKnownClean(value)) return value as unknown as BoatProfile;
  const { name, speed, draughtM, airDraftM, beamM, underKeelMarginM, overheadMarginM } = value;
  return markClean({
    name: typeof name === 'string' && name.trim() !== '' ? cutText(name.trim(), MAX_BOAT_NAME_LENGTH) : DEFAULT_BOAT.name,
    speed: isFiniteIn(speed, 1, 80) ? speed : DEFAULT_BOAT.speed,
    draughtM: isPositiveUpTo(draughtM, 30) ? draughtM : null,
    airDraftM: isPositiveUpTo(airDraftM, 100) ? airDraftM : null,
    beamM: isPositiveUpTo(beamM, 50) ? beamM : null,
    underKeelMarginM: isFiniteIn(underKeelMarginM, 0, 10) ? underKeelMarginM : DEFAULT_BOAT.underKeelMarginM,
    overheadMarginM: isFiniteIn(overheadMarginM, 0, 10) ? overheadMarginM : DEFAULT_BOAT.overheadMarginM,
  });
}

/**
 * The library document made of whatever was parsed or is about to be written: entries that break
 * a rule are dropped silently, fields outside the document are dropped, and the boat profile
 * falls back field by field to its defaults.
 */
export function cleanLibrary(value: unknown): LibraryDocument {
  const fields: Fields = isPlainObject(value) ? value : {};
  return {
    version: 1,
    boat: cleanBoat(fields.boat),
    routes: cleanRoutes(fields.routes),
    marks: cleanMarks(fields.marks),
    favorites: cleanFavorites(fields.favorites),
  };
}

export const EMPTY_LIBRARY: LibraryDocument = cleanLibrary({});
