// The true course of a leg as a boater steers it: the rhumb line (a constant compass heading),
// not the great circle's changing initial bearing.

import type { LatLng } from '../routes/routeDistance';

const toRadians = (degrees: number) => (degrees * Math.PI) / 180;

/** Isometric latitude: the Mercator chart's stretched latitude, in which rhumb lines are straight. */
function isometricLatitude(latitude: number): number {
  return Math.log(Math.tan(Math.PI / 4 + toRadians(latitude) / 2));
}

/**
 * The rhumb-line course from one point to the next in degrees, 0 ≤ course < 360, or null for a
 * leg that does not move. Across the 180° meridian the shorter way east or west is taken.
 */
export function rhumbLineCourse(from: LatLng, to: LatLng): number | null {
  if (from.lat === to.lat && from.lng === to.lng) return null;
  let deltaLongitude = toRadians(to.lng - from.lng);
  if (deltaLongitude > Math.PI) deltaLongitude -= 2 * Math.PI;
  else if (deltaLongitude < -Math.PI) deltaLongitude += 2 * Math.PI;
  const deltaIsometric = isometricLatitude(to.lat) - isometricLatitude(from.lat);
  const degrees = (Math.atan2(deltaLongitude, deltaIsometric) * 180) / Math.PI;
  return (degrees + 360) % 360;
}

/** A course in whole degrees as a chart writes it, "087°"; "—" for a leg that does not move. */
export function formatCourse(course: number | null): string {
  if (course === null) return '—';
  const whole = Math.round(course) % 360;
  return `${String(whole).padStart(3, '0')}°`;
}
