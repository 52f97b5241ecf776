import L from 'leaflet';
import type { RoutePoint } from '../library/libraryDocument';

export interface RouteEditHandlers {
  /** A point was dropped after a drag; `index` counts from 0. */
  readonly onMove: (index: number, position: L.LatLng) => void;
  /** A click on the leg that ends at point `index`. */
  readonly onLegClick: (index: number, position: L.LatLng) => void;
  /** A key pressed while point `index` has the focus. */
  readonly onPointKey: (index: number, event: KeyboardEvent) => void;
}

function pointIcon(index: number, last: number): L.DivIcon {
  const end = index === 0 ? ' route-edit-point-first' : index === last ? ' route-edit-point-last' : '';
  return L.divIcon({ className: `route-edit-point${end}`, iconSize: [16, 16], iconAnchor: [8, 8] });
}

/**
 * The route being drawn: its line, on which a click inserts a point, and its points, which can be
 * dragged and reached with Tab. The markers follow the points given; a marker is made again only
 * when its place in the route or its label changes.
 */
export class RouteEditLayer extends L.LayerGroup {
  private readonly halo = L.polyline([], { color: '#0a202e', weight: 9, opacity: 0.55, smoothFactor: 0 });
  private readonly line = L.polyline([], { color: '#7fe0d0', weight: 4, smoothFactor: 0 });
  private markers: L.Marker[] = [];
  private shown: readonly RoutePoint[] = [];
  private readonly handlers: RouteEditHandlers;

  constructor(handlers: RouteEditHandlers) {
    super();
    this.handlers = handlers;
    this.addLayer(this.halo);
    this.addLayer(this.line);
    // A click on a leg goes to the point after the nearest leg, not to the map (which would add at the end).
    const onLine = (event: L.LeafletMouseEvent) => {
      L.DomEvent.stop(event);
      this.handlers.onLegClick(this.legAt(event.latlng), event.latlng);
    };
    this.halo.on('click', onLine);
    this.line.on('click', onLine);
  }

  setPoints(points: readonly RoutePoint[]): void {
    const positions = points.map((point) => L.latLng(point.lat, point.lng));
    this.halo.setLatLngs(positions);
    this.line.setLatLngs(positions);
    const focused = this.markers.findIndex((marker) => marker.getElement()?.contains(document.activeElement) === true);
    this.markers.forEach((marker) => this.removeLayer(marker));
    this.markers = positions.map((position, index) => this.createMarker(position, index, points));
    this.shown = points;
    // Keyboard users keep their place: the point after a deleted one, or the one moved.
    if (focused >= 0 && this.markers.length > 0) this.markers[Math.min(focused, this.markers.length - 1)]!.getElement()?.focus({ preventScroll: true });
  }

  /** The index of the point that ends the leg nearest to `position`, in screen pixels. */
  private legAt(position: L.LatLng): number {
    const map = this._map;
    if (map === undefined || this.shown.length < 2) return this.shown.length;
    const at = map.latLngToLayerPoint(position);
    let best = 1;
    let bestDistance = Infinity;
    for (let index = 1; index < this.shown.length; index += 1) {
      const from = map.latLngToLayerPoint(this.shown[index - 1]!);
      const to = map.latLngToLayerPoint(this.shown[index]!);
      const distance = L.LineUtil.pointToSegmentDistance(at, from, to);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = index;
      }
    }
    return best;
  }

  private createMarker(position: L.LatLng, index: number, points: readonly RoutePoint[]): L.Marker {
    const name = points[index]!.name;
    const marker = L.marker(position, {
      icon: pointIcon(index, points.length - 1),
      draggable: true,
      keyboard: true,
      title: `Punkt ${index + 1}${name === undefined ? '' : ` · ${name}`} · dra for å flytte, Delete fjerner`,
      alt: `Punkt ${index + 1}`,
    });
    marker.on('dragend', () => this.handlers.onMove(index, marker.getLatLng()));
    marker.on('add', () => marker.getElement()?.addEventListener('keydown', (event) => this.handlers.onPointKey(index, event)));
    this.addLayer(marker);
    return marker;
  }
}
