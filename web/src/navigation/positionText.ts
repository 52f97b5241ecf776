// A position written as the harbour card writes it: "59° 53.894′ N, 011° 06.734′ E".

import { formatCoordinate } from '../harbors/formatCoordinate';
import type { LatLng } from '../routes/routeDistance';

/**
 * The longitude brought into −180…180. A map panned across the 180° meridian gives longitudes
 * beyond it for the world copy next to ours.
 */
export function wrapLongitude(longitude: number): number {
  if (longitude >= -180 && longitude <= 180) return longitude;
  return ((((longitude + 180) % 360) + 360) % 360) - 180;
}

/** The point on the globe a map position stands for. */
export function onGlobe(point: LatLng): LatLng {
  return { lat: point.lat, lng: wrapLongitude(point.lng) };
}

export function positionText(point: LatLng): string {
  const { lat, lng } = onGlobe(point);
  return `${formatCoordinate(lat, 'latitude')}, ${formatCoordinate(lng, 'longitude')}`;
}
