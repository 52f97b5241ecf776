import { PanelTitle } from './PanelTitle';

// The side panel's content for this tab: stored routes, the handoff route, GPX import and export. It reads and
// changes the workspace through useWorkspace().
export function RoutesPanel() {
  return <PanelTitle kicker="Klar for neste tur" title="Mine ruter" />;
}
