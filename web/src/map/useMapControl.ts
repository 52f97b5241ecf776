import L from 'leaflet';
import { useEffect, useState } from 'react';
import { useLeafletMap } from './MapContext';

/**
 * An element of the map's own control corners (where Leaflet keeps its scale bar) for the calling
 * component to render into; placed while the component is mounted.
 */
export function useMapControl(position: L.ControlPosition, className: string): HTMLElement {
  const map = useLeafletMap();
  const [element] = useState(() => L.DomUtil.create('div', `leaflet-control ${className}`));
  useEffect(() => {
    const Holder = L.Control.extend({ onAdd: () => element, onRemove: () => undefined });
    const control: L.Control = new Holder({ position });
    control.addTo(map);
    return () => {
      control.remove();
    };
  }, [map, element, position]);
  return element;
}
