import { useState } from 'react';
import { isDesktopHost } from './desktop';
import { Header } from './Header';
import { initialLauncherStatus, type LauncherStatus } from './launcherStatus';

export type WorkspaceTab = 'map' | 'packs' | 'routes' | 'harbors' | 'boat';

/** The frame of the offline workspace: the header above the body with the map column. */
export function Workspace() {
  const [status] = useState<LauncherStatus>(() => initialLauncherStatus(isDesktopHost()));
  const [activeTab, setActiveTab] = useState<WorkspaceTab>('map');

  return (
    <div className="workspace" data-active-tab={activeTab}>
      <Header status={status} onSelectMap={() => setActiveTab('map')} />
      <div className="workspace-body">
        <main className="map-column" />
      </div>
    </div>
  );
}
