import L from 'leaflet';
import type { RoutePoint } from '../library/libraryDocument';

function endpoint(point: RoutePoint, label: string): L.Marker {
  return L.marker([point.lat, point.lng], {
    interactive: false,
    keyboard: false,
    icon: L.divIcon({ className: 'route-endpoint', html: label, iconSize: [28, 28], iconAnchor: [14, 14] }),
  });
}

/** Draws the shown route (halo, line, "S" and "M") into its group, replacing what was there. */
export function drawRoute(group: L.LayerGroup, points: readonly RoutePoint[] | null): void {
  group.clearLayers();
  const first = points?.[0];
  const last = points?.at(-1);
  if (points === null || first === undefined || last === undefined) return;
  const line = points.map((point): L.LatLngTuple => [point.lat, point.lng]);
  group.addLayer(L.polyline(line, { color: '#e8f8ff', weight: 8, opacity: 0.96, smoothFactor: 0, interactive: false }));
  group.addLayer(L.polyline(line, { color: '#3478ef', weight: 4, opacity: 1, smoothFactor: 0, interactive: false }));
  group.addLayer(endpoint(first, 'S'));
  group.addLayer(endpoint(last, 'M'));
}

export function routeBounds(points: readonly RoutePoint[]): L.LatLngBounds {
  return L.latLngBounds(points.map((point): L.LatLngTuple => [point.lat, point.lng]));
}
