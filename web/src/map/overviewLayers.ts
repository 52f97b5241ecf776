// The parts of the overview map that never change: the basemap in its own pane and the country
// labels.

import L from 'leaflet';
import type { Basemap } from './basemap';
import { LandCanvasLayer } from './LandCanvasLayer';
import { projectLand, type LandPolygon } from './projectedLand';

export const OVERVIEW_PANE = 'offlineOverview';
export const LABELS_MAX_ZOOM = 7;

const COUNTRY_LABELS: readonly [string, number, number][] = [
  ['Norge', 65.1, 12.7],
  ['Sverige', 63.1, 17.5],
  ['Finland', 64.4, 26.4],
  ['Danmark', 56.3, 9.2],
  ['Svalbard', 78.5, 18],
];

// Each level is projected once, the first time it is drawn.
const projectedLevels = new WeakMap<Basemap, readonly LandPolygon[]>();

/** The basemap pane below the tile layers, taking no pointer events, with the land drawn in it. */
export function addBasemap(map: L.Map, basemap: Basemap): L.Layer {
  const pane = map.getPane(OVERVIEW_PANE) ?? map.createPane(OVERVIEW_PANE);
  pane.style.zIndex = '150';
  pane.style.pointerEvents = 'none';
  let land = projectedLevels.get(basemap);
  if (land === undefined) {
    land = projectLand(basemap);
    projectedLevels.set(basemap, land);
  }
  return new LandCanvasLayer(land, { pane: OVERVIEW_PANE }).addTo(map);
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
