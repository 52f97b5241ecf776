import { describe, expect, it } from 'vitest';
import { packFrom, reselectPack, type Pack } from './packRecord';

const record = {
  id: '0b5c3f4e-1d2a-4c1b-9a51-0c8c2f7d9e10', name: 'Oslofjorden', bounds: [10.4, 59.0, 11.0, 59.95], minZoom: 8, maxZoom: 14,
  format: 'png', bytes: 2_048_000, importedAt: 1_765_000_000_000, attribution: null,
};

describe('pack records', () => {
  it.each([
    [{}, true],
    [{ attribution: 'Kartverket' }, true],
    [{ attribution: undefined }, true],
    [{ format: 'webp' }, false],
    [{ minZoom: 15 }, false],
    [{ maxZoom: 8.5 }, false],
    [{ bounds: [11, 59, 10, 60] }, false],
    [{ bounds: [10, 59, 11] }, false],
    [{ name: '  ' }, false],
    [{ bytes: -1 }, false],
    [{ attribution: 7 }, false],
  ])('%o accepted: %s', (change, accepted) => {
    expect(packFrom({ ...record, ...change }) !== null).toBe(accepted);
  });

  it('keeps the selection while listed, else takes the first', () => {
    const packs = [{ id: 'a' }, { id: 'b' }] as Pack[];
    expect(reselectPack(packs, 'b')).toBe('b');
    expect(reselectPack(packs, 'gone')).toBe('a');
    expect(reselectPack(packs, null)).toBe('a');
    expect(reselectPack([], 'a')).toBeNull();
  });
});
