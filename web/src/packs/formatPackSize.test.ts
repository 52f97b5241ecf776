import { describe, expect, it } from 'vitest';
import { formatPackSize } from './formatPackSize';

describe('pack size', () => {
  it.each([
    [1.5e9, '1,5 GB'],
    [2.048e6, '2,05 MB'],
    [1e9, '1 GB'],
    [999_999_999, '1\u00a0000 MB'],
    [12_345, '0,01 MB'],
    [0, '0 MB'],
    [2.5e12, '2\u00a0500 GB'],
  ])('%d bytes is %s', (bytes, text) => {
    expect(formatPackSize(bytes)).toBe(text);
  });
});
