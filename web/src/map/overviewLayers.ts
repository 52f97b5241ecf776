// The parts of the overview map that never change: the basemap in its own pane and the country
// labels.

import L from 'leaflet';
import type { Basemap } from './basemap';

export const OVERVIEW_PANE = 'offlineOverview';
export const LABELS_MAX_ZOOM = 7;

const COUNTRY_LABELS: readonly [string, number, number][] = [
  ['Norge', 65.1, 12.7],
  ['Sverige', 63.1, 17.5],
  ['Finland', 64.4, 26.4],
  ['Danmark', 56.3, 9.2],
  ['Svalbard', 78.5, 18],
];

/** The basemap pane below the tile layers, taking no pointer events, with the land drawn in it. */
export function addBasemap(map: L.Map, basemap: Basemap): L.GeoJSON {
  const pane = map.getPane(OVERVIEW_PANE) ?? map.createPane(OVERVIEW_PANE);
  pane.style.zIndex = '150';
  pane.style.pointerEvents = 'none';
  // Leaflet does not simplify the land again: each level comes simplified for its zooms, and
  // simplifying in the page took a third of the first drawing and ran again on every move.
  const options: L.GeoJSONOptions & L.PolylineOptions = {
    pane: OVERVIEW_PANE,
    interactive: false,
    style: { fill: true, fillColor: '#e4e8d7', fillOpacity: 1, stroke: false },
    smoothFactor: 0,
  };
  return L.geoJSON(basemap, options).addTo(map);
}

export function countryLabels(): L.LayerGroup {
  return L.layerGroup(
    COUNTRY_LABELS.map(([name, lat, lng]) =>
      L.marker([lat, lng], {
        interactive: false,
        keyboard: false,
        icon: L.divIcon({ className: 'overview-country', html: name, iconSize: [80, 20], iconAnchor: [40, 10] }),
      }),
    ),
  );
}

/** Labels show up to zoom 7 and hide above. */
export function showLabelsFor(map: L.Map, labels: L.LayerGroup): void {
  if (map.getZoom() <= LABELS_MAX_ZOOM) labels.addTo(map);
  else labels.remove();
}
