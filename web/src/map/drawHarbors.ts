import L from 'leaflet';
import type { HarborPlace } from '../harbors/harborPlace';

export const HARBORS_MIN_ZOOM = 8;
export const MAX_HARBOR_MARKERS = 90;

/**
 * Draws the harbors inside the visible area (in dataset order, at most 90) from zoom 8 on,
 * replacing what the group held.
 */
export function drawHarbors(
  map: L.Map,
  group: L.LayerGroup,
  places: readonly HarborPlace[],
  shown: boolean,
  selectedId: string | null,
  onOpen: (place: HarborPlace) => void,
): void {
  group.clearLayers();
  if (!shown || map.getZoom() < HARBORS_MIN_ZOOM) return;
  const view = map.getBounds();
  let drawn = 0;
  for (const place of places) {
    if (drawn === MAX_HARBOR_MARKERS) break;
    if (!view.contains([place.lat, place.lng])) continue;
    drawn += 1;
    const name = document.createElement('span');
    name.textContent = place.name;
    L.circleMarker([place.lat, place.lng], {
      radius: place.id === selectedId ? 9 : 6,
      color: '#f1faf8',
      weight: 2,
      fillColor: '#277d88',
      fillOpacity: 1,
    })
      .bindTooltip(name, { direction: 'top' })
      .on('click', () => onOpen(place))
      .addTo(group);
  }
}
