import { describe, expect, it } from 'vitest';
import { distanceMetres, formatDecimal, formatTravelTime, INVALID_POSITION_MESSAGE, routeDistanceNm } from './routeDistance';

describe('route distance', () => {
  it('measures one degree of latitude as 60.0405 nm, shown 60,04', () => {
    const distance = routeDistanceNm([
      { lat: 60, lng: 5 },
      { lat: 61, lng: 5 },
    ]);
    expect(distance).toBeCloseTo(60.0405, 4);
    expect(formatDecimal(distance)).toBe('60,04');
    expect(formatTravelTime(distance, 6)).toBe('10 t 0 min');
  });

  it('sums the legs and is 0 for a single point', () => {
    const there = routeDistanceNm([{ lat: 60, lng: 5 }, { lat: 61, lng: 5 }]);
    const andBack = routeDistanceNm([{ lat: 60, lng: 5 }, { lat: 61, lng: 5 }, { lat: 60, lng: 5 }]);
    expect(andBack).toBeCloseTo(2 * there, 9);
    expect(routeDistanceNm([{ lat: 1, lng: 1 }])).toBe(0);
  });

  it('stays finite for antipodal points (a clamped to 0..1)', () => {
    expect(distanceMetres({ lat: 0, lng: 0 }, { lat: 0, lng: 180 })).toBeCloseTo(Math.PI * 6371008.8, 3);
  });

  it.each([
    [{ lat: 90.0001, lng: 0 }],
    [{ lat: 0, lng: -180.5 }],
    [{ lat: Number.NaN, lng: 0 }],
    [{ lat: 0, lng: Number.POSITIVE_INFINITY }],
  ])('refuses %o', (bad) => {
    expect(() => routeDistanceNm([{ lat: 0, lng: 0 }, bad])).toThrow(INVALID_POSITION_MESSAGE);
  });
});

describe('time estimate', () => {
  it.each([
    [6, 6, '1 t 0 min'],
    [6.5, 6, '1 t 5 min'],
    [60, 6, '10 t 0 min'],
    [0, 6, '0 min'],
    [0.05, 6, '1 min'], // 0.5 min, halves up
    [0.0499, 6, '0 min'],
    [5.949, 6, '59 min'], // 59.49 min
    [5.995, 6, '1 t 0 min'], // 59.95 min
  ])('%f nm at %f knots is %s', (distance, speed, expected) => {
    expect(formatTravelTime(distance, speed)).toBe(expected);
  });

  it('formats figures for nb-NO with at most two fraction digits', () => {
    expect(formatDecimal(5.5)).toBe('5,5');
    expect(formatDecimal(1234.567)).toBe('1\u00a0234,57');
    expect(formatDecimal(6)).toBe('6');
  });
});
