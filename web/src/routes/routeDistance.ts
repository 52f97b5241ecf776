// Distance along a route and the simple time estimate shown for it.

export interface LatLng {
  readonly lat: number;
  readonly lng: number;
}

export const EARTH_RADIUS_M = 6371008.8;
export const METRES_PER_NAUTICAL_MILE = 1852;
const EARTH_RADIUS_NM = EARTH_RADIUS_M / METRES_PER_NAUTICAL_MILE;

export const INVALID_POSITION_MESSAGE = 'Ugyldig posisjon. Breddegrad må være ±90° og lengdegrad ±180°.';

export class InvalidPositionError extends Error {
  constructor() {
    super(INVALID_POSITION_MESSAGE);
    this.name = 'InvalidPositionError';
  }
}

export function isValidPosition(point: LatLng): boolean {
  return (
    Number.isFinite(point.lat) &&
    Number.isFinite(point.lng) &&
    Math.abs(point.lat) <= 90 &&
    Math.abs(point.lng) <= 180
  );
}

const toRadians = (degrees: number) => (degrees * Math.PI) / 180;

/** Great-circle distance between two points in units of the given sphere radius. */
function haversine(from: LatLng, to: LatLng, radius: number): number {
  if (!isValidPosition(from) || !isValidPosition(to)) throw new InvalidPositionError();
  const phi1 = toRadians(from.lat);
  const phi2 = toRadians(to.lat);
  const halfDeltaPhi = toRadians(to.lat - from.lat) / 2;
  const halfDeltaLambda = toRadians(to.lng - from.lng) / 2;
  const raw = Math.sin(halfDeltaPhi) ** 2 + Math.cos(phi1) * Math.cos(phi2) * Math.sin(halfDeltaLambda) ** 2;
  const a = Math.min(1, Math.max(0, raw));
  return 2 * radius * Math.atan2(Math.sqrt(a), Math.sqrt(1 - a));
}

export function distanceMetres(from: LatLng, to: LatLng): number {
  return haversine(from, to, EARTH_RADIUS_M);
}

/** Sum of the legs in nautical miles; throws `InvalidPositionError` on a point off the globe. */
export function routeDistanceNm(points: readonly LatLng[]): number {
  if (points.length === 1 && !isValidPosition(points[0]!)) throw new InvalidPositionError();
  let total = 0;
  for (let index = 1; index < points.length; index += 1) {
    total += haversine(points[index - 1]!, points[index]!, EARTH_RADIUS_NM);
  }
  return total;
}

const twoDecimals = new Intl.NumberFormat('nb-NO', { maximumFractionDigits: 2 });

/** A distance or speed as the workspace shows it: "nb-NO", at most two fraction digits. */
export function formatDecimal(value: number): string {
  return twoDecimals.format(value);
}

/** "10 t 0 min" from an hour up, "45 min" below; minutes rounded half up. */
export function formatTravelTime(distanceNm: number, speedKnots: number): string {
  const minutes = Math.floor((distanceNm / speedKnots) * 60 + 0.5);
  if (minutes >= 60) return `${Math.floor(minutes / 60)} t ${minutes % 60} min`;
  return `${minutes} min`;
}
