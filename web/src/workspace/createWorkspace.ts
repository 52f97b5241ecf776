// The state of one workspace page, split by what changes together: the library, the notice, the
// selection, the launcher status with the snapshot, the pack list, the device position and the
// followed boat. Each part is its own store; components read only the parts they show.

import { isDesktopHost } from '../desktop';
import { HARBOR_PLACES } from '../harbors/harborDataset';
import type { HarborPlace } from '../harbors/harborPlace';
import { nativePersistence, pageStoragePersistence } from '../library/libraryPersistence';
import { pageStorage, type LoadedLibrary } from '../library/libraryStorage';
import type { Notice, NoticeAction, NoticeKind } from '../notice/notice';
import { saveDownload } from '../saveDownload';
import { BoatFollow } from './boatFollow';
import { DevicePosition } from './devicePosition';
import { FixLossAlarm } from './fixLossAlarm';
import { LauncherSync } from './launcherSync';
import { LibraryStore } from './libraryStore';
import { MapMemory } from './mapMemory';
import { MarkEditing } from './markEditing';
import { PackList } from './packList';
import { ReceiverFeed } from './receiverFeed';
import { RouteDrawing } from './routeDrawing';
import { RouteImport } from './routeImport';
import { initialSelection, selectionReducer, type Selection, type SelectionAction } from './selection';
import { Store } from './store';

export const UNREADABLE_COPY_LABEL = 'Lagre kopi som fil';
const UNREADABLE_COPY_NAME = 'skarvel-lokal-lagring-kopi.json';

export interface WorkspaceOptions {
  /** Local storage, or null where the page has none; the page's own storage by default. */
  readonly storage?: Storage | null;
  readonly harborPlaces?: readonly HarborPlace[];
}

export interface Workspace {
  /** Inside the program's webview (native commands available), else a plain browser. */
  readonly insideHost: boolean;
  readonly harborPlaces: readonly HarborPlace[];
  readonly notice: Store<Notice | null>;
  readonly notify: (kind: NoticeKind, text: string, action?: NoticeAction) => void;
  readonly library: LibraryStore;
  readonly selection: Store<Selection>;
  /** The view and chosen packs kept for the next time the page opens. */
  readonly mapMemory: MapMemory;
  readonly select: (action: SelectionAction) => void;
  readonly launcher: LauncherSync;
  readonly packs: PackList;
  readonly position: DevicePosition;
  readonly follow: BoatFollow;
  readonly routeImport: RouteImport;
  readonly drawing: RouteDrawing;
  readonly marks: MarkEditing;
  /** Start-up: the pack list, then the first snapshot pass; the status poll inside the program. */
  readonly start: () => void;
  /** The window came back (focus, visibility): status and snapshot are asked again. */
  readonly comeBack: () => void;
  readonly stop: () => void;
}

export function createWorkspace(options: WorkspaceOptions = {}): Workspace {
  const insideHost = isDesktopHost();
  const storage = options.storage === undefined ? pageStorage() : options.storage;
  const notice = new Store<Notice | null>(null);
  const notify = (kind: NoticeKind, text: string, action?: NoticeAction) =>
    notice.set(action === undefined ? { kind, text } : { kind, text, action });
  const mapMemory = new MapMemory(storage);
  const selection = new Store<Selection>(initialSelection(mapMemory.initial.packIds));
  const select = (action: SelectionAction) => selection.update((current) => selectionReducer(current, action));
  selection.subscribe(() => {
    const { packId, overviewChosen } = selection.get();
    if (packId !== null) mapMemory.keepPacks([packId]);
    else if (overviewChosen) mapMemory.keepPacks([]);
  });

  const persistence = insideHost ? nativePersistence(storage) : pageStoragePersistence(storage);
  const library = new LibraryStore(persistence, storage, notify);
  const reportLoad = (loaded: LoadedLibrary) => {
    if (loaded.errorText === null) return;
    const unreadable = loaded.unreadableText;
    notify(
      'error',
      loaded.errorText,
      unreadable === null
        ? undefined
        : { label: UNREADABLE_COPY_LABEL, run: () => saveDownload(UNREADABLE_COPY_NAME, unreadable, 'application/json') },
    );
  };
  void library.loaded.then(reportLoad);

  const launcher = new LauncherSync(insideHost, notify);
  const packs = new PackList(insideHost, notify, select);
  const follow = new BoatFollow(notify);
  // The program answers the page's geolocation from the receiver while gpsd has a fix.
  const position = new DevicePosition(notify, () => (follow.store.get().receiver?.state === 'fix' ? 'receiver' : 'desktop'));
  const receiverFeed = new ReceiverFeed((report) => follow.receiverReported(report));
  const fixLossAlarm = new FixLossAlarm(follow.store, notice);
  return {
    insideHost,
    harborPlaces: options.harborPlaces ?? HARBOR_PLACES,
    notice,
    notify,
    library,
    selection,
    mapMemory,
    select,
    launcher,
    packs,
    position,
    follow,
    routeImport: new RouteImport(library, notify, select),
    drawing: new RouteDrawing(library, notify, select),
    marks: new MarkEditing(library, select),
    start() {
      packs.start();
      position.start();
      receiverFeed.start();
      fixLossAlarm.start();
      launcher.start(packs.refresh());
    },
    comeBack: () => launcher.comeBack(),
    stop() {
      launcher.stop();
      packs.stop();
      position.stop();
      receiverFeed.stop();
      fixLossAlarm.stop();
      follow.dispose();
    },
  };
}
