// The last map view and route of the online page, as the page keeps them: only what passes these
// rules survives; a snapshot without a valid viewport is no snapshot at all.

import { isPlainObject } from './plainObject';

export interface Viewport {
  readonly lat: number;
  readonly lng: number;
  readonly zoom: number;
}

export interface SnapshotPoint {
  readonly lat: number;
  readonly lng: number;
}

export interface SnapshotRoute {
  readonly id: string;
  readonly name: string;
  readonly fromName?: string;
  readonly toName?: string;
  readonly points: readonly SnapshotPoint[];
}

export interface OfflineSnapshot {
  readonly viewport: Viewport;
  readonly route?: SnapshotRoute;
}

const MIN_ROUTE_POINTS = 2;
const MAX_ROUTE_POINTS = 5000;

function isFiniteIn(value: unknown, low: number, high: number): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value >= low && value <= high;
}

// Controls of both ranges, and surrogates that are not part of a pair.
const FORBIDDEN = /[\u0000-\u001f\u007f-\u009f]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;

const SURROGATE_PAIR = /[\ud800-\udbff][\udc00-\udfff]/g;

/** Characters as the program counts them, Unicode scalar values: a surrogate pair is one. */
function characterCount(text: string): number {
  return text.length - (text.match(SURROGATE_PAIR)?.length ?? 0);
}

/** A text of at most `limit` characters before trimming, not blank, without controls or lone surrogates. */
export function isBoundedText(value: unknown, limit: number): value is string {
  return (
    typeof value === 'string' &&
    (value.length <= limit || characterCount(value) <= limit) &&
    value.trim() !== '' &&
    !FORBIDDEN.test(value)
  );
}

function cleanPoint(value: unknown): SnapshotPoint | undefined {
  if (!isPlainObject(value)) return undefined;
  const { lat, lng } = value;
  return isFiniteIn(lat, -85, 85) && isFiniteIn(lng, -180, 180) ? { lat, lng } : undefined;
}

function cleanRoute(value: unknown): SnapshotRoute | undefined {
  if (!isPlainObject(value)) return undefined;
  const { id, name, fromName, toName, points } = value;
  if (!isBoundedText(id, 200) || !isBoundedText(name, 80)) return undefined;
  if (fromName !== undefined && !isBoundedText(fromName, 80)) return undefined;
  if (toName !== undefined && !isBoundedText(toName, 80)) return undefined;
  if (!Array.isArray(points) || points.length < MIN_ROUTE_POINTS || points.length > MAX_ROUTE_POINTS) return undefined;
  const cleaned: SnapshotPoint[] = [];
  for (const point of points) {
    const kept = cleanPoint(point);
    if (kept === undefined) return undefined;
    cleaned.push(kept);
  }
  return {
    id: id.trim(),
    name: name.trim(),
    ...(fromName === undefined ? {} : { fromName: fromName.trim() }),
    ...(toName === undefined ? {} : { toName: toName.trim() }),
    points: cleaned,
  };
}

/** The snapshot the page holds for an answer of `get_offline_snapshot`, or null. */
export function cleanOfflineSnapshot(answer: unknown): OfflineSnapshot | null {
  if (!isPlainObject(answer) || !isPlainObject(answer.viewport)) return null;
  const { lat, lng, zoom } = answer.viewport;
  if (!isFiniteIn(lat, -85, 85) || !isFiniteIn(lng, -180, 180) || !isFiniteIn(zoom, 3, 19)) return null;
  const viewport: Viewport = { lat, lng, zoom };
  const route = cleanRoute(answer.route);
  return route === undefined ? { viewport } : { viewport, route };
}
