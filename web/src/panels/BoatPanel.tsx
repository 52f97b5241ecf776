import { PanelTitle } from './PanelTitle';

// The side panel's content for this tab: the boat profile form. It reads and
// changes the workspace through useWorkspace().
export function BoatPanel() {
  return <PanelTitle kicker="Klar til neste avgang" title="Min båt" />;
}
