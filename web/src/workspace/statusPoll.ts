// The poll of the launcher's status inside the program: a query now and then, one at a time,
// every second while the launcher is busy, and a fall-back to "load_failed" once it has been busy
// for more than 25 s.

import type { LauncherStatus } from '../launcherStatus';

export const POLL_INTERVAL_MS = 1000;
export const BUSY_LIMIT_MS = 25000;

export interface StatusPollDeps {
  /** `launcher_status`, checked: resolves with an accepted status, rejects otherwise. */
  readonly fetchStatus: () => Promise<LauncherStatus>;
  readonly onStatus: (status: LauncherStatus) => void;
  readonly isHidden: () => boolean;
  readonly now: () => number;
}

/** One poll generation; a new generation is a new `StatusPoll`, the old one being stopped. */
export class StatusPoll {
  private readonly deps: StatusPollDeps;
  private inFlight = false;
  private stopped = false;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private busySince: number | null = null;

  constructor(deps: StatusPollDeps) {
    this.deps = deps;
  }

  /** Queries now, unless the poll is stopped, a query is pending or the document is hidden. */
  query(): void {
    if (this.stopped || this.inFlight || this.deps.isHidden()) return;
    this.cancelScheduled();
    this.inFlight = true;
    this.deps.fetchStatus().then(
      (status) => {
        this.inFlight = false;
        if (!this.stopped) this.accept(status);
      },
      () => {
        this.inFlight = false;
        if (!this.stopped) this.deps.onStatus({ mode: 'offline', reason: null });
      },
    );
  }

  /** Ends this generation: nothing more is scheduled and late answers change nothing. */
  stop(): void {
    this.stopped = true;
    this.cancelScheduled();
  }

  private accept(status: LauncherStatus): void {
    if (status.mode !== 'starting' && status.mode !== 'loading') {
      this.busySince = null;
      this.deps.onStatus(status);
      return;
    }
    const now = this.deps.now();
    this.busySince ??= now;
    if (now - this.busySince > BUSY_LIMIT_MS) {
      this.deps.onStatus({ mode: 'offline', reason: 'load_failed' });
      return;
    }
    this.deps.onStatus(status);
    this.timer = setTimeout(() => {
      this.timer = null;
      this.query();
    }, POLL_INTERVAL_MS);
  }

  private cancelScheduled(): void {
    if (this.timer !== null) {
      clearTimeout(this.timer);
      this.timer = null;
    }
  }
}
