import L from 'leaflet';
import { useEffect, useState } from 'react';
import type { RoutePoint } from '../library/libraryDocument';
import { drawRoute } from './drawRoute';
import { useLeafletMap } from './MapContext';

/** The shown route: halo, line and its "S" and "M" markers. */
export function RouteOverlay({ points }: { points: readonly RoutePoint[] | null }) {
  const map = useLeafletMap();
  const [group] = useState(() => L.layerGroup());
  useEffect(() => {
    group.addTo(map);
    return () => {
      group.remove();
    };
  }, [map, group]);
  useEffect(() => drawRoute(group, points), [group, points]);
  return null;
}
