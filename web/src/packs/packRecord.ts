// Chart-pack records as the program lists them, checked before the page uses them.

export interface Pack {
  readonly id: string;
  readonly name: string;
  /** West, south, east, north in degrees. */
  readonly bounds: readonly [number, number, number, number];
  readonly minZoom: number;
  readonly maxZoom: number;
  readonly format: 'png' | 'jpg';
  readonly bytes: number;
  readonly importedAt: number;
  readonly attribution: string | null;
}

const TEXT_LIMIT = 2048;

function isText(value: unknown, limit: number): value is string {
  return typeof value === 'string' && value.trim() !== '' && value.length <= limit;
}

function isZoom(value: unknown): value is number {
  return typeof value === 'number' && Number.isInteger(value) && value >= 0 && value <= 30;
}

function validBounds(value: unknown): value is [number, number, number, number] {
  if (!Array.isArray(value) || value.length !== 4 || !value.every(Number.isFinite)) return false;
  const [west, south, east, north] = value as number[];
  return west! >= -180 && east! <= 180 && west! < east! && south! >= -90 && north! <= 90 && south! < north!;
}

/** The record, or null when any field is outside what the program can answer. */
export function packFrom(value: unknown): Pack | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const record = value as Record<string, unknown>;
  const { id, name, bounds, minZoom, maxZoom, format, bytes, importedAt } = record;
  const attribution = record.attribution ?? null;
  if (!isText(id, 200) || !isText(name, TEXT_LIMIT) || !validBounds(bounds)) return null;
  if (!isZoom(minZoom) || !isZoom(maxZoom) || minZoom > maxZoom) return null;
  if (format !== 'png' && format !== 'jpg') return null;
  if (typeof bytes !== 'number' || !Number.isSafeInteger(bytes) || bytes < 0) return null;
  if (typeof importedAt !== 'number' || !Number.isSafeInteger(importedAt) || importedAt < 0) return null;
  if (attribution !== null && !isText(attribution, TEXT_LIMIT)) return null;
  return { id, name, bounds: [bounds[0], bounds[1], bounds[2], bounds[3]], minZoom, maxZoom, format, bytes, importedAt, attribution };
}

/** The held selection if still listed, else the first pack, else none. */
export function reselectPack(packs: readonly Pack[], selectedPackId: string | null): string | null {
  if (selectedPackId !== null && packs.some((pack) => pack.id === selectedPackId)) return selectedPackId;
  return packs[0]?.id ?? null;
}
