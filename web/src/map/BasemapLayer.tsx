import type L from 'leaflet';
import { useEffect, useRef, useState } from 'react';
import { announceMapDrawn } from '../workspace/announceMapDrawn';
import { basemapLevelFor, loadBasemapLevel } from './basemap';
import { addBasemap } from './overviewLayers';
import { useLeafletMap } from './MapContext';
import { useMapEvent } from './useMapEvent';

/** The built-in land at the level of the map's zoom, in its own pane below the chart-pack tiles. */
export function BasemapLayer() {
  const map = useLeafletMap();
  const [level, setLevel] = useState(() => basemapLevelFor(map.getZoom()));
  // The land shown: it stays until the next level is drawn, so the map never shows none between.
  const shown = useRef<L.GeoJSON | null>(null);
  useMapEvent('zoomend', () => setLevel(basemapLevelFor(map.getZoom())));
  useEffect(() => {
    let wanted = true;
    void loadBasemapLevel(level).then((basemap) => {
      if (!wanted) return;
      const layer = addBasemap(map, basemap);
      shown.current?.remove();
      shown.current = layer;
      announceMapDrawn();
    });
    return () => {
      wanted = false;
    };
  }, [map, level]);
  useEffect(
    () => () => {
      shown.current?.remove();
      shown.current = null;
    },
    [map],
  );
  return null;
}
