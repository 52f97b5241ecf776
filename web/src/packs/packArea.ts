// Where a pack lies, told in the pack list so that packs of one name can be told apart: the
// harbour nearest its centre when the harbour data has a named one inside its bounds and near the
// centre, else the centre's position as a chart gives it.

import { formatCoordinate } from '../harbors/formatCoordinate';
import type { HarborPlace } from '../harbors/harborPlace';
import type { Pack } from './pack';

/** The name OpenStreetMap data gets where the place has none: it says nothing of where it is. */
const UNNAMED = '(navn ikke registrert)';
/** How far from the centre a harbour still names the area: farther off, it would mislead. */
const NEAR_DEGREES = 0.2;

export function packArea(pack: Pack, places: readonly HarborPlace[]): string {
  const [west, south, east, north] = pack.bounds;
  const lat = (south + north) / 2;
  const lng = (west + east) / 2;
  // Distances along a parallel shrink towards the poles.
  const across = Math.cos((lat * Math.PI) / 180);
  let nearest: HarborPlace | null = null;
  let nearestDistance = NEAR_DEGREES ** 2;
  for (const place of places) {
    if (place.name.endsWith(UNNAMED) || place.lat < south || place.lat > north || place.lng < west || place.lng > east) continue;
    const distance = (place.lat - lat) ** 2 + ((place.lng - lng) * across) ** 2;
    if (distance <= nearestDistance) {
      nearest = place;
      nearestDistance = distance;
    }
  }
  return nearest === null ? `${formatCoordinate(lat, 'latitude')}, ${formatCoordinate(lng, 'longitude')}` : `ved ${nearest.name}`;
}
