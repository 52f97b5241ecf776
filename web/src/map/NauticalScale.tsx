import type L from 'leaflet';
import { useState } from 'react';
import { createPortal } from 'react-dom';
import { nauticalScaleStep, type ScaleStep } from '../navigation/nauticalScale';
import { useLeafletMap } from './MapContext';
import { useMapControl } from './useMapControl';
import { useMapEvent } from './useMapEvent';

/** As long as the metric bar may grow, so the two compare at a glance. */
export const SCALE_BAR_MAX_WIDTH = 100;

interface Bar {
  readonly step: ScaleStep | null;
  readonly width: number;
}

/** Measured as Leaflet's metric bar is: across the middle of the map, where the chart's scale is read. */
function measureBar(map: L.Map): Bar {
  const middle = map.getSize().y / 2;
  const maxMetres = map.distance(map.containerPointToLatLng([0, middle]), map.containerPointToLatLng([SCALE_BAR_MAX_WIDTH, middle]));
  const step = nauticalScaleStep(maxMetres);
  return { step, width: step === null ? 0 : Math.round((SCALE_BAR_MAX_WIDTH * step.metres) / maxMetres) };
}

/** The scale bar in nautical miles, cables and metres, beside the metric one. */
export function NauticalScale() {
  const map = useLeafletMap();
  const element = useMapControl('bottomleft', 'nautical-scale');
  const [bar, setBar] = useState(() => measureBar(map));
  useMapEvent('move zoomend resize', () => setBar(measureBar(map)));
  return createPortal(
    bar.step === null ? null : (
      <div className="nautical-scale-line" style={{ width: `${bar.width}px` }}>
        {bar.step.label}
      </div>
    ),
    element,
  );
}
