import { LocateIcon } from '../icons';
import { useWorkspace } from '../workspace/WorkspaceContext';

// The top bar's device-position button; the measuring of a fix is filled in with the position
// feature (through setPositionFix and setLocating of the workspace).
export function PositionButton() {
  const { locating } = useWorkspace();
  return (
    <button type="button" className="secondary-button" disabled={locating}>
      <LocateIcon />
      {locating ? 'Henter posisjon…' : 'Enhetens posisjon'}
    </button>
  );
}
