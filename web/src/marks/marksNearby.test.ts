import { describe, expect, it } from 'vitest';
import type { Mark } from '../library/libraryDocument';
import { marksNearby } from './marksNearby';

const mark = (id: string, lat: number, lng: number): Mark => ({ id, name: id, symbol: 'merke', lat, lng, createdAt: 0 });
const marks = [mark('far', 61, 5), mark('near', 60.1, 5), mark('east', 60, 5.5)];

describe('marks nearby', () => {
  it('lists nearest first with course and distance from the position', () => {
    expect(marksNearby(marks, { lat: 60, lng: 5 }).map((row) => [row.mark.id, row.bearingText])).toEqual([
      ['near', '000° · 6 nm'],
      ['east', '090° · 15,01 nm'],
      ['far', '000° · 60,04 nm'],
    ]);
  });

  it('keeps the stored order without a position', () => {
    expect(marksNearby(marks, null).map((row) => [row.mark.id, row.bearingText])).toEqual([
      ['far', null],
      ['near', null],
      ['east', null],
    ]);
  });
});
