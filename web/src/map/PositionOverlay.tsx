import L from 'leaflet';
import { useEffect, useState } from 'react';
import type { PositionFix } from '../position/positionFix';
import { drawPosition } from './drawPosition';
import { useLeafletMap } from './MapContext';

/** The device position: its accuracy circle and dot. */
export function PositionOverlay({ fix }: { fix: PositionFix | null }) {
  const map = useLeafletMap();
  const [group] = useState(() => L.layerGroup());
  useEffect(() => {
    group.addTo(map);
    return () => {
      group.remove();
    };
  }, [map, group]);
  useEffect(() => drawPosition(group, fix), [group, fix]);
  return null;
}
