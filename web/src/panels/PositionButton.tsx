import { LocateIcon } from '../icons';
import { usePosition, useWorkspace } from '../workspace/WorkspaceContext';

/** The top bar's device-position button: one measurement on request; the map draws the fix. */
export function PositionButton() {
  const { position } = useWorkspace();
  const locating = usePosition((state) => state.locating);
  return (
    <button type="button" className="secondary-button" disabled={locating} onClick={() => position.locate()}>
      <LocateIcon />
      {locating ? 'Henter posisjon…' : 'Enhetens posisjon'}
    </button>
  );
}
