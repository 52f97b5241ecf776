// The magnetic variation (declination) from the World Magnetic Model, and the magnetic course a
// navigator steers by: the true course minus an easterly variation, plus a westerly one.

import { model, type GeomagnetismModel } from 'geomagnetism';
import type { LatLng } from '../routes/routeDistance';

// The model's coefficients depend on the date only: one model per day, made when first asked for.
let cached: { readonly day: number; readonly model: GeomagnetismModel } | null = null;

function modelFor(date: Date): GeomagnetismModel {
  const day = Math.floor(date.getTime() / 86_400_000);
  if (cached === null || cached.day !== day) cached = { day, model: model(date, { allowOutOfBoundsModel: true }) };
  return cached.model;
}

/** Degrees, east positive, at sea level (or `altitudeKm` above the ellipsoid) on the given date. */
export function magneticVariation(point: LatLng, date: Date, altitudeKm = 0): number {
  return modelFor(date).point([point.lat, point.lng, altitudeKm]).decl;
}

/** The magnetic course for a true course, 0 to under 360°; null stays null. */
export function magneticCourse(trueCourse: number | null, variation: number): number | null {
  if (trueCourse === null) return null;
  return (((trueCourse - variation) % 360) + 360) % 360;
}

const oneDecimal = new Intl.NumberFormat('nb-NO', { minimumFractionDigits: 1, maximumFractionDigits: 1 });

/** "3,4° Ø" or "1,2° V"; "0,0°" when it rounds to nothing. */
export function formatVariation(variation: number): string {
  // Rounded by size, so that east and west of the same size read the same.
  const size = Math.round(Math.abs(variation) * 10) / 10;
  if (size === 0) return `${oneDecimal.format(0)}°`;
  return `${oneDecimal.format(size)}° ${variation > 0 ? 'Ø' : 'V'}`;
}
