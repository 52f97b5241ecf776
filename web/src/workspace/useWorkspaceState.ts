// The page state of the workspace and its start-up: the library, the notice, the tabs, the
// launcher status with its poll, the offline snapshot with its refresh, and the pack list.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { failureText, isDesktopHost } from '../desktop';
import { HARBOUR_PLACES } from '../harbors/harbourDataset';
import type { HarbourPlace } from '../harbors/harbourPlace';
import { initialLauncherStatus, type LauncherStatus } from '../launcherStatus';
import type { LibraryDocument } from '../library/libraryDocument';
import { loadLibrary, SAVE_FAILED_TEXT, saveLibrary } from '../library/libraryStorage';
import type { Notice, NoticeKind } from '../notice/notice';
import type { OfflineSnapshot } from '../offlineSnapshot';
import type { Pack } from '../packs/pack';
import type { PositionFix } from '../position/positionFix';
import { handoffRouteOf, shownRouteOf } from '../routes/shownRoute';
import { fetchLauncherStatus, fetchOfflineSnapshot, fetchPacks, openOnline } from './nativeCalls';
import { SnapshotRefresh } from './snapshotRefresh';
import { StatusPoll } from './statusPoll';
import type { WorkspaceApi, WorkspaceTab } from './WorkspaceContext';

const PACKS_FAILED_TEXT = 'Kartpakkene kunne ikke åpnes.';

export interface WorkspaceState extends WorkspaceApi {
  readonly notice: Notice | null;
  readonly dismissNotice: () => void;
  readonly panelOpen: boolean;
  readonly togglePanel: () => void;
}

function documentHidden(): boolean {
  return document.visibilityState === 'hidden';
}

