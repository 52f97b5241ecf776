// The boat's way over the last hour, in memory only: a fixed ring of coordinates, so that a full
// hour of fixes at ten a second costs no allocation per fix.

export const TRAIL_SPAN_MS = 3_600_000;
/** An hour of fixes at ten a second. */
export const TRAIL_CAPACITY = 36_000;
/** Fixes further apart than this are not joined: the boat's way between them is not known. */
export const TRAIL_BREAK_MS = 60_000;

export interface TrailPoint {
  readonly lat: number;
  readonly lng: number;
}

/**
 * Points carry sequence numbers that grow by one per point and never repeat, so that a drawing of
 * the trail can keep what it already drew and add only the new points.
 */
export class BoatTrail {
  private readonly lat: Float64Array;
  private readonly lng: Float64Array;
  private readonly time: Float64Array;
  private first = 0;
  private next = 0;

  constructor(
    readonly capacity = TRAIL_CAPACITY,
    private readonly spanMs = TRAIL_SPAN_MS,
  ) {
    this.lat = new Float64Array(capacity);
    this.lng = new Float64Array(capacity);
    this.time = new Float64Array(capacity);
  }

  /** Sequence number of the oldest point kept. */
  get firstSequence(): number {
    return this.first;
  }

  /** Sequence number the next point will get; equal to firstSequence when the trail is empty. */
  get endSequence(): number {
    return this.next;
  }

  get length(): number {
    return this.next - this.first;
  }

  /** Adds a point received at `time` (ms) and drops the points older than the span before it. */
  add(lat: number, lng: number, time: number): void {
    if (this.length === this.capacity) this.first += 1;
    const slot = this.next % this.capacity;
    this.lat[slot] = lat;
    this.lng[slot] = lng;
    this.time[slot] = time;
    this.next += 1;
    this.dropOlderThan(time - this.spanMs);
  }

  /** Drops the points received before `time`. */
  dropOlderThan(time: number): void {
    while (this.first < this.next && (this.time[this.first % this.capacity] ?? time) < time) this.first += 1;
  }

  /** The point of a kept sequence number. */
  at(sequence: number): TrailPoint {
    if (sequence < this.first || sequence >= this.next) throw new RangeError(`no trail point ${sequence}`);
    const slot = sequence % this.capacity;
    return { lat: this.lat[slot] ?? Number.NaN, lng: this.lng[slot] ?? Number.NaN };
  }

  /** Whether the line breaks before a kept point: its fix came over a minute after the one before. */
  breaksBefore(sequence: number): boolean {
    if (sequence <= this.first || sequence >= this.next) return false;
    const time = (at: number) => this.time[at % this.capacity] ?? Number.NaN;
    return time(sequence) - time(sequence - 1) > TRAIL_BREAK_MS;
  }

  /** The kept points from `from` (clamped to the oldest kept) to the newest, oldest first. */
  slice(from = this.first, to = this.next): TrailPoint[] {
    const points: TrailPoint[] = [];
    for (let sequence = Math.max(from, this.first); sequence < Math.min(to, this.next); sequence += 1)
      points.push(this.at(sequence));
    return points;
  }

  clear(): void {
    this.first = this.next;
  }
}
