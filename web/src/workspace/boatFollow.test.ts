import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { POSITION_MESSAGES } from './devicePosition';
import { BoatFollow } from './boatFollow';

type Success = (position: GeolocationPosition) => void;
type Failure = (error: GeolocationPositionError) => void;

function answer(lat: number, timestamp: number, speed: number | null = 3, heading: number | null = 193): GeolocationPosition {
  return { coords: { latitude: lat, longitude: 10.72, accuracy: 17, speed, heading }, timestamp } as unknown as GeolocationPosition;
}

describe('following the boat', () => {
  let watches: { success: Success; failure: Failure }[];
  let cleared: number[];
  const notify = vi.fn();

  beforeEach(() => {
    vi.useFakeTimers();
    watches = [];
    cleared = [];
    notify.mockReset();
    vi.stubGlobal('navigator', {
      geolocation: {
        watchPosition: (success: Success, failure: Failure) => watches.push({ success, failure }) - 1,
        clearWatch: (id: number) => cleared.push(id),
      },
    });
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it('keeps the fresh fixes with their motion and trail, and keeps both when following stops', () => {
    const follow = new BoatFollow(notify);
    follow.toggle();
    expect(follow.store.get().following).toBe(true);
    const now = Date.now();
    watches[0]!.success(answer(59.909, now - 500));
    watches[0]!.success(answer(59.908, now - 61_000));
    watches[0]!.success(answer(59.907, now - 200, 0.1, 10));
    const boat = follow.store.get().boat!;
    expect(boat.lat).toBe(59.907);
    expect(boat.motion).toEqual({ knots: expect.closeTo(0.19, 2), course: null });
    expect(follow.trail.slice().map((point) => point.lat)).toEqual([59.909, 59.907]);

    // Without gpsd's word on a fix, following off also ends the watch; the boat and trail stay.
    follow.toggle();
    expect(cleared).toEqual([0]);
    expect(follow.store.get()).toMatchObject({ following: false, boat: { lat: 59.907 } });
    expect(follow.trail.length).toBe(2);
    follow.toggle();
    watches[1]!.success(answer(59.906, Date.now()));
    expect(follow.trail.length).toBe(3);
  });

  it('watches gpsd\'s fixes without following, and keeps watching them when following stops', () => {
    const follow = new BoatFollow(notify);
    follow.receiverReported({ state: 'no_fix', devices: 1 });
    expect(watches).toHaveLength(0);
    follow.receiverReported({ state: 'fix', devices: 1 });
    expect(watches).toHaveLength(1);
    watches[0]!.success(answer(59.909, Date.now()));
    expect(follow.store.get()).toMatchObject({ following: false, boat: { lat: 59.909 } });

    // Following uses the watch there is; stopping leaves it, since gpsd still has a fix.
    follow.start();
    follow.receiverReported({ state: 'fix', devices: 1 });
    expect(watches).toHaveLength(1);
    follow.stop();
    expect(cleared).toEqual([]);

    // The fix lost: WebKit fails the watch, which is asked again only once gpsd has a fix again.
    follow.receiverReported({ state: 'no_fix', devices: 1 });
    watches[0]!.failure({ code: 2 } as GeolocationPositionError);
    vi.advanceTimersByTime(5_000);
    expect(watches).toHaveLength(1);
    follow.receiverReported({ state: 'fix', devices: 1 });
    expect(watches).toHaveLength(2);
    follow.dispose();
    expect(cleared).toEqual([0, 1]);
  });

  it('marks the fix stale ten seconds after the last one, also without following', () => {
    const follow = new BoatFollow(notify);
    follow.receiverReported({ state: 'fix', devices: 1 });
    watches[0]!.success(answer(59.909, Date.now()));
    const received = follow.store.get().now;
    vi.advanceTimersByTime(10_000);
    expect(follow.store.get().now - received).toBeGreaterThanOrEqual(10_000);
  });

  it('asks again after a failure, and stops with the refusal text when permission is refused', () => {
    const follow = new BoatFollow(notify);
    follow.start();
    watches[0]!.failure({ code: 2 } as GeolocationPositionError);
    expect(cleared).toEqual([0]);
    vi.advanceTimersByTime(5_000);
    expect(watches).toHaveLength(2);
    watches[1]!.failure({ code: 1 } as GeolocationPositionError);
    expect(notify).toHaveBeenCalledWith('info', POSITION_MESSAGES.refused);
    expect(follow.store.get().following).toBe(false);
    vi.advanceTimersByTime(10_000);
    expect(watches).toHaveLength(2);
  });

  it('lets the map go when the user pans and follows again on request', () => {
    const follow = new BoatFollow(notify);
    follow.start();
    follow.released();
    expect(follow.store.get().mapFollows).toBe(false);
    follow.followAgain();
    expect(follow.store.get().mapFollows).toBe(true);
    follow.released();
    follow.stop();
    follow.start();
    expect(follow.store.get().mapFollows).toBe(true);
  });
});
