import L from 'leaflet';
import { useEffect, useState } from 'react';
import { gpsStatusOf } from '../position/gpsStatus';
import { useFollow, useWorkspace } from '../workspace/WorkspaceContext';
import { TrailCanvasLayer } from './TrailCanvasLayer';
import { useLayerGroup } from './useLayerGroup';

const BOAT_ICON = L.divIcon({
  className: 'boat-marker',
  html: '<svg viewBox="-12 -12 24 24" aria-hidden="true"><path class="boat-arrow" d="M0 -10 L7 9 L0 5 L-7 9 Z"/><circle class="boat-still" r="6"/></svg>',
  iconSize: [28, 28],
  iconAnchor: [14, 14],
});

/** The boat whenever there is a fix, followed or not: its trail of the last hour and a marker pointing along its course. */
export function BoatOverlay() {
  const { follow } = useWorkspace();
  const boat = useFollow((state) => state.boat);
  // Grey whenever the fix is not a good one now: gpsd lost, no receiver, no fix, or a stale fix.
  const stale = useFollow((state) => state.boat !== null && gpsStatusOf(state.receiver, state.boat, state.now) !== 'good');
  const group = useLayerGroup();
  const [layers] = useState(() => ({
    trail: new TrailCanvasLayer(follow.trail, { pane: 'overlayPane' }),
    marker: L.marker([0, 0], { icon: BOAT_ICON, interactive: false, keyboard: false }),
  }));

  useEffect(() => {
    // The trail's canvas is on the map only while there is a trail, and is drawn whole when added.
    if (follow.trail.length === 0) group.removeLayer(layers.trail);
    else if (group.hasLayer(layers.trail)) layers.trail.sync();
    else group.addLayer(layers.trail);
    if (boat === null) {
      group.removeLayer(layers.marker);
      return;
    }
    layers.marker.setLatLng([boat.lat, boat.lng]);
    if (!group.hasLayer(layers.marker)) group.addLayer(layers.marker);
    const element = layers.marker.getElement();
    const course = boat.motion.course;
    element?.classList.toggle('boat-marker-still', course === null);
    const svg = element?.firstElementChild;
    if (svg instanceof SVGElement) svg.style.transform = course === null ? '' : `rotate(${course}deg)`;
  }, [layers, follow, boat]);

  useEffect(() => {
    layers.marker.getElement()?.classList.toggle('boat-marker-stale', stale);
  }, [layers, stale, boat !== null]);

  return null;
}
