// Where the map was and which packs it showed when the page was last open, kept in the page's
// local storage under a key of its own, so that the workspace reopens there. It is no part of the
// library document: losing it costs a view, not the user's work, so a failed write says nothing.

import type { Viewport } from '../offlineSnapshot';
import { isPlainObject } from '../plainObject';

export const MAP_MEMORY_KEY = 'skarvel.desktop.map.v1';

/** As the program's pack identifiers are written: lower-case UUIDs. */
const PACK_ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
const MAX_KEPT_PACKS = 200;
const LATITUDE_LIMIT = 85.0511287798066;
const MAX_ZOOM = 22;

export interface KeptMap {
  readonly view: Viewport | null;
  /** The chosen packs, none for the built-in overview; null when no choice was kept. */
  readonly packIds: readonly string[] | null;
}

const NOTHING_KEPT: KeptMap = { view: null, packIds: null };

function isNumberIn(value: unknown, low: number, high: number): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value >= low && value <= high;
}

function readView(value: unknown): Viewport | null {
  if (!isPlainObject(value)) return null;
  const { lat, lng, zoom } = value;
  if (!isNumberIn(lat, -LATITUDE_LIMIT, LATITUDE_LIMIT) || !isNumberIn(lng, -180, 180) || !isNumberIn(zoom, 0, MAX_ZOOM)) return null;
  return { lat, lng, zoom };
}

function readPackIds(value: unknown): readonly string[] | null {
  if (!Array.isArray(value) || value.length > MAX_KEPT_PACKS) return null;
  const ids: unknown[] = value;
  return ids.every((id): id is string => typeof id === 'string' && PACK_ID.test(id)) ? ids : null;
}

/** What storage holds under the key, each part only when it passes its rules. */
export function readKeptMap(storage: Storage | null): KeptMap {
  let parsed: unknown;
  try {
    const text = storage?.getItem(MAP_MEMORY_KEY) ?? null;
    if (text === null) return NOTHING_KEPT;
    parsed = JSON.parse(text);
  } catch {
    return NOTHING_KEPT;
  }
  if (!isPlainObject(parsed)) return NOTHING_KEPT;
  return { view: readView(parsed.view), packIds: readPackIds(parsed.packIds) };
}

/** Keeps the view and the chosen packs as they change. */
export class MapMemory {
  /** What was kept when the page opened. */
  readonly initial: KeptMap;
  private readonly storage: Storage | null;
  private kept: KeptMap;

  constructor(storage: Storage | null) {
    this.storage = storage;
    this.initial = readKeptMap(storage);
    this.kept = this.initial;
  }

  keepView(view: Viewport): void {
    const { lat, lng, zoom } = view;
    const old = this.kept.view;
    if (old !== null && old.lat === lat && old.lng === lng && old.zoom === zoom) return;
    this.write({ ...this.kept, view: { lat, lng, zoom } });
  }

  keepPacks(packIds: readonly string[]): void {
    const old = this.kept.packIds;
    if (old !== null && old.length === packIds.length && old.every((id, index) => id === packIds[index])) return;
    this.write({ ...this.kept, packIds: [...packIds] });
  }

  private write(kept: KeptMap): void {
    this.kept = kept;
    try {
      this.storage?.setItem(MAP_MEMORY_KEY, JSON.stringify(kept));
    } catch {
      // A full or missing storage: the map opens at its usual view next time.
    }
  }
}
