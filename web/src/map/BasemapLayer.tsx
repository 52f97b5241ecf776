import { useEffect } from 'react';
import { announceMapDrawn } from '../workspace/announceMapDrawn';
import { addBasemap } from './overviewLayers';
import { useLeafletMap } from './MapContext';

/** The built-in land, in its own pane below the chart-pack tiles. */
export function BasemapLayer() {
  const map = useLeafletMap();
  useEffect(() => {
    const layer = addBasemap(map);
    announceMapDrawn();
    return () => {
      layer.remove();
    };
  }, [map]);
  return null;
}
