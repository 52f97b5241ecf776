import { PanelTitle } from './PanelTitle';

// The side panel's content for this tab: the overview card, the imported chart packs and their import. It reads and
// changes the workspace through useWorkspace().
export function PacksPanel() {
  return <PanelTitle kicker="Klart med en gang" title="Lagrede kart" />;
}
