// What the panels of the workspace read and change: one context provided by the workspace frame.
// Panels take it with `useWorkspace()` instead of props, so a panel can be replaced on its own.

import { createContext, useContext } from 'react';
import type { HarbourPlace } from '../harbors/harbourPlace';
import type { LauncherStatus } from '../launcherStatus';
import type { LibraryDocument, StoredRoute } from '../library/libraryDocument';
import type { Notify } from '../notice/notice';
import type { OfflineSnapshot } from '../offlineSnapshot';
import type { Pack } from '../packs/pack';
import type { PositionFix } from '../position/positionFix';
import type { ShownRoute } from '../routes/shownRoute';

export type WorkspaceTab = 'map' | 'packs' | 'routes' | 'harbors' | 'boat';

export interface WorkspaceApi {
  /** Inside the program's webview (native commands available), else a plain browser. */
  readonly insideHost: boolean;

  readonly library: LibraryDocument;
  /**
   * The only way to change the library: writes the whole new document. True when it was written
   * (the page's library is then the cleaned new document); false when not, in which case the
   * storage notice is shown and the library stays as it was.
   */
  readonly commitLibrary: (next: LibraryDocument) => boolean;

  readonly notify: Notify;

  readonly activeTab: WorkspaceTab;
  /** Selects a tab, opens the side panel on narrow layouts and closes any route delete confirmation. */
  readonly selectTab: (tab: WorkspaceTab) => void;

  readonly launcherStatus: LauncherStatus;
  /** The online button's action: back to the online chart (a new tab in a plain browser). */
  readonly returnOnline: () => void;

  readonly snapshot: OfflineSnapshot | null;
  /** The snapshot's route as a workspace route, while the snapshot holds one. */
  readonly handoffRoute: StoredRoute | null;
  readonly shownRoute: ShownRoute | null;
  readonly selectedRouteId: string | null;
  readonly setSelectedRouteId: (id: string | null) => void;
  readonly routePendingDeletion: string | null;
  readonly setRoutePendingDeletion: (id: string | null) => void;

  readonly harbourPlaces: readonly HarbourPlace[];
  readonly selectedHarbour: HarbourPlace | null;
  readonly setSelectedHarbour: (place: HarbourPlace | null) => void;
  readonly searchText: string;
  readonly setSearchText: (text: string) => void;
  readonly favoritesOnly: boolean;
  readonly setFavoritesOnly: (on: boolean) => void;

  readonly packs: readonly Pack[];
  readonly selectedPackId: string | null;
  readonly selectPack: (id: string | null) => void;
  /** `list_packs` again; keeps the selection when its pack is still listed, else selects the first. */
  readonly refreshPacks: () => Promise<void>;
  readonly importing: boolean;
  readonly setImporting: (importing: boolean) => void;

  readonly positionFix: PositionFix | null;
  readonly setPositionFix: (fix: PositionFix | null) => void;
  readonly locating: boolean;
  readonly setLocating: (locating: boolean) => void;

  readonly aboutOpen: boolean;
  readonly openAbout: () => void;
  readonly closeAbout: () => void;
}

export const WorkspaceContext = createContext<WorkspaceApi | null>(null);

export function useWorkspace(): WorkspaceApi {
  const api = useContext(WorkspaceContext);
  if (api === null) throw new Error('useWorkspace() is used outside the workspace frame.');
  return api;
}
