import { memo } from 'react';
import type { HarbourPlace } from '../harbors/harbourPlace';
import { kindLabel } from '../harbors/placeTexts';
import { AnchorIcon, ChevronIcon } from '../icons';

export interface HarborRowProps {
  readonly place: HarbourPlace;
  readonly selected: boolean;
  readonly onOpen: (place: HarbourPlace) => void;
}

// The icons never change: one element each lets React skip them when a row's texts change.
const anchorIcon = <AnchorIcon />;
const chevronIcon = <ChevronIcon />;

/** One place in the catalogue list: its name and municipality (else its kind); opens the place. */
export const HarborRow = memo(function HarborRow({ place, selected, onOpen }: HarborRowProps) {
  return (
    <li className={selected ? 'harbor-item selected' : 'harbor-item'}>
      <button type="button" className="card-button" aria-current={selected ? 'true' : undefined} onClick={() => onOpen(place)}>
        {anchorIcon}
        <span className="card-text">
          <span className="card-name">{place.name}</span>
          <span className="card-meta">{place.municipality ?? kindLabel(place.kind)}</span>
        </span>
        {chevronIcon}
      </button>
    </li>
  );
});
