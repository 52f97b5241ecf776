// Thinning a path of positions (Douglas–Peucker) while keeping its shape within a distance in metres.
//
// Each leg is measured in an equirectangular plane centred on that leg, so the distances hold to a
// fraction of a metre for legs of a few kilometres at any latitude, and longitudes are taken as the
// shortest way round so that a path across the 180° meridian stays one piece.

import { EARTH_RADIUS_M, type LatLng } from '../routes/routeDistance';

export interface SimplifiedPath<T extends LatLng> {
  /** The kept points in their order: always the first and the last, and every point not within the tolerance. */
  readonly points: T[];
  /** How far, in metres, the farthest left-out point lies from the kept path; 0 when nothing was left out. */
  readonly largestDeviationMeters: number;
}

const METRES_PER_DEGREE = (EARTH_RADIUS_M * Math.PI) / 180;

/** Longitudes unwrapped so that each differs from the one before by at most 180°. */
function continuousLongitudes(points: readonly LatLng[]): number[] {
  const longitudes: number[] = [];
  points.forEach((point, index) => {
    if (index === 0) {
      longitudes.push(point.lng);
      return;
    }
    const step = ((point.lng - points[index - 1]!.lng + 540) % 360) - 180;
    longitudes.push(longitudes[index - 1]! + step);
  });
  return longitudes;
}

/** Distance in metres from point `p` to the leg from `a` to `b` (latitudes and unwrapped longitudes). */
function distanceToLeg(
  pLat: number,
  pLng: number,
  aLat: number,
  aLng: number,
  bLat: number,
  bLng: number,
): number {
  const east = Math.cos((((aLat + bLat) / 2) * Math.PI) / 180) * METRES_PER_DEGREE;
  const bx = (bLng - aLng) * east;
  const by = (bLat - aLat) * METRES_PER_DEGREE;
  const px = (pLng - aLng) * east;
  const py = (pLat - aLat) * METRES_PER_DEGREE;
  const lengthSquared = bx * bx + by * by;
  const along = lengthSquared === 0 ? 0 : Math.min(1, Math.max(0, (px * bx + py * by) / lengthSquared));
  return Math.hypot(px - along * bx, py - along * by);
}

/**
 * Keeps the fewest points (by Douglas–Peucker) such that no left-out point lies farther than
 * `toleranceMeters` from the leg that now spans it. Paths of fewer than three points come back whole.
 */
export function simplifyPath<T extends LatLng>(points: readonly T[], toleranceMeters: number): SimplifiedPath<T> {
  if (points.length < 3) return { points: [...points], largestDeviationMeters: 0 };
  const longitudes = continuousLongitudes(points);
  const keep = new Uint8Array(points.length);
  keep[0] = 1;
  keep[points.length - 1] = 1;
  let largestDeviationMeters = 0;
  // An explicit stack: a 50,000-point track would overflow the call stack in the worst case.
  const ranges: [number, number][] = [[0, points.length - 1]];
  while (ranges.length > 0) {
    const [first, last] = ranges.pop()!;
    if (last - first < 2) continue;
    const a = points[first]!;
    const b = points[last]!;
    let farthest = first;
    let farthestDistance = -1;
    for (let index = first + 1; index < last; index += 1) {
      const distance = distanceToLeg(
        points[index]!.lat,
        longitudes[index]!,
        a.lat,
        longitudes[first]!,
        b.lat,
        longitudes[last]!,
      );
      if (distance > farthestDistance) {
        farthestDistance = distance;
        farthest = index;
      }
    }
    if (farthestDistance > toleranceMeters) {
      keep[farthest] = 1;
      ranges.push([first, farthest], [farthest, last]);
    } else {
      largestDeviationMeters = Math.max(largestDeviationMeters, farthestDistance);
    }
  }
  return { points: points.filter((_, index) => keep[index] === 1), largestDeviationMeters };
}

/**
 * Thins a path to at most `maxPoints` points with the smallest tolerance (to a tenth of a metre)
 * that gets there; a path already short enough comes back whole. The ends are always kept, so a
 * limit below 2 is taken as 2.
 */
export function simplifyToAtMost<T extends LatLng>(points: readonly T[], maxPoints: number): SimplifiedPath<T> {
  const limit = Math.max(2, maxPoints);
  if (points.length <= limit) return { points: [...points], largestDeviationMeters: 0 };
  let tooFine = 0;
  let enough = 1;
  let best = simplifyPath(points, enough);
  while (best.points.length > limit) {
    tooFine = enough;
    enough *= 2;
    best = simplifyPath(points, enough);
  }
  while (enough - tooFine > 0.1) {
    const middle = (tooFine + enough) / 2;
    const tried = simplifyPath(points, middle);
    if (tried.points.length > limit) {
      tooFine = middle;
    } else {
      enough = middle;
      best = tried;
    }
  }
  return best;
}
