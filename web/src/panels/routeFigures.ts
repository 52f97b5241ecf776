import { formatDecimal, routeDistanceNm, type LatLng } from '../routes/routeDistance';

/** The route's length as shown ("60,04"); "—" for a route with a point off the globe. */
export function distanceText(points: readonly LatLng[]): string {
  try {
    return formatDecimal(routeDistanceNm(points));
  } catch {
    return '—';
  }
}

const pointCount = new Intl.NumberFormat('nb-NO');

export function pointCountText(count: number): string {
  return pointCount.format(count);
}
