import type L from 'leaflet';
import { useEffect, useRef } from 'react';
import { useLeafletMap } from './MapContext';

/** Calls the latest `handler` on each of the map's `events` while the component is mounted. */
export function useMapEvent(events: string, handler: () => void): void {
  const map: L.Map = useLeafletMap();
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    const listener = () => latest.current();
    map.on(events, listener);
    return () => {
      map.off(events, listener);
    };
  }, [map, events]);
}
