// The workspace's stores for the components under the frame. The context value never changes;
// components subscribe to the parts they show through the hooks below.

import { createContext, useContext, useEffect, useMemo, type ReactNode } from 'react';
import type { LauncherStatus } from '../launcherStatus';
import type { LibraryDocument } from '../library/libraryDocument';
import type { Notice } from '../notice/notice';
import { shownRouteOf, type ShownRoute } from '../routes/shownRoute';
import type { Workspace } from './createWorkspace';
import type { PositionState } from './devicePosition';
import type { HeldSnapshot } from './launcherSync';
import type { PackListState } from './packList';
import type { Selection } from './selection';
import { useStore } from './store';

const WorkspaceContext = createContext<Workspace | null>(null);

/** Provides `workspace` and runs it while mounted: start-up, and asking again when the window comes back. */
export function WorkspaceProvider({ workspace, children }: { workspace: Workspace; children: ReactNode }) {
  useEffect(() => {
    workspace.start();
    const onVisibility = () => {
      if (document.visibilityState !== 'hidden') workspace.comeBack();
    };
    window.addEventListener('focus', workspace.comeBack);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      window.removeEventListener('focus', workspace.comeBack);
      document.removeEventListener('visibilitychange', onVisibility);
      workspace.stop();
    };
  }, [workspace]);
  return <WorkspaceContext.Provider value={workspace}>{children}</WorkspaceContext.Provider>;
}

export function useWorkspace(): Workspace {
  const workspace = useContext(WorkspaceContext);
  if (workspace === null) throw new Error('useWorkspace() is used outside the workspace provider.');
  return workspace;
}

export function useLibrary<S>(select: (library: LibraryDocument) => S): S {
  return useStore(useWorkspace().library, select);
}

export function useSelection<S>(select: (selection: Selection) => S): S {
  return useStore(useWorkspace().selection, select);
}

export function useNotice(): Notice | null {
  return useStore(useWorkspace().notice, (notice) => notice);
}

export function useLauncherStatus(): LauncherStatus {
  return useStore(useWorkspace().launcher.status, (status) => status);
}

export function useSnapshot<S>(select: (held: HeldSnapshot) => S): S {
  return useStore(useWorkspace().launcher.snapshot, select);
}

export function usePacks<S>(select: (state: PackListState) => S): S {
  return useStore(useWorkspace().packs.store, select);
}

export function usePosition<S>(select: (state: PositionState) => S): S {
  return useStore(useWorkspace().position.store, select);
}

/** The selected stored route, else the handoff route, else none. */
export function useShownRoute(): ShownRoute | null {
  const routes = useLibrary((library) => library.routes);
  const routeId = useSelection((selection) => selection.routeId);
  const handoffRoute = useSnapshot((held) => held.handoffRoute);
  return useMemo(() => shownRouteOf(routes, routeId, handoffRoute), [routes, routeId, handoffRoute]);
}
