import type L from 'leaflet';
import { useEffect, useMemo, useState } from 'react';
import { measurement } from '../navigation/measurement';
import { useLeafletMap } from './MapContext';
import { MeasureLayer } from './measureLayer';
import { MeasurePanel } from './MeasurePanel';
import { useMapEvent } from './useMapEvent';

function announcementOf(pointCount: number, totalText: string): string {
  if (pointCount === 0) return '';
  if (pointCount === 1) return 'Første punkt satt.';
  return `${pointCount} punkter, totalt ${totalText}.`;
}

/**
 * Measuring on the map while it is mounted: clicks add points (a click with Ctrl or ⌘ is the
 * position's, not a point), points can be dragged, Enter on the focused map adds its centre and
 * Escape ends. Double-clicks add two points instead of zooming.
 */
export function MeasureTool({ onEnd }: { onEnd: () => void }) {
  const map = useLeafletMap();
  const [points, setPoints] = useState<readonly L.LatLng[]>([]);
  const [dragging, setDragging] = useState(false);
  const [announcement, setAnnouncement] = useState('');
  const [layer] = useState(
    () => new MeasureLayer((index, position) => setPoints((current) => current.map((point, at) => (at === index ? position : point))), setDragging),
  );
  const figures = useMemo(() => measurement(points), [points]);

  useEffect(() => {
    layer.addTo(map);
    const container = map.getContainer();
    container.classList.add('measuring');
    const doubleClickZoomed = map.doubleClickZoom.enabled();
    map.doubleClickZoom.disable();
    return () => {
      layer.remove();
      container.classList.remove('measuring');
      if (doubleClickZoomed) map.doubleClickZoom.enable();
    };
  }, [map, layer]);
  useEffect(() => layer.setPoints(points), [layer, points]);
  useEffect(() => {
    if (!dragging) setAnnouncement(announcementOf(points.length, figures.totalText));
  }, [dragging, points.length, figures.totalText]);

  const add = (position: L.LatLng) => setPoints((current) => [...current, position]);
  const addCentre = () => add(map.getCenter());

  useMapEvent<L.LeafletMouseEvent>('click', (event) => {
    const { ctrlKey, metaKey } = event.originalEvent;
    if (!ctrlKey && !metaKey) add(event.latlng);
  });
  useMapEvent<L.LeafletKeyboardEvent>('keydown', (event) => {
    const key = event.originalEvent.key;
    if (key === 'Enter') addCentre();
    else if (key === 'Escape') {
      // Used here: the side panel stays open.
      event.originalEvent.preventDefault();
      onEnd();
    }
  });

  return (
    <MeasurePanel pointCount={points.length} figures={figures} announcement={announcement}
      onAddCentre={addCentre}
      onRemoveLast={() => setPoints((current) => current.slice(0, -1))}
      onEnd={() => {
        map.getContainer().focus();
        onEnd();
      }} />
  );
}
