import { useEffect } from 'react';
import type { HarborPlace } from '../harbors/harborPlace';
import { drawHarbors } from './drawHarbors';
import { useLeafletMap } from './MapContext';
import { useLayerGroup } from './useLayerGroup';
import { useMapEvent } from './useMapEvent';

export interface HarborsOverlayProps {
  readonly places: readonly HarborPlace[];
  readonly shown: boolean;
  readonly selectedId: string | null;
  readonly onOpen: (place: HarborPlace) => void;
}

/** The harbor markers inside the view, from zoom 8 on; redrawn after every move. */
export function HarborsOverlay({ places, shown, selectedId, onOpen }: HarborsOverlayProps) {
  const map = useLeafletMap();
  const group = useLayerGroup();
  const draw = () => drawHarbors(map, group, places, shown, selectedId, onOpen);
  useEffect(draw, [map, group, places, shown, selectedId, onOpen]);
  useMapEvent('moveend', draw);
  return null;
}
