import { useWorkspace } from '../workspace/WorkspaceContext';
import { useLeafletMap } from './MapContext';
import { useMapEvent } from './useMapEvent';

/** Keeps the view after every move, for the next time the page opens. */
export function ViewMemory() {
  const map = useLeafletMap();
  const { mapMemory } = useWorkspace();
  useMapEvent('moveend', () => {
    const { lat, lng } = map.getCenter().wrap();
    mapMemory.keepView({ lat, lng, zoom: map.getZoom() });
  });
  return null;
}
