import { describe, expect, it } from 'vitest';
import { arrivalTime, departureFromInput, formatArrival } from './arrivalTime';

describe('arrival time', () => {
  const departure = new Date(2026, 6, 12, 8, 30);

  it.each([
    ['no distance', 0, 6, new Date(2026, 6, 12, 8, 30), '08:30'],
    ['60.04 nm at 6 knots: 10 h 0 min', 60.0405, 6, new Date(2026, 6, 12, 18, 30), '18:30'],
    ['half a minute rounds up', 0.05, 6, new Date(2026, 6, 12, 8, 31), '08:31'],
    ['just under half a minute rounds down', 0.0499, 6, new Date(2026, 6, 12, 8, 30), '08:30'],
    ['past midnight names the day', 100, 6, new Date(2026, 6, 13, 1, 10), 'man. 01:10'],
    ['a 99 hour passage', 594, 6, new Date(2026, 6, 16, 11, 30), 'tor. 11:30'],
  ])('%s', (_case, distanceNm, speedKnots, arrival, text) => {
    const computed = arrivalTime(departure, distanceNm, speedKnots);
    expect(computed).toEqual(arrival);
    expect(formatArrival(computed, departure)).toBe(text);
  });

  it.each([
    ['2026-07-12T08:30', new Date(2026, 6, 12, 8, 30)],
    ['2026-02-29T08:30', null],
    ['2026-07-12', null],
    ['', null],
    ['2026-07-12T08:30:15', null],
  ])('reads the departure %j', (value, date) => {
    expect(departureFromInput(value)).toEqual(date);
  });
});
