import { PanelTitle } from './PanelTitle';

// The side panel's content for this tab: the harbour catalogue with search and favourites. It reads and
// changes the workspace through useWorkspace().
export function HarborsPanel() {
  return <PanelTitle kicker="Langs hele kysten" title="Finn din havn" />;
}