export function useWorkspaceState(): WorkspaceState {
  const insideHost = useMemo(() => isDesktopHost(), []);
  const [loaded] = useState(() => loadLibrary());
  const [library, setLibrary] = useState<LibraryDocument>(loaded.library);
  const [notice, setNotice] = useState<Notice | null>(() =>
    loaded.errorText === null ? null : { kind: 'error', text: loaded.errorText },
  );
  const [activeTab, setActiveTab] = useState<WorkspaceTab>('map');
  const [panelOpen, setPanelOpen] = useState(false);
  const [launcherStatus, setLauncherStatus] = useState<LauncherStatus>(() => initialLauncherStatus(insideHost));
  const [pollGeneration, setPollGeneration] = useState(0);
  const [snapshot, setSnapshot] = useState<OfflineSnapshot | null>(null);
  const [selectedRouteId, setSelectedRouteId] = useState<string | null>(null);
  const [routePendingDeletion, setRoutePendingDeletion] = useState<string | null>(null);
  const [selectedHarbour, setSelectedHarbour] = useState<HarbourPlace | null>(null);
  const [searchText, setSearchText] = useState('');
  const [favoritesOnly, setFavoritesOnly] = useState(false);
  const [packs, setPacks] = useState<readonly Pack[]>([]);
  const [selectedPackId, setSelectedPackId] = useState<string | null>(null);
  const [importing, setImporting] = useState(false);
  const [positionFix, setPositionFix] = useState<PositionFix | null>(null);
  const [locating, setLocating] = useState(false);
  const [aboutOpen, setAboutOpen] = useState(false);

  const tornDown = useRef(false);
  const poll = useRef<StatusPoll | null>(null);
  const refresh = useRef<SnapshotRefresh | null>(null);

  const notify = useCallback((kind: NoticeKind, text: string) => setNotice({ kind, text }), []);
  const dismissNotice = useCallback(() => setNotice(null), []);

  const commitLibrary = useCallback(
    (next: LibraryDocument) => {
      const written = saveLibrary(next);
      if (written === null) {
        notify('error', SAVE_FAILED_TEXT);
        return false;
      }
      setLibrary(written);
      return true;
    },
    [notify],
  );

  const selectTab = useCallback((tab: WorkspaceTab) => {
    setActiveTab(tab);
    setPanelOpen(true);
    setRoutePendingDeletion(null);
  }, []);

  const refreshPacks = useCallback(async () => {
    let list: Pack[];
    try {
      list = await fetchPacks();
    } catch (failure) {
      if (!tornDown.current) notify('error', failureText(failure, PACKS_FAILED_TEXT));
      return;
    }
    if (tornDown.current) return;
    setPacks(list);
    setSelectedPackId((current) =>
      current !== null && list.some((pack) => pack.id === current) ? current : (list[0]?.id ?? null),
    );
  }, [notify]);

  const returnOnline = useCallback(() => {
    if (insideHost) setLauncherStatus({ mode: 'starting', reason: 'manual' });
    openOnline().then(
      () => {
        if (insideHost && !tornDown.current) setPollGeneration((generation) => generation + 1);
      },
      () => {
        if (!tornDown.current) setLauncherStatus({ mode: 'offline', reason: 'load_failed' });
      },
    );
  }, [insideHost]);

  // Start-up: the pack list, then the first snapshot pass. Both stop with the page.
  useEffect(() => {
    tornDown.current = false;
    const snapshotRefresh = new SnapshotRefresh({
      fetchSnapshot: fetchOfflineSnapshot,
      onSnapshot: setSnapshot,
      isHidden: documentHidden,
      now: () => performance.now(),
    });
    refresh.current = snapshotRefresh;
    void refreshPacks().then(() => snapshotRefresh.run());
    return () => {
      tornDown.current = true;
      snapshotRefresh.stop();
      refresh.current = null;
    };
  }, [refreshPacks]);

  // One poll per generation, inside the program only.
  useEffect(() => {
    if (!insideHost) return undefined;
    const statusPoll = new StatusPoll({
      fetchStatus: fetchLauncherStatus,
      onStatus: setLauncherStatus,
      isHidden: documentHidden,
      now: () => performance.now(),
    });
    poll.current = statusPoll;
    statusPoll.query();
    return () => {
      statusPoll.stop();
      if (poll.current === statusPoll) poll.current = null;
    };
  }, [insideHost, pollGeneration]);

  // Coming back to the window (as when the program falls back to the workspace) asks again at once.
  useEffect(() => {
    const comeBack = () => {
      poll.current?.query();
      refresh.current?.run();
    };
    const onVisibility = () => {
      if (!documentHidden()) comeBack();
    };
    window.addEventListener('focus', comeBack);
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      window.removeEventListener('focus', comeBack);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, []);

  const handoffRoute = useMemo(() => (snapshot?.route === undefined ? null : handoffRouteOf(snapshot.route)), [snapshot]);
  const shownRoute = useMemo(
    () => shownRouteOf(library.routes, selectedRouteId, handoffRoute),
    [library.routes, selectedRouteId, handoffRoute],
  );

  return {
    insideHost,
    library,
    commitLibrary,
    notify,
    notice,
    dismissNotice,
    activeTab,
    selectTab,
    panelOpen,
    togglePanel: useCallback(() => setPanelOpen((open) => !open), []),
    launcherStatus,
    returnOnline,
    snapshot,
    handoffRoute,
    shownRoute,
    selectedRouteId,
    setSelectedRouteId,
    routePendingDeletion,
    setRoutePendingDeletion,
    harbourPlaces: HARBOUR_PLACES,
    selectedHarbour,
    setSelectedHarbour,
    searchText,
    setSearchText,
    favoritesOnly,
    setFavoritesOnly,
    packs,
    selectedPackId,
    selectPack: setSelectedPackId,
    refreshPacks,
    importing,
    setImporting,
    positionFix,
    setPositionFix,
    locating,
    setLocating,
    aboutOpen,
    openAbout: useCallback(() => setAboutOpen(true), []),
    closeAbout: useCallback(() => setAboutOpen(false), []),
  };
}
