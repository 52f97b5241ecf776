import './panels.css';
import { LocateIcon } from './panelIcons';

export interface PositionButtonProps {
  readonly locating: boolean;
  readonly onLocate: () => void;
}

/** Asks the device for its position once; the map draws the fix. */
export function PositionButton({ locating, onLocate }: PositionButtonProps) {
  return (
    <button type="button" className="secondary-button position-button" disabled={locating} onClick={onLocate}>
      <LocateIcon />
      {locating ? 'Henter posisjon…' : 'Enhetens posisjon'}
    </button>
  );
}
