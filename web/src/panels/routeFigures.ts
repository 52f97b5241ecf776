import { formatDecimal, routeDistanceNm, type LatLng } from '../routes/routeDistance';

// A stored route's points never change in place, and a save keeps them: each route is measured once.
const distances = new WeakMap<readonly LatLng[], number | null>();

/** The route's length in nautical miles, or null for a route with a point off the globe. */
export function routeLengthNm(points: readonly LatLng[]): number | null {
  let distance = distances.get(points);
  if (distance === undefined) {
    try {
      distance = routeDistanceNm(points);
    } catch {
      distance = null;
    }
    distances.set(points, distance);
  }
  return distance;
}

/** The route's length as shown ("60,04"); "—" for a route with a point off the globe. */
export function distanceText(points: readonly LatLng[]): string {
  const distance = routeLengthNm(points);
  return distance === null ? '—' : formatDecimal(distance);
}

const pointCount = new Intl.NumberFormat('nb-NO');

export function pointCountText(count: number): string {
  return pointCount.format(count);
}
