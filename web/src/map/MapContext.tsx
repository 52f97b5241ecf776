// The Leaflet map of the overview for the overlays and tools drawn inside it.

import type L from 'leaflet';
import { createContext, useContext } from 'react';

export const MapContext = createContext<L.Map | null>(null);

export function useLeafletMap(): L.Map {
  const map = useContext(MapContext);
  if (map === null) throw new Error('useLeafletMap() is used outside the overview map.');
  return map;
}
