// The receiver's state inside the program: asked once at start-up and again each time the program
// says it changed (it tells the page with the event below), one question at a time.

import { invoke, isDesktopHost } from '../desktop';
import type { ReceiverReport } from '../position/gpsStatus';

export const RECEIVER_CHANGED_EVENT = 'skarvel:desktop-gps-status';

export class ReceiverFeed {
  private asking = false;
  private askAgain = false;
  private running = false;

  constructor(private readonly onReport: (report: ReceiverReport) => void) {}

  start(): void {
    if (!isDesktopHost() || this.running) return;
    this.running = true;
    window.addEventListener(RECEIVER_CHANGED_EVENT, this.ask);
    this.ask();
  }

  stop(): void {
    this.running = false;
    window.removeEventListener(RECEIVER_CHANGED_EVENT, this.ask);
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
