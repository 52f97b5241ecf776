import { describe, expect, it } from 'vitest';
import { checkTileResult } from './tileResult';

describe('checkTileResult', () => {
  it('reads null as a tile the pack does not hold', () => {
    expect(checkTileResult(null)).toEqual({ kind: 'missing' });
  });

  it.each([
    ['image/png', 'iVBORw0KGgo=', 'data:image/png;base64,iVBORw0KGgo='],
    ['image/jpeg', '/9j/4AAQ', 'data:image/jpeg;base64,/9j/4AAQ'],
    ['image/png', 'ab+/cd==', 'data:image/png;base64,ab+/cd=='],
    ['image/png', '', 'data:image/png;base64,'],
  ])('turns %s with "%s" into an image source', (mime, base64, source) => {
    expect(checkTileResult({ mime, base64 })).toEqual({ kind: 'image', source });
  });

  it.each<[string, unknown]>([
    ['mime "image/webp"', { mime: 'image/webp', base64: 'AAAA' }],
    ['mime in capitals', { mime: 'IMAGE/PNG', base64: 'AAAA' }],
    ['a base64 string with a space', { mime: 'image/png', base64: 'AA AA' }],
    ['a base64 string with a line break', { mime: 'image/png', base64: 'AAAA\nAAAA' }],
    ['three trailing "="', { mime: 'image/png', base64: 'AA===' }],
    ['"=" inside the string', { mime: 'image/png', base64: 'AA=A' }],
    ['the URL-safe alphabet', { mime: 'image/png', base64: 'ab-_' }],
    ['base64 that is not a string', { mime: 'image/png', base64: 12 }],
    ['no base64', { mime: 'image/png' }],
    ['3000001 characters', { mime: 'image/png', base64: 'A'.repeat(3000001) }],
    ['an array', ['image/png', 'AAAA']],
    ['a string', 'data:image/png;base64,AAAA'],
  ])('counts %s as a failed read', (_, answer) => {
    expect(checkTileResult(answer)).toEqual({ kind: 'invalid' });
  });

  it('accepts 3000000 characters', () => {
    expect(checkTileResult({ mime: 'image/png', base64: 'A'.repeat(3000000) }).kind).toBe('image');
  });
});
