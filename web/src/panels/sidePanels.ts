// Which panel a tab shows in the side panel, and the panel's accessible name. The "map" tab has
// no side panel.

import type { ComponentType } from 'react';
import type { WorkspaceTab } from '../workspace/selection';
import { BoatPanel } from './BoatPanel';
import { HarborsPanel } from './HarborsPanel';
import { PacksPanel } from './PacksPanel';
import { RoutesPanel } from './RoutesPanel';

export interface SidePanelEntry {
  readonly name: string;
  readonly Content: ComponentType;
}

export const SIDE_PANELS: Readonly<Record<Exclude<WorkspaceTab, 'map'>, SidePanelEntry>> = {
  routes: { name: 'Mine ruter', Content: RoutesPanel },
  harbors: { name: 'Havnekatalog', Content: HarborsPanel },
  packs: { name: 'Lagrede kart', Content: PacksPanel },
  boat: { name: 'Båtprofil', Content: BoatPanel },
};
