// Speed and course over ground of the followed boat, as the marker and its text show them.

const KNOTS_PER_METRE_PER_SECOND = 3600 / 1852;
/** Below this speed the receiver's course is noise, and the marker points nowhere. */
export const MOVING_KNOTS = 0.5;

export interface BoatMotion {
  /** Speed over ground in knots; null when the receiver gave none. */
  readonly knots: number | null;
  /** Course over ground in whole degrees [0, 360); null when the boat is not moving or none was given. */
  readonly course: number | null;
}

const finiteOrNull = (value: number | null | undefined): number | null =>
  typeof value === 'number' && Number.isFinite(value) ? value : null;

/** Motion from a geolocation answer's `speed` (m/s) and `heading` (degrees from true north). */
export function motionOf(speed: number | null | undefined, heading: number | null | undefined): BoatMotion {
  const metresPerSecond = finiteOrNull(speed);
  const knots = metresPerSecond !== null && metresPerSecond >= 0 ? metresPerSecond * KNOTS_PER_METRE_PER_SECOND : null;
  const degrees = finiteOrNull(heading);
  const moving = knots !== null && knots >= MOVING_KNOTS;
  const course = moving && degrees !== null ? ((Math.round(degrees) % 360) + 360) % 360 : null;
  return { knots, course };
}

const knotsFormat = new Intl.NumberFormat('nb-NO', { minimumFractionDigits: 1, maximumFractionDigits: 1 });

/** "5,8 kn", or "– kn" when the receiver gave no speed. */
export function knotsText(knots: number | null): string {
  return knots === null ? '– kn' : `${knotsFormat.format(knots)} kn`;
}

/** "213° rettvisende" (course over ground from true north), or "–" while the boat lies still or none was given. */
export function courseText(course: number | null): string {
  return course === null ? '–' : `${String(course).padStart(3, '0')}° rettvisende`;
}
