// A layer group of an overlay's own: added to the map when the overlay mounts and removed when it
// goes away, so that the overlay's layers live exactly as long as the overlay.

import L from 'leaflet';
import { useEffect, useState } from 'react';
import { useLeafletMap } from './MapContext';

export function useLayerGroup(): L.LayerGroup {
  const map = useLeafletMap();
  const [group] = useState(() => L.layerGroup());
  useEffect(() => {
    group.addTo(map);
    return () => {
      group.remove();
    };
  }, [map, group]);
  return group;
}
