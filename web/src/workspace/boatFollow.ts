// The boat from its receiver: watches the position while the program says gpsd has a fix, or
// while the user follows the boat, and keeps the session's trail in memory. "Følg båten" only
// decides whether the map follows the boat; the boat and its trail stay when it is switched off.
// Nothing of it is stored.

import type { Notify } from '../notice/notice';
import { BoatTrail } from '../position/boatTrail';
import { motionOf, type BoatMotion } from '../position/boatMotion';
import { STALE_AFTER_MS } from '../position/fixAge';
import type { ReceiverReport } from '../position/gpsStatus';
import { acceptFix } from '../position/positionFix';
import { POSITION_MESSAGES } from './devicePosition';
import { Store } from './store';

const PERMISSION_DENIED = 1;
const WATCH = { enableHighAccuracy: true, maximumAge: 0 } as const;
/** After a failed watch the position is asked for again this much later. */
const REWATCH_DELAY_MS = 5_000;
/** How often the age of a stale fix is told again while following. */
const STALE_TICK_MS = 1_000;

export interface FollowedBoat {
  readonly lat: number;
  readonly lng: number;
  readonly accuracy: number;
  /** The fix's own time, ms since 1970. */
  readonly measuredAt: number;
  /** When the page got it, by the page's clock. */
  readonly receivedAt: number;
  readonly motion: BoatMotion;
}

export interface FollowState {
  readonly following: boolean;
  readonly boat: FollowedBoat | null;
  /** The map keeps the boat in view until the user pans it away. */
  readonly mapFollows: boolean;
  /** The page's clock at the last fix or tick, for the fix's age. */
  readonly now: number;
  /** gpsd as the program reports it; null in a plain browser and until the program has answered. */
  readonly receiver: ReceiverReport | null;
}

export class BoatFollow {
  readonly store = new Store<FollowState>({ following: false, boat: null, mapFollows: true, now: Date.now(), receiver: null });
  readonly trail = new BoatTrail();
  private watch: number | null = null;
  private rewatch: ReturnType<typeof setTimeout> | null = null;
  // The clock moves on its own only once the fix is stale: fresh fixes carry their own time, so
  // that nothing is drawn between them.
  private staleCheck: ReturnType<typeof setTimeout> | null = null;

  constructor(private readonly notify: Notify) {}

  toggle(): void {
    if (this.store.get().following) this.stop();
    else this.start();
  }

  start(): void {
    if (this.store.get().following) return;
    if (!('geolocation' in navigator)) {
      this.notify('info', POSITION_MESSAGES.unavailablePlatform);
      return;
    }
    this.store.update((state) => ({ ...state, following: true, mapFollows: true }));
    this.tick();
    if (this.watch === null) this.watchPosition();
  }

  /** Following off: the map is left alone; the boat and its trail stay while fixes come. */
  stop(): void {
    this.store.update((state) => ({ ...state, following: false }));
    if (!this.receiverHasFix()) this.clearWatch();
  }

  /** The page goes away: every watch and timer ends. */
  dispose(): void {
    this.stop();
    this.clearWatch();
    if (this.staleCheck !== null) clearTimeout(this.staleCheck);
    this.staleCheck = null;
  }

  /** The program's latest word on gpsd: a fix there is watched whether or not the map follows. */
  receiverReported(receiver: ReceiverReport): void {
    const known = this.store.get().receiver;
    if (known !== null && known.state === receiver.state && known.devices === receiver.devices) return;
    this.store.update((state) => ({ ...state, receiver }));
    if (receiver.state === 'fix' && this.watch === null && 'geolocation' in navigator) {
      this.cancelRewatch();
      this.watchPosition();
    }
  }

  /** The user moved the map by hand: it stops following until asked again. */
  released(): void {
    if (this.store.get().mapFollows) this.store.update((state) => ({ ...state, mapFollows: false }));
  }

  followAgain(): void {
    this.store.update((state) => ({ ...state, mapFollows: true }));
  }

  /** One geolocation answer; also the benchmark's way in. */
  receive(position: GeolocationPosition, now = Date.now()): void {
    const fix = acceptFix(position, now);
    if (fix === null) return;
    const boat: FollowedBoat = {
      lat: fix.lat,
      lng: fix.lng,
      accuracy: fix.accuracy,
      measuredAt: fix.timestamp,
      receivedAt: now,
      motion: motionOf(position.coords.speed, position.coords.heading),
    };
    this.trail.add(fix.lat, fix.lng, now);
    this.store.update((state) => ({ ...state, boat, now }));
    this.scheduleTick(STALE_AFTER_MS);
  }

  /** Moves the clock on; while following a stale fix, again each second so that its age reads true. */
  private readonly tick = (): void => {
    const now = Date.now();
    this.store.update((state) => ({ ...state, now }));
    const { following, boat } = this.store.get();
    if (boat === null) return;
    const sinceFix = now - boat.receivedAt;
    if (sinceFix < STALE_AFTER_MS) this.scheduleTick(STALE_AFTER_MS - sinceFix);
    else if (following) this.scheduleTick(STALE_TICK_MS);
  };

  private scheduleTick(delay: number): void {
    if (this.staleCheck !== null) clearTimeout(this.staleCheck);
    this.staleCheck = setTimeout(this.tick, delay);
  }

  private receiverHasFix(): boolean {
    return this.store.get().receiver?.state === 'fix';
  }

  private watchPosition(): void {
    this.watch = navigator.geolocation.watchPosition(
      (position) => this.receive(position),
      (failure) => {
        const following = this.store.get().following;
        this.clearWatch();
        if (failure.code === PERMISSION_DENIED) {
          if (following) {
            this.notify('info', POSITION_MESSAGES.refused);
            this.stop();
          }
          return;
        }
        // The source may have changed (the receiver came back, or went away): ask anew, so that
        // the program can choose again which source answers.
        this.rewatch = setTimeout(() => {
          this.rewatch = null;
          if (this.watch === null && (this.store.get().following || this.receiverHasFix())) this.watchPosition();
        }, REWATCH_DELAY_MS);
      },
      WATCH,
    );
  }

  private cancelRewatch(): void {
    if (this.rewatch !== null) clearTimeout(this.rewatch);
    this.rewatch = null;
  }

  private clearWatch(): void {
    if (this.watch !== null) navigator.geolocation.clearWatch(this.watch);
    this.watch = null;
    this.cancelRewatch();
  }
}
