import { useEffect } from 'react';
import { addBasemap } from './overviewLayers';
import { useLeafletMap } from './MapContext';

/** The built-in land, in its own pane below the chart-pack tiles. */
export function BasemapLayer() {
  const map = useLeafletMap();
  useEffect(() => {
    const layer = addBasemap(map);
    return () => {
      layer.remove();
    };
  }, [map]);
  return null;
}
