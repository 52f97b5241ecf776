// Fetches the offline snapshot at start-up and whenever the window comes back, at most one pass
// at a time and one every 250 ms; an unchanged snapshot changes nothing.

import type { OfflineSnapshot } from '../offlineSnapshot';

export const MIN_PASS_SPACING_MS = 250;

export interface SnapshotRefreshDeps {
  /** `get_offline_snapshot`, cleaned: null when no valid snapshot is held natively; rejects when the call fails. */
  readonly fetchSnapshot: () => Promise<OfflineSnapshot | null>;
  /** Called only when the held snapshot changes. */
  readonly onSnapshot: (snapshot: OfflineSnapshot | null) => void;
  readonly isHidden: () => boolean;
  readonly now: () => number;
}

export class SnapshotRefresh {
  private readonly deps: SnapshotRefreshDeps;
  private inFlight = false;
  private stopped = false;
  private lastPassStart = Number.NEGATIVE_INFINITY;
  private heldJson = 'null';

  constructor(deps: SnapshotRefreshDeps) {
    this.deps = deps;
  }

  run(): void {
    if (this.stopped || this.inFlight || this.deps.isHidden()) return;
    const now = this.deps.now();
    if (now - this.lastPassStart < MIN_PASS_SPACING_MS) return;
    this.lastPassStart = now;
    this.inFlight = true;
    this.deps.fetchSnapshot().then(
      (snapshot) => {
        this.inFlight = false;
        this.hold(snapshot);
      },
      () => {
        this.inFlight = false;
        this.hold(null);
      },
    );
  }

  stop(): void {
    this.stopped = true;
  }

  private hold(snapshot: OfflineSnapshot | null): void {
    if (this.stopped) return;
    const json = JSON.stringify(snapshot);
    if (json === this.heldJson) return;
    this.heldJson = json;
    this.deps.onSnapshot(snapshot);
  }
}
