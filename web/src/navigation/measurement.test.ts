import { describe, expect, it } from 'vitest';
import { measurement } from './measurement';
import { positionText, wrapLongitude } from './positionText';

describe('position text', () => {
  it.each([
    [{ lat: 59.898227, lng: 11.112228 }, '59° 53.894′ N, 011° 06.734′ E'],
    [{ lat: -33.5, lng: -70.25 }, '33° 30.000′ S, 070° 15.000′ W'],
    // A world copy east of ours: 370° E is 10° E, 190° E is 170° W.
    [{ lat: 60, lng: 370 }, '60° 00.000′ N, 010° 00.000′ E'],
    [{ lat: 60, lng: 190 }, '60° 00.000′ N, 170° 00.000′ W'],
    [{ lat: 60, lng: -190.5 }, '60° 00.000′ N, 169° 30.000′ E'],
  ])('%o reads %s', (point, text) => {
    expect(positionText(point)).toBe(text);
  });

  it.each([
    [180, 180],
    [-180, -180],
    [540, -180],
    [-725, -5],
  ])('longitude %f is %f on the globe', (longitude, wrapped) => {
    expect(wrapLongitude(longitude)).toBeCloseTo(wrapped, 9);
  });
});

describe('measurement', () => {
  it('has no legs and a zero total before the second point', () => {
    expect(measurement([])).toEqual({ legs: [], totalText: '0 nm' });
    expect(measurement([{ lat: 60, lng: 5 }])).toEqual({ legs: [], totalText: '0 nm' });
  });

  it('gives each leg its course and distance and the total along them', () => {
    // One degree north (60,04 nm), one degree back south, then a leg that does not move.
    const figures = measurement([
      { lat: 60, lng: 5 },
      { lat: 61, lng: 5 },
      { lat: 60, lng: 5 },
      { lat: 60, lng: 5 },
    ]);
    expect(figures.legs).toEqual([
      { number: 1, courseText: '000°', distanceText: '60,04 nm' },
      { number: 2, courseText: '180°', distanceText: '60,04 nm' },
      { number: 3, courseText: '—', distanceText: '0 nm' },
    ]);
    expect(figures.totalText).toBe('120,08 nm');
  });

  it('measures across the 180° meridian the short way, also from a world copy', () => {
    // 1° of longitude on the equator is 60,04 nm, whichever copy of the world the points are on.
    for (const points of [
      [{ lat: 0, lng: 179.5 }, { lat: 0, lng: -179.5 }],
      [{ lat: 0, lng: 179.5 }, { lat: 0, lng: 180.5 }],
      [{ lat: 0, lng: -180.5 }, { lat: 0, lng: -179.5 }],
    ]) {
      expect(measurement(points)).toEqual({
        legs: [{ number: 1, courseText: '090°', distanceText: '60,04 nm' }],
        totalText: '60,04 nm',
      });
    }
  });
});
