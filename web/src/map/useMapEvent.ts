import type L from 'leaflet';
import { useEffect, useRef } from 'react';
import { useLeafletMap } from './MapContext';

/** Calls the latest `handler` on each of the map's `events` while the component is mounted. */
export function useMapEvent<Event extends L.LeafletEvent = L.LeafletEvent>(events: string, handler: (event: Event) => void): void {
  const map: L.Map = useLeafletMap();
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    const listener = (event: L.LeafletEvent) => latest.current(event as Event);
    map.on(events, listener);
    return () => {
      map.off(events, listener);
    };
  }, [map, events]);
}
