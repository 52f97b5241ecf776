import L from 'leaflet';

/** A point's position changed while it is dragged; `index` counts from 0. */
export type PointMoved = (index: number, position: L.LatLng) => void;

function pointIcon(index: number): L.DivIcon {
  return L.divIcon({ className: index === 0 ? 'measure-point measure-point-first' : 'measure-point', iconSize: [14, 14], iconAnchor: [7, 7] });
}

/**
 * The measured line and its points, which can be dragged. The points are kept in step with the
 * list given, so a point being dragged stays the same marker while its position comes back
 * through `setPoints`.
 */
export class MeasureLayer extends L.LayerGroup {
  private readonly halo = L.polyline([], { color: '#0a202e', weight: 6, opacity: 0.55, interactive: false, smoothFactor: 0 });
  private readonly line = L.polyline([], { color: '#f2c879', weight: 3, dashArray: '8 6', interactive: false, smoothFactor: 0 });
  private readonly markers: L.Marker[] = [];
  private readonly onMove: PointMoved;
  private readonly onDragging: (dragging: boolean) => void;

  constructor(onMove: PointMoved, onDragging: (dragging: boolean) => void) {
    super();
    this.onMove = onMove;
    this.onDragging = onDragging;
    this.addLayer(this.halo);
    this.addLayer(this.line);
  }

  setPoints(points: readonly L.LatLng[]): void {
    this.halo.setLatLngs([...points]);
    this.line.setLatLngs([...points]);
    while (this.markers.length > points.length) this.removeLayer(this.markers.pop()!);
    points.forEach((position, index) => {
      const marker = this.markers[index];
      if (marker === undefined) this.markers.push(this.createMarker(position, index));
      else if (!marker.getLatLng().equals(position)) marker.setLatLng(position);
    });
  }

  private createMarker(position: L.LatLng, index: number): L.Marker {
    // Not keyboard-focusable: keyboard users measure from the map's centre instead.
    const marker = L.marker(position, {
      icon: pointIcon(index),
      draggable: true,
      keyboard: false,
      title: `Punkt ${index + 1} · dra for å flytte`,
    });
    marker.on('dragstart', () => this.onDragging(true));
    marker.on('drag', () => this.onMove(index, marker.getLatLng()));
    marker.on('dragend', () => {
      this.onMove(index, marker.getLatLng());
      this.onDragging(false);
    });
    this.addLayer(marker);
    return marker;
  }
}
