// A chart pack of the native library as the page uses it, and the check of `list_packs` and
// `import_pack` answers: records that break the invariants are left out.

import { isPlainObject } from '../plainObject';
import { characterCount } from '../text/cutText';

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

const ID_PATTERN = /^[A-Za-z0-9-]{1,64}$/;
const CONTROL = /[\u0000-\u001f\u007f-\u009f]/;

/** A text as the program's catalogue allows it: its limit counts Unicode characters, not code units. */
function isText(value: unknown, limit: number): value is string {
  return typeof value === 'string' && value.trim() !== '' && !CONTROL.test(value) && characterCount(value) <= limit;
}

function isZoom(value: unknown): value is number {
  return Number.isInteger(value) && (value as number) >= 0 && (value as number) <= 22;
}

function isBounds(value: unknown): value is [number, number, number, number] {
  if (!Array.isArray(value) || value.length !== 4 || !value.every((part) => typeof part === 'number' && Number.isFinite(part))) {
    return false;
  }
  const [west, south, east, north] = value as [number, number, number, number];
  return west >= -180 && east <= 180 && west < east && south >= -90 && north <= 90 && south < north;
}

/** The pack record in `answer`, or null when it is not one. */
export function checkPack(answer: unknown): Pack | null {
  if (!isPlainObject(answer)) return null;
  const { id, name, bounds, minZoom, maxZoom, format, bytes, importedAt, attribution } = answer;
  if (typeof id !== 'string' || !ID_PATTERN.test(id) || !isText(name, 160) || !isBounds(bounds)) return null;
  if (!isZoom(minZoom) || !isZoom(maxZoom) || maxZoom < minZoom) return null;
  if (format !== 'png' && format !== 'jpg') return null;
  if (!Number.isSafeInteger(bytes) || (bytes as number) < 0 || !Number.isSafeInteger(importedAt) || (importedAt as number) < 0) return null;
  if (attribution !== undefined && attribution !== null && !isText(attribution, 2048)) return null;
  return {
    id,
    name,
    bounds: [bounds[0], bounds[1], bounds[2], bounds[3]],
    minZoom,
    maxZoom,
    format,
    bytes: bytes as number,
    importedAt: importedAt as number,
    attribution: attribution ?? null,
  };
}

/** The packs of a `list_packs` answer; throws when the answer is not a list. */
export function checkPackList(answer: unknown): Pack[] {
  if (!Array.isArray(answer)) throw new Error('list_packs answered no list');
  return answer.map(checkPack).filter((pack): pack is Pack => pack !== null);
}

/** A pack the import stored, or found stored already (nothing new was stored then). */
export interface ImportedPack {
  readonly pack: Pack;
  readonly alreadyImported: boolean;
}

/** The answer of `import_pack`: null when the user cancelled, else the pack; throws when it is not one. */
export function checkImportedPack(answer: unknown): ImportedPack | null {
  if (answer === null) return null;
  const pack = checkPack(answer);
  if (pack === null) throw new Error('import_pack answered no pack record');
  return { pack, alreadyImported: isPlainObject(answer) && answer.alreadyImported === true };
}

/** The answer of `rename_pack`: the pack with its new name; throws when it is not one. */
export function checkRenamedPack(answer: unknown): Pack {
  const pack = checkPack(answer);
  if (pack === null) throw new Error('rename_pack answered no pack record');
  return pack;
}

/** The answer of `remove_pack`: true; throws on anything else. */
export function checkRemoved(answer: unknown): void {
  if (answer !== true) throw new Error('remove_pack answered something other than true');
}
