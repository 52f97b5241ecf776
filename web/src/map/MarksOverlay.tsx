import L from 'leaflet';
import { useEffect } from 'react';
import type { Mark, MarkSymbol } from '../library/libraryDocument';
import { useLayerGroup } from './useLayerGroup';

/** The letter each symbol shows on the map; the name and symbol are in the marker's title. */
const SYMBOL_LETTERS: Readonly<Record<MarkSymbol, string>> = { merke: '•', anker: 'A', havn: 'H', fare: '!', badeplass: 'B' };
export const SYMBOL_NAMES: Readonly<Record<MarkSymbol, string>> = {
  merke: 'Merke',
  anker: 'Ankerplass',
  havn: 'Havn',
  fare: 'Fare',
  badeplass: 'Badeplass',
};

export interface MarksOverlayProps {
  readonly marks: readonly Mark[];
  readonly onMove: (mark: Mark, position: L.LatLng) => void;
  readonly onClick: (mark: Mark) => void;
}

/** Every mark as a small badge that can be dragged to a new place and clicked to open it. */
export function MarksOverlay({ marks, onMove, onClick }: MarksOverlayProps) {
  const group = useLayerGroup();
  useEffect(() => {
    const markers = marks.map((mark) => {
      const marker = L.marker([mark.lat, mark.lng], {
        icon: L.divIcon({
          className: `mark-icon mark-icon-${mark.symbol}`,
          html: SYMBOL_LETTERS[mark.symbol],
          iconSize: [20, 20],
          iconAnchor: [10, 10],
        }),
        draggable: true,
        keyboard: false,
        title: `${mark.name} · ${SYMBOL_NAMES[mark.symbol]}`,
        alt: mark.name,
      });
      marker.on('dragend', () => onMove(mark, marker.getLatLng().wrap()));
      marker.on('click', () => onClick(mark));
      return marker.addTo(group);
    });
    return () => markers.forEach((marker) => marker.remove());
  }, [group, marks, onMove, onClick]);
  return null;
}
