// The nautical scale bar's step: the longest round length that fits the bar, in nautical miles,
// in cable lengths (a tenth of a mile) when zoomed in, and in metres closer still.

import { METRES_PER_NAUTICAL_MILE } from '../routes/routeDistance';

const METRES_PER_CABLE = METRES_PER_NAUTICAL_MILE / 10;
const decimal = new Intl.NumberFormat('nb-NO', { maximumFractionDigits: 0 });

export interface ScaleStep {
  readonly metres: number;
  readonly label: string;
}

/** The largest of 1, 2 and 5 times a power of ten that is at most `limit` (limit ≥ 1). */
function roundDown(limit: number): number {
  let power = 10 ** Math.floor(Math.log10(limit));
  // log10 of an exact power of ten may come out a hair below the whole number.
  if (limit / power >= 10) power *= 10;
  const leading = limit / power;
  return (leading >= 5 ? 5 : leading >= 2 ? 2 : 1) * power;
}

/** The largest step of at most `limit` metres, in the unit its length reads best in. */
function stepOfAtMost(limit: number): ScaleStep {
  if (limit >= METRES_PER_NAUTICAL_MILE) {
    const miles = roundDown(limit / METRES_PER_NAUTICAL_MILE);
    return { metres: miles * METRES_PER_NAUTICAL_MILE, label: `${decimal.format(miles)} nm` };
  }
  if (limit >= METRES_PER_CABLE) {
    const cables = roundDown(limit / METRES_PER_CABLE);
    return { metres: cables * METRES_PER_CABLE, label: `${cables} kbl` };
  }
  const metres = roundDown(limit);
  return { metres, label: `${decimal.format(metres)} m` };
}

/**
 * The step for a bar at most `maxMetres` long on the ground; null when not even a metre fits.
 * A bar too short for its label (`minMetres`, the ground its label's width spans) takes the
 * shortest step that is long enough instead, so the label is never cut.
 */
export function nauticalScaleStep(maxMetres: number, minMetres = 0): ScaleStep | null {
  if (!Number.isFinite(maxMetres) || maxMetres < 1) return null;
  let step = stepOfAtMost(maxMetres);
  // Each round length is at most 2.5 times the one before, so this reaches the next in a few turns.
  for (let limit = maxMetres; step.metres < minMetres; limit *= 1.25) step = stepOfAtMost(limit);
  return step;
}
