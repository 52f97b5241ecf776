// "Følg båten": watches the position while the user asks for it, keeps the hour's trail in
// memory, and says how old the last fix is. Nothing of it is stored.

import type { Notify } from '../notice/notice';
import { BoatTrail } from '../position/boatTrail';
import { motionOf, type BoatMotion } from '../position/boatMotion';
import { acceptFix } from '../position/positionFix';
import { POSITION_MESSAGES } from './devicePosition';
import { Store } from './store';

const PERMISSION_DENIED = 1;
const WATCH = { enableHighAccuracy: true, maximumAge: 0 } as const;
/** After a failed watch the position is asked for again this much later. */
const REWATCH_DELAY_MS = 5_000;
const TICK_MS = 1_000;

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
  /** The page's clock at the last tick, for the fix's age. */
  readonly now: number;
}

export class BoatFollow {
  readonly store = new Store<FollowState>({ following: false, boat: null, mapFollows: true, now: Date.now() });
  readonly trail = new BoatTrail();
  private watch: number | null = null;
  private ticker: ReturnType<typeof setInterval> | null = null;
  private rewatch: ReturnType<typeof setTimeout> | null = null;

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
    this.store.update((state) => ({ ...state, following: true, mapFollows: true, now: Date.now() }));
    this.ticker = setInterval(() => this.store.update((state) => ({ ...state, now: Date.now() })), TICK_MS);
    this.watchPosition();
  }

  stop(): void {
    this.clearWatch();
    if (this.ticker !== null) clearInterval(this.ticker);
    this.ticker = null;
    this.trail.clear();
    this.store.update((state) => ({ ...state, following: false, boat: null }));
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
  }

  private watchPosition(): void {
    this.watch = navigator.geolocation.watchPosition(
      (position) => this.receive(position),
      (failure) => {
        if (failure.code === PERMISSION_DENIED) {
          this.notify('info', POSITION_MESSAGES.refused);
          this.stop();
          return;
        }
        // The source may have changed (the receiver came back, or went away): ask anew, so that
        // the program can choose again which source answers.
        this.clearWatch();
        this.rewatch = setTimeout(() => {
          this.rewatch = null;
          if (this.store.get().following) this.watchPosition();
        }, REWATCH_DELAY_MS);
      },
      WATCH,
    );
  }

  private clearWatch(): void {
    if (this.watch !== null) navigator.geolocation.clearWatch(this.watch);
    this.watch = null;
    if (this.rewatch !== null) clearTimeout(this.rewatch);
    this.rewatch = null;
  }
}
