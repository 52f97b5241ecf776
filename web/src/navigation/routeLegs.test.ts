import { describe, expect, it } from 'vitest';
import { routeLeg, routeLegTotals } from './routeLegs';

// Three legs: one degree north (60,04 nm), back south, then nowhere.
const points = [
  { lat: 60, lng: 5 },
  { lat: 61, lng: 5 },
  { lat: 60, lng: 5 },
  { lat: 60, lng: 5 },
];

const today = new Date(Date.UTC(2026, 6, 1));

describe('route legs', () => {
  it.each([
    [0, { number: 1, courseText: '000°', distanceText: '60,04', timeText: '10 t 0 min' }],
    [1, { number: 2, courseText: '180°', distanceText: '60,04', timeText: '10 t 0 min' }],
    [2, { number: 3, courseText: '—', distanceText: '0', timeText: '0 min' }],
  ])('leg %i', (index, row) => {
    expect(routeLeg(points, index, 6, today)).toMatchObject(row);
  });

  it.each([
    // Variation is easterly in southern Norway: the magnetic course is a few degrees less than the true one.
    ['due north in the Oslofjord', { lat: 59.5, lng: 10.6 }, { lat: 59.9, lng: 10.6 }, '000°', /^35[4-7]°$/],
    ['due east in the Oslofjord', { lat: 59.5, lng: 10.6 }, { lat: 59.5, lng: 11 }, '090°', /^08[4-7]°$/],
    // Westerly in Newfoundland: more than the true one.
    ['due east off Newfoundland', { lat: 47.5, lng: -52.7 }, { lat: 47.5, lng: -52 }, '090°', /^1(0[4-9]|1[0-2])°$/],
    ['a leg that does not move', { lat: 59.5, lng: 10.6 }, { lat: 59.5, lng: 10.6 }, '—', /^—$/],
  ])('gives the magnetic course beside the true one: %s', (_case, from, to, trueText, magnetic) => {
    const leg = routeLeg([from, to], 0, 6, today);
    expect(leg.courseText).toBe(trueText);
    expect(leg.magneticCourseText).toMatch(magnetic);
  });

  it('totals the route as its figures do, not the rounded legs', () => {
    // Three legs of 0,25 min each at 6 knots: each rounds to 0 min, the whole to 1 min.
    const short = [0, 1, 2, 3].map((step) => ({ lat: 60 + (step * 0.025) / 60.0405, lng: 5 }));
    expect(routeLeg(short, 0, 6, today).timeText).toBe('0 min');
    expect(routeLegTotals(short, 6)).toEqual({ legCount: 3, distanceText: '0,08', timeText: '1 min' });
    expect(routeLegTotals(points, 6)).toEqual({ legCount: 3, distanceText: '120,08', timeText: '20 t 1 min' });
  });
});
