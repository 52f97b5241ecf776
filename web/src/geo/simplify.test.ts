import { describe, expect, it } from 'vitest';
import { distanceMetres, type LatLng } from '../routes/routeDistance';
import { simplifyPath, simplifyToAtMost } from './simplify';

const METRES_PER_DEGREE_LATITUDE = (6371008.8 * Math.PI) / 180;

/** A day's track: a wandering walk of small steps near Færder, the same every run. */
function wanderingTrack(count: number): LatLng[] {
  let seed = 7;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const points: LatLng[] = [{ lat: 59.0, lng: 10.5 }];
  let heading = 0;
  for (let index = 1; index < count; index += 1) {
    heading += (random() - 0.5) * 0.6;
    const previous = points[index - 1]!;
    points.push({
      lat: previous.lat + (Math.cos(heading) * 20) / METRES_PER_DEGREE_LATITUDE,
      lng: previous.lng + (Math.sin(heading) * 20) / (METRES_PER_DEGREE_LATITUDE * Math.cos((59 * Math.PI) / 180)),
    });
  }
  return points;
}

/** Distance from a point to a leg on the sphere, found by a ternary search along the leg. */
function distanceToLegBySearch(point: LatLng, from: LatLng, to: LatLng): number {
  const at = (share: number) =>
    distanceMetres(point, { lat: from.lat + (to.lat - from.lat) * share, lng: from.lng + (to.lng - from.lng) * share });
  let low = 0;
  let high = 1;
  for (let round = 0; round < 100; round += 1) {
    const left = low + (high - low) / 3;
    const right = high - (high - low) / 3;
    if (at(left) < at(right)) high = right;
    else low = left;
  }
  return at((low + high) / 2);
}

describe('simplifyPath', () => {
  // Offsets are set out in metres at the given latitude, so each row states the deviation it expects.
  const northOf = (point: LatLng, metres: number) => ({ lat: point.lat + metres / METRES_PER_DEGREE_LATITUDE, lng: point.lng });
  const eastOf = (point: LatLng, metres: number) => ({
    lat: point.lat,
    lng: point.lng + metres / (METRES_PER_DEGREE_LATITUDE * Math.cos((point.lat * Math.PI) / 180)),
  });

  it.each([
    ['a bend 100 m off an east-going leg, kept', [{ lat: 59, lng: 10 }, northOf({ lat: 59, lng: 10.01 }, 100), { lat: 59, lng: 10.02 }], 50, 3, 0],
    ['a bend 100 m off an east-going leg, dropped', [{ lat: 59, lng: 10 }, northOf({ lat: 59, lng: 10.01 }, 100), { lat: 59, lng: 10.02 }], 150, 2, 100],
    ['a bend 40 m east of a north-going leg at 70° N, kept', [{ lat: 70, lng: 20 }, eastOf({ lat: 70.01, lng: 20 }, 40), { lat: 70.02, lng: 20 }], 30, 3, 0],
    ['a bend 40 m east of a north-going leg at 70° N, dropped', [{ lat: 70, lng: 20 }, eastOf({ lat: 70.01, lng: 20 }, 40), { lat: 70.02, lng: 20 }], 45, 2, 40],
    ['points on a straight leg', [{ lat: 0, lng: 0 }, { lat: 0, lng: 0.001 }, { lat: 0, lng: 0.002 }, { lat: 0, lng: 0.003 }], 0.01, 2, 0],
    ['a bend across the 180° meridian, measured the short way', [{ lat: 0, lng: 179.99 }, northOf({ lat: 0, lng: 180 }, 60), { lat: 0, lng: -179.99 }], 100, 2, 60],
    ['a return to the start keeps the far end', [{ lat: 60, lng: 5 }, northOf({ lat: 60, lng: 5 }, 500), { lat: 60, lng: 5 }], 100, 3, 0],
  ])('%s', (_, points, tolerance, kept, deviation) => {
    const result = simplifyPath(points, tolerance);
    expect(result.points).toHaveLength(kept);
    expect(result.points[0]).toBe(points[0]);
    expect(result.points.at(-1)).toBe(points.at(-1));
    expect(result.largestDeviationMeters).toBeCloseTo(deviation, 0);
  });

  it('measures the far point of a point beyond the leg from the leg’s end', () => {
    const points = [{ lat: 60, lng: 5 }, { lat: 60, lng: 5.004 }, { lat: 60, lng: 5.002 }];
    const overshoot = distanceMetres(points[1]!, points[2]!);
    expect(simplifyPath(points, overshoot - 1).points).toHaveLength(3);
    expect(simplifyPath(points, overshoot + 1).largestDeviationMeters).toBeCloseTo(overshoot, 0);
  });

  it('gives back short paths whole and keeps the points’ own fields', () => {
    expect(simplifyPath([], 10).points).toEqual([]);
    const two = [{ lat: 1, lng: 1, name: 'A' }, { lat: 1, lng: 1.00001, name: 'B' }];
    expect(simplifyPath(two, 1000)).toEqual({ points: two, largestDeviationMeters: 0 });
    const named = [{ lat: 0, lng: 0, name: 'Start' }, { lat: 0, lng: 1, name: 'Midt' }, { lat: 1, lng: 1, name: 'Mål' }];
    expect(simplifyPath(named, 10).points.map((point) => point.name)).toEqual(['Start', 'Midt', 'Mål']);
  });
});

describe('simplifyToAtMost', () => {
  const track = wanderingTrack(6000);
  const result = simplifyToAtMost(track, 5000);

  it('thins a 6,000-point track to at most 5,000 points, ends kept, no point farther off than it says', () => {
    expect(result.points.length).toBeLessThanOrEqual(5000);
    expect(result.points.length).toBeGreaterThan(1000);
    expect(result.points[0]).toBe(track[0]);
    expect(result.points.at(-1)).toBe(track.at(-1));
    expect(result.largestDeviationMeters).toBeGreaterThan(0);
    // Every left-out point against the kept leg that spans it, measured independently on the sphere.
    let legStart = 0;
    let worst = 0;
    result.points.slice(1).forEach((kept) => {
      const legEnd = track.indexOf(kept, legStart + 1);
      for (let index = legStart + 1; index < legEnd; index += 1) {
        worst = Math.max(worst, distanceToLegBySearch(track[index]!, track[legStart]!, track[legEnd]!));
      }
      legStart = legEnd;
    });
    expect(worst).toBeLessThanOrEqual(result.largestDeviationMeters + 0.05);
    expect(worst).toBeGreaterThan(result.largestDeviationMeters - 0.05);
  });

  it('uses the smallest tolerance that fits: a slightly finer one keeps too many', () => {
    expect(simplifyPath(track, result.largestDeviationMeters - 0.15).points.length).toBeGreaterThan(5000);
  });

  it('leaves a track within the limit as it is', () => {
    const short = track.slice(0, 5000);
    expect(simplifyToAtMost(short, 5000)).toEqual({ points: short, largestDeviationMeters: 0 });
  });
});
