import { AboutDialog } from './AboutDialog';
import { FailureBanner } from './FailureBanner';
import { Footer } from './Footer';
import { Header } from './Header';
import { OverviewMap } from './map/OverviewMap';
import { NavigationRail } from './NavigationRail';
import { NoticeBox } from './NoticeBox';
import { SidePanel } from './SidePanel';
import { TopBar } from './TopBar';
import { useWorkspaceState } from './workspace/useWorkspaceState';
import { WorkspaceContext } from './workspace/WorkspaceContext';

/** The frame of the offline workspace: header, body (rail, side panel, map column), notice and about dialog. */
export function Workspace() {
  const state = useWorkspaceState();
  const { activeTab, launcherStatus, notice, aboutOpen } = state;

  return (
    <WorkspaceContext.Provider value={state}>
      <div className="workspace" data-active-tab={activeTab}>
        <Header
          status={launcherStatus}
          onSelectMap={() => state.selectTab('map')}
          onOpenAbout={state.openAbout}
          onOpenOnline={state.returnOnline}
        />
        <div className="workspace-body">
          <NavigationRail activeTab={activeTab} routeCount={state.library.routes.length} onSelect={state.selectTab} />
          {activeTab === 'map' ? null : (
            <SidePanel tab={activeTab} open={state.panelOpen} onToggle={state.togglePanel} onClose={() => state.selectTab('map')} />
          )}
          <main className="map-column">
            <FailureBanner status={launcherStatus} />
            <TopBar />
            <OverviewMap />
            <Footer onOpenAbout={state.openAbout} />
          </main>
        </div>
        {notice === null ? null : <NoticeBox notice={notice} onClose={state.dismissNotice} />}
        {aboutOpen ? <AboutDialog onClose={state.closeAbout} /> : null}
      </div>
    </WorkspaceContext.Provider>
  );
}
