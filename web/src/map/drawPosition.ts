import L from 'leaflet';
import type { PositionFix } from '../position/positionFix';

/** The fix's accuracy circle and its dot; an absent fix only clears the group. */
export function drawPosition(group: L.LayerGroup, fix: PositionFix | null): void {
  group.clearLayers();
  if (fix === null) return;
  group.addLayer(
    L.circle([fix.lat, fix.lng], { radius: fix.accuracy, color: '#3176d8', weight: 1, fillOpacity: 0.08, interactive: false }),
  );
  group.addLayer(
    L.circleMarker([fix.lat, fix.lng], { radius: 7, color: '#fff', weight: 3, fillColor: '#3478ef', fillOpacity: 1 }),
  );
}
