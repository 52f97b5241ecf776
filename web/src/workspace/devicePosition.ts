// The device position: one measurement on request, dropped 60 s after it was taken.

import type { Notify } from '../notice/notice';
import { acceptFix, fixMeasuredNotice, remainingFixLife, type PositionFix, type PositionSource } from '../position/positionFix';
import { Store } from './store';

export const POSITION_MESSAGES = {
  unavailablePlatform: 'Denne PC-en tilbyr ikke posisjon. Du kan fortsatt åpne kart og ruter uten GPS.',
  stale: 'Enheten ga ingen fersk posisjon. En tidligere posisjon vises ikke som din nåværende.',
  refused: 'Posisjonstilgang ble ikke gitt. Kart og lagrede ruter fungerer fortsatt.',
  unavailable: 'Enhetens posisjon er utilgjengelig. Ingen posisjon er antatt.',
} as const;

const PERMISSION_DENIED = 1;
const REQUEST = { enableHighAccuracy: true, maximumAge: 0, timeout: 15_000 } as const;

export interface PositionState {
  readonly fix: PositionFix | null;
  readonly locating: boolean;
}

export class DevicePosition {
  readonly store = new Store<PositionState>({ fix: null, locating: false });
  private readonly notify: Notify;
  /** Who answers the page's geolocation now. */
  private readonly source: () => PositionSource;
  private expiry: ReturnType<typeof setTimeout> | null = null;
  private tornDown = false;

  constructor(notify: Notify, source: () => PositionSource = () => 'desktop') {
    this.notify = notify;
    this.source = source;
  }

  /** Measures once; ignored while a measurement runs. */
  locate(): void {
    if (this.store.get().locating) return;
    if (!('geolocation' in navigator)) {
      this.notify('info', POSITION_MESSAGES.unavailablePlatform);
      return;
    }
    this.store.update((state) => ({ ...state, locating: true }));
    const finish = () => this.store.update((state) => ({ ...state, locating: false }));
    navigator.geolocation.getCurrentPosition(
      (position) => {
        finish();
        if (this.tornDown) return;
        const accepted = acceptFix(position, Date.now());
        if (accepted === null) {
          this.notify('info', POSITION_MESSAGES.stale);
          return;
        }
        this.hold(accepted);
        this.notify('info', fixMeasuredNotice(accepted, this.source()));
      },
      (failure) => {
        finish();
        if (this.tornDown) return;
        this.notify('info', failure.code === PERMISSION_DENIED ? POSITION_MESSAGES.refused : POSITION_MESSAGES.unavailable);
      },
      REQUEST,
    );
  }

  start(): void {
    this.tornDown = false;
  }

  stop(): void {
    this.tornDown = true;
    this.hold(null);
  }

  private hold(fix: PositionFix | null): void {
    if (this.expiry !== null) clearTimeout(this.expiry);
    this.expiry = fix === null ? null : setTimeout(() => this.hold(null), remainingFixLife(fix, Date.now()));
    this.store.update((state) => ({ ...state, fix }));
  }
}
