import { memo } from 'react';
import type { HarborPlace } from '../harbors/harborPlace';
import { kindLabel } from '../harbors/placeTexts';
import { AnchorIcon, ChevronIcon } from '../icons';

export interface HarborRowProps {
  readonly place: HarborPlace;
  readonly selected: boolean;
  readonly onOpen: (place: HarborPlace) => void;
}

/** One place in the catalogue list: its name and municipality (else its kind); opens the place. */
export const HarborRow = memo(function HarborRow({ place, selected, onOpen }: HarborRowProps) {
  return (
    <li className={selected ? 'harbor-item selected' : 'harbor-item'}>
      <button type="button" className="card-button" aria-current={selected ? 'true' : undefined} onClick={() => onOpen(place)}>
        <AnchorIcon />
        <span className="card-text">
          <span className="card-name">{place.name}</span>
          <span className="card-meta">{place.municipality ?? kindLabel(place.kind)}</span>
        </span>
        <ChevronIcon />
      </button>
    </li>
  );
});
