import { useEffect, useRef } from 'react';
import type { Pack } from '../packs/pack';
import { ChartPackLayer } from './chartPackLayer';
import { coverageOf, type Coverage } from './coverage';
import { useLeafletMap } from './MapContext';
import { useMapEvent } from './useMapEvent';

export interface ChartPackOverlayProps {
  readonly pack: Pack;
  readonly onCoverage: (coverage: Coverage) => void;
  readonly onError: (text: string) => void;
  /** The program could not read the pack's file. */
  readonly onUnreadable: (packId: string) => void;
}

/**
 * The selected pack's tiles, one layer per selection (the parent keys this component by the
 * pack), and whether they cover the view: after the layer starts or finishes loading and after
 * every move or zoom.
 */
export function ChartPackOverlay({ pack, onCoverage, onError, onUnreadable }: ChartPackOverlayProps) {
  const map = useLeafletMap();
  const layer = useRef<ChartPackLayer | null>(null);
  const latest = useRef({ pack, onCoverage, onError, onUnreadable });
  latest.current = { pack, onCoverage, onError, onUnreadable };

  const updateCoverage = () => {
    if (layer.current !== null) latest.current.onCoverage(coverageOf(map, latest.current.pack, layer.current));
  };

  useEffect(() => {
    const created = new ChartPackLayer(
      latest.current.pack,
      (text) => latest.current.onError(text),
      () => latest.current.onUnreadable(latest.current.pack.id),
    );
    const onLoading = () => {
      if (layer.current === created) latest.current.onCoverage(coverageOf(map, latest.current.pack, created));
    };
    created.on('loading load', onLoading);
    layer.current = created;
    created.addTo(map);
    return () => {
      // Only this listener: the layer's own 'remove' listener is what detaches it from the map's
      // view events, and a layer left on them fails at the next zoom.
      created.off('loading load', onLoading);
      created.remove();
      layer.current = null;
      latest.current.onCoverage(null);
    };
  }, [map]);

  useMapEvent('moveend', updateCoverage);
  return null;
}
