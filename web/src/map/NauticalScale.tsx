import type L from 'leaflet';
import { useLayoutEffect, useRef, useState } from 'react';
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

/** The left and right border of the bar, which its label may not overlap. */
const BAR_EDGES = 4;

/**
 * Measured as Leaflet's metric bar is: across the middle of the map, where the chart's scale is
 * read. `labelWidth` is the width in pixels the bar's label needs.
 */
function measureBar(map: L.Map, labelWidth = 0): Bar {
  const middle = map.getSize().y / 2;
  const maxMetres = map.distance(map.containerPointToLatLng([0, middle]), map.containerPointToLatLng([SCALE_BAR_MAX_WIDTH, middle]));
  const step = nauticalScaleStep(maxMetres, (maxMetres * labelWidth) / SCALE_BAR_MAX_WIDTH);
  return { step, width: step === null ? 0 : Math.round((SCALE_BAR_MAX_WIDTH * step.metres) / maxMetres) };
}

/** The scale bar in nautical miles, cables and metres, beside the metric one. */
export function NauticalScale() {
  const map = useLeafletMap();
  const element = useMapControl('bottomleft', 'nautical-scale');
  const [bar, setBar] = useState(() => measureBar(map));
  const line = useRef<HTMLDivElement>(null);
  useMapEvent('move zoomend resize', () => setBar(measureBar(map)));
  // A label wider than its bar takes a longer step before the bar is painted.
  useLayoutEffect(() => {
    const labelWidth = line.current === null ? 0 : line.current.scrollWidth + BAR_EDGES;
    if (labelWidth > bar.width) setBar(measureBar(map, labelWidth));
  }, [map, bar]);
  return createPortal(
    bar.step === null ? null : (
      <div ref={line} className="nautical-scale-line" style={{ width: `${bar.width}px` }}>
        {bar.step.label}
      </div>
    ),
    element,
  );
}
