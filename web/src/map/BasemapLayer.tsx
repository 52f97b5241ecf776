import type L from 'leaflet';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { announceMapDrawn } from '../workspace/announceMapDrawn';
import { basemapLevelFor, loadBasemapLevel, loadedBasemapLevel, type Basemap } from './basemap';
import { addBasemap } from './overviewLayers';
import { useLeafletMap } from './MapContext';
import { useMapEvent } from './useMapEvent';

/** The built-in land at the level of the map's zoom, in its own pane below the chart-pack tiles. */
export function BasemapLayer() {
  const map = useLeafletMap();
  const [level, setLevel] = useState(() => basemapLevelFor(map.getZoom()));
  // The land shown: it stays until the next level is drawn, so the map never shows none between.
  const shown = useRef<L.Layer | null>(null);
  useMapEvent('zoomend', () => setLevel(basemapLevelFor(map.getZoom())));
  // A level at hand (the start level always is) is drawn before the frame is painted; the others
  // when their script has loaded.
  useLayoutEffect(() => {
    const show = (basemap: Basemap) => {
      const layer = addBasemap(map, basemap);
      shown.current?.remove();
      shown.current = layer;
      announceMapDrawn();
    };
    const atHand = loadedBasemapLevel(level);
    if (atHand !== undefined) {
      show(atHand);
      return undefined;
    }
    let wanted = true;
    void loadBasemapLevel(level).then((basemap) => {
      if (wanted) show(basemap);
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
