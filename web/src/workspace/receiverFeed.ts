// The receiver's state inside the program: asked at start-up, each time the program says it
// changed (it tells the page with the event below), and once a second besides, so that a change
// the event missed still shows within about a second; one question at a time. The answer draws
// nothing while the state stays the same.

import { invoke, isDesktopHost } from '../desktop';
import type { ReceiverReport } from '../position/gpsStatus';

export const RECEIVER_CHANGED_EVENT = 'skarvel:desktop-gps-status';
const ASK_EVERY_MS = 1_000;

export class ReceiverFeed {
  private asking = false;
  private askAgain = false;
  private running = false;
  private poll: ReturnType<typeof setInterval> | null = null;

  constructor(private readonly onReport: (report: ReceiverReport) => void) {}

  start(): void {
    if (!isDesktopHost() || this.running) return;
    this.running = true;
    window.addEventListener(RECEIVER_CHANGED_EVENT, this.ask);
    this.poll = setInterval(this.ask, ASK_EVERY_MS);
    this.ask();
  }

  stop(): void {
    this.running = false;
    window.removeEventListener(RECEIVER_CHANGED_EVENT, this.ask);
    if (this.poll !== null) clearInterval(this.poll);
    this.poll = null;
  }

  /** A change told while a question is out is asked again after it, so the last answer is the latest state. */
  readonly ask = (): void => {
    if (this.asking) {
      this.askAgain = true;
      return;
    }
    this.asking = true;
    invoke('gps_status')
      .then(
        (report) => {
          if (this.running) this.onReport(report);
        },
        () => undefined,
      )
      .finally(() => {
        this.asking = false;
        if (this.askAgain && this.running) {
          this.askAgain = false;
          this.ask();
        }
      });
  };
}
