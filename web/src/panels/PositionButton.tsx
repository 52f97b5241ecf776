import { LocateIcon } from '../icons';
import { usePositionFix } from '../position/usePositionFix';
import { useWorkspace } from '../workspace/WorkspaceContext';

/** The top bar's device-position button: one measurement on request; the map draws the fix. */
export function PositionButton() {
  const { locating } = useWorkspace();
  const locate = usePositionFix();
  return (
    <button type="button" className="secondary-button" disabled={locating} onClick={locate}>
      <LocateIcon />
      {locating ? 'Henter posisjon…' : 'Enhetens posisjon'}
    </button>
  );
}
