// The launcher status and the offline snapshot as the page holds them, kept up to date by the
// status poll (inside the program) and the snapshot refresh, and the way back to the online chart.

import type { LauncherStatus } from '../launcherStatus';
import { initialLauncherStatus } from '../launcherStatus';
import type { StoredRoute } from '../library/libraryDocument';
import type { Notify } from '../notice/notice';
import type { OfflineSnapshot } from '../offlineSnapshot';
import { handoffRouteOf } from '../routes/shownRoute';
import { fetchLauncherStatus, fetchOfflineSnapshot, openOnline } from './nativeCalls';
import { SnapshotRefresh } from './snapshotRefresh';
import { StatusPoll } from './statusPoll';
import { Store } from './store';

export interface HeldSnapshot {
  readonly snapshot: OfflineSnapshot | null;
  /** The snapshot's route as a workspace route, while the snapshot holds one. */
  readonly handoffRoute: StoredRoute | null;
}

function documentHidden(): boolean {
  return document.visibilityState === 'hidden';
}

function sameStatus(a: LauncherStatus, b: LauncherStatus): boolean {
  return a.mode === b.mode && a.reason === b.reason && a.signInWaiting === b.signInWaiting;
}

export const SIGN_IN_NEEDS_NETWORK = 'Innlogging trenger nett. Innloggingen fortsetter når kartet på nett kan åpnes igjen.';

export class LauncherSync {
  readonly status: Store<LauncherStatus>;
  readonly snapshot = new Store<HeldSnapshot>({ snapshot: null, handoffRoute: null });
  private readonly insideHost: boolean;
  private readonly notify: Notify;
  private poll: StatusPoll | null = null;
  private refresh: SnapshotRefresh | null = null;
  private firstPassDone = false;
  private tornDown = false;

  constructor(insideHost: boolean, notify: Notify) {
    this.insideHost = insideHost;
    this.notify = notify;
    this.status = new Store(initialLauncherStatus(insideHost));
  }

  /** Starts the status poll at once, and the snapshot refresh once `packsListed` has settled. */
  start(packsListed: Promise<unknown>): void {
    this.tornDown = false;
    this.firstPassDone = false;
    const refresh = new SnapshotRefresh({
      fetchSnapshot: fetchOfflineSnapshot,
      onSnapshot: (snapshot) =>
        this.snapshot.set({ snapshot, handoffRoute: snapshot?.route === undefined ? null : handoffRouteOf(snapshot.route) }),
      isHidden: documentHidden,
      now: () => performance.now(),
    });
    this.refresh = refresh;
    void packsListed.then(() => {
      if (this.refresh !== refresh) return;
      this.firstPassDone = true;
      refresh.run();
    });
    if (this.insideHost) this.newPoll().query();
  }

  /** The window gained focus or became visible: ask again at once (the snapshot not before start-up has). */
  comeBack(): void {
    this.poll?.query();
    if (this.firstPassDone) this.refresh?.run();
  }

  /** The online button's action: back to the online chart (a new tab in a plain browser). */
  returnOnline(): void {
    if (this.insideHost) {
      // An answer already on its way must not turn the button back on: this poll ends here.
      this.poll?.stop();
      this.poll = null;
      this.status.set({ mode: 'starting', reason: 'manual' });
    }
    openOnline().then(
      () => {
        if (this.insideHost && !this.tornDown) this.newPoll().query();
      },
      () => {
        if (this.tornDown) return;
        this.status.set({ mode: 'offline', reason: 'load_failed' });
        // Kept for the queries of focus and visibility; it asks nothing by itself.
        if (this.insideHost && this.poll === null) this.newPoll();
      },
    );
  }

  stop(): void {
    this.tornDown = true;
    this.poll?.stop();
    this.poll = null;
    this.refresh?.stop();
    this.refresh = null;
  }

  private newPoll(): StatusPoll {
    this.poll?.stop();
    const poll = new StatusPoll({
      fetchStatus: fetchLauncherStatus,
      // A busy launcher answers every second; an unchanged status redraws nothing.
      onStatus: (status) => {
        const held = this.status.get();
        if (sameStatus(status, held)) return;
        // Once per link that waits: the status says so until the service has opened.
        if (status.signInWaiting && !held.signInWaiting) this.notify('info', SIGN_IN_NEEDS_NETWORK);
        this.status.set(status);
      },
      isHidden: documentHidden,
      now: () => performance.now(),
    });
    this.poll = poll;
    return poll;
  }
}
