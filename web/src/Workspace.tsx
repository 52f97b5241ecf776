import { lazy, Suspense, useCallback, useEffect, useState } from 'react';
import { wrapTabFocus } from './focusWrap';
import { Footer } from './Footer';
import { Header } from './Header';
import { OverviewMap } from './map/OverviewMap';
import { NavigationRail } from './NavigationRail';
import { NoticeBox } from './NoticeBox';
import { TopBar } from './TopBar';
import { createWorkspace, type Workspace as WorkspaceState } from './workspace/createWorkspace';
import { useLauncherStatus, useLibrary, useNotice, useSelection, useWorkspace, WorkspaceProvider } from './workspace/WorkspaceContext';

// The side panels and the about dialog are kept off the first drawing of the map: their code loads
// once the first frame is painted, or when one of them is opened before that.
const loadSidePanel = () => import('./SidePanel');
const loadAboutDialog = () => import('./AboutDialog');
const SidePanel = lazy(async () => ({ default: (await loadSidePanel()).SidePanel }));
const AboutDialog = lazy(async () => ({ default: (await loadAboutDialog()).AboutDialog }));

/** Loads the panels' and the dialog's code once the first frame is painted. */
function usePreloadAfterFirstFrame() {
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => {
        void loadSidePanel();
        void loadAboutDialog();
      });
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, []);
}

function WorkspaceHeader({ onOpenAbout }: { onOpenAbout: () => void }) {
  const { select, launcher } = useWorkspace();
  return (
    <Header
      status={useLauncherStatus()}
      onSelectMap={() => select({ kind: 'selectTab', tab: 'map' })}
      onOpenAbout={onOpenAbout}
      onOpenOnline={() => launcher.returnOnline()}
    />
  );
}

function WorkspaceRail() {
  const { select } = useWorkspace();
  const activeTab = useSelection((selection) => selection.tab);
  const routeCount = useLibrary((library) => library.routes.length);
  return <NavigationRail activeTab={activeTab} routeCount={routeCount} onSelect={(tab) => select({ kind: 'selectTab', tab })} />;
}

function WorkspaceNotice() {
  const { notice: store } = useWorkspace();
  const notice = useNotice();
  return notice === null ? null : <NoticeBox notice={notice} onClose={() => store.set(null)} />;
}

/** The frame of the offline workspace: header, body (rail, side panel, map column), notice and about dialog. */
function WorkspaceFrame() {
  const { select } = useWorkspace();
  const activeTab = useSelection((selection) => selection.tab);
  const [aboutOpen, setAboutOpen] = useState(false);
  const openAbout = useCallback(() => setAboutOpen(true), []);
  usePreloadAfterFirstFrame();

  // Escape closes the side panel (or sheet) as its close button does, unless something inside
  // the page used the key already (a search field clearing itself, the about dialog).
  useEffect(() => {
    if (activeTab === 'map' || aboutOpen) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      const target = event.target;
      if (target instanceof HTMLInputElement && target.type === 'search' && target.value !== '') return;
      select({ kind: 'selectTab', tab: 'map' });
      document.querySelector<HTMLElement>(`.navigation-rail [data-tab="${activeTab}"]`)?.focus();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [activeTab, aboutOpen, select]);

  // Tab past the last control would leave the page for the window around it, where no key but F10
  // brings focus back: the page's focus order wraps instead. The about dialog wraps its own.
  useEffect(() => {
    if (aboutOpen) return undefined;
    const onKeyDown = (event: KeyboardEvent) => wrapTabFocus(event, document.body);
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [aboutOpen]);

  return (
    <div className="workspace" data-active-tab={activeTab}>
      <WorkspaceHeader onOpenAbout={openAbout} />
      <div className="workspace-body">
        <WorkspaceRail />
        {activeTab === 'map' ? null : (
          <Suspense fallback={null}>
            <SidePanel tab={activeTab} />
          </Suspense>
        )}
        <main className="map-column">
          <TopBar />
          <OverviewMap />
          <Footer onOpenAbout={openAbout} />
        </main>
      </div>
      <WorkspaceNotice />
      {aboutOpen ? (
        <Suspense fallback={null}>
          <AboutDialog onClose={() => setAboutOpen(false)} />
        </Suspense>
      ) : null}
    </div>
  );
}

/** The offline workspace over its own stores (or the given ones). */
export function Workspace({ workspace }: { workspace?: WorkspaceState }) {
  const [state] = useState(() => workspace ?? createWorkspace());
  return (
    <WorkspaceProvider workspace={state}>
      <WorkspaceFrame />
    </WorkspaceProvider>
  );
}
