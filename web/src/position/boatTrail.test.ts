import { describe, expect, it } from 'vitest';
import { BoatTrail, TRAIL_CAPACITY, TRAIL_SPAN_MS } from './boatTrail';

describe('boat trail', () => {
  it('keeps an hour of fixes and drops older ones as new ones come', () => {
    const trail = new BoatTrail();
    const start = 1_800_000_000_000;
    for (let second = 0; second <= 3600; second += 1) trail.add(59 + second / 1e4, 10, start + second * 1000);
    expect(trail.length).toBe(3601);
    trail.add(60, 10, start + 3601 * 1000);
    expect(trail.length).toBe(3601);
    expect(trail.at(trail.firstSequence).lat).toBeCloseTo(59.0001);
    expect(trail.slice().at(-1)).toEqual({ lat: 60, lng: 10 });
  });

  it('holds ten fixes a second for the whole hour, then gives up the oldest', () => {
    const trail = new BoatTrail();
    for (let i = 0; i < TRAIL_CAPACITY + 5; i += 1) trail.add(i, 0, i * 100);
    expect(trail.length).toBe(TRAIL_CAPACITY);
    expect(trail.firstSequence).toBe(5);
    expect(trail.at(5).lat).toBe(5);
    expect(trail.at(TRAIL_CAPACITY + 4).lat).toBe(TRAIL_CAPACITY + 4);
    expect(() => trail.at(4)).toThrow(RangeError);
  });

  it('numbers points so a drawing can take only what is new, also after a silence empties it', () => {
    const trail = new BoatTrail(10, 5_000);
    trail.add(1, 1, 0);
    trail.add(2, 2, 1000);
    const drawn = trail.endSequence;
    trail.add(3, 3, 2000);
    expect(trail.slice(drawn)).toEqual([{ lat: 3, lng: 3 }]);
    trail.add(4, 4, 60_000);
    expect(trail.slice()).toEqual([{ lat: 4, lng: 4 }]);
    expect(trail.firstSequence).toBe(3);
    trail.dropOlderThan(60_000 + TRAIL_SPAN_MS);
    expect(trail.length).toBe(0);
    trail.add(5, 5, 70_000);
    trail.clear();
    expect(trail.slice()).toEqual([]);
  });
});
