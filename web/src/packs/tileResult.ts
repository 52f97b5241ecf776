// The check of a `read_tile` answer before the page uses it, and the image source it becomes.

import { isPlainObject } from '../plainObject';

export const MAX_TILE_BASE64_LENGTH = 3000000;

const MIME_TYPES: readonly string[] = ['image/png', 'image/jpeg'];
const BASE64 = /^[A-Za-z0-9+/]*={0,2}$/;

export type TileRead =
  /** The pack holds no tile there. */
  | { readonly kind: 'missing' }
  | { readonly kind: 'image'; readonly source: string }
  /** Anything else: counts as a failed read. */
  | { readonly kind: 'invalid' };

export function checkTileResult(answer: unknown): TileRead {
  if (answer === null) return { kind: 'missing' };
  if (!isPlainObject(answer)) return { kind: 'invalid' };
  const { mime, base64 } = answer;
  if (typeof mime !== 'string' || !MIME_TYPES.includes(mime)) return { kind: 'invalid' };
  if (typeof base64 !== 'string' || base64.length > MAX_TILE_BASE64_LENGTH || !BASE64.test(base64)) {
    return { kind: 'invalid' };
  }
  return { kind: 'image', source: `data:${mime};base64,${base64}` };
}
