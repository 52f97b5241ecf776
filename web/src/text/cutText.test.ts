import { describe, expect, it } from 'vitest';
import { characterCount, cutText, wellFormedText } from './cutText';

const boat = '\u{1F6A4}';

describe('cutText', () => {
  it.each([
    ['a short text stays whole', 'Hvaler', 80, 'Hvaler'],
    ['a plain text is cut at the limit', 'a'.repeat(90), 80, 'a'.repeat(80)],
    ['a pair that would be split is left out', `x${boat.repeat(60)}`, 80, `x${boat.repeat(39)}`],
    ['a pair ending exactly at the limit stays', boat.repeat(41), 80, boat.repeat(40)],
    ['a limit of zero leaves nothing', boat, 0, ''],
    ['an unpaired high surrogate before the limit is cut like any unit', `${'a'.repeat(79)}\ud83d`, 80, `${'a'.repeat(79)}\ud83d`],
  ])('%s', (_case, text, limit, expected) => {
    const cut = cutText(text, limit);
    expect(cut).toBe(expected);
    expect(cut.length).toBeLessThanOrEqual(limit);
  });
});

describe('characterCount and wellFormedText', () => {
  it.each([
    ['Bodø', 4, 'Bodø'],
    [boat.repeat(3), 3, boat.repeat(3)],
    [`a\ud83db`, 3, 'a\ufffdb'],
    [`\ude80${boat}`, 2, `\ufffd${boat}`],
  ])('%j has %i characters and is well formed as %j', (text, count, wellFormed) => {
    expect(characterCount(text)).toBe(count);
    expect(wellFormedText(text)).toBe(wellFormed);
  });
});
