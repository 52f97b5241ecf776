import { useEffect, useState } from 'react';
import { countryLabels, showLabelsFor } from './overviewLayers';
import { useLeafletMap } from './MapContext';
import { useMapEvent } from './useMapEvent';

/** The country names, shown up to zoom 7. */
export function CountryLabels() {
  const map = useLeafletMap();
  const [labels] = useState(countryLabels);
  useEffect(() => {
    showLabelsFor(map, labels);
    return () => {
      labels.remove();
    };
  }, [map, labels]);
  useMapEvent('zoomend', () => showLabelsFor(map, labels));
  return null;
}
