// How old the followed boat's position is, and when it counts as lost.

/** Without a new fix for this long the boat marker greys out. */
export const STALE_AFTER_MS = 10_000;

export interface FixAge {
  readonly stale: boolean;
  readonly text: string;
}

function elapsed(ms: number): string {
  const seconds = Math.floor(Math.max(0, ms) / 1000);
  if (seconds < 60) return `${seconds} s`;
  const minutes = Math.floor(seconds / 60);
  return minutes < 60 ? `${minutes} min` : 'over en time';
}

/**
 * `measuredAt` is the fix's own time, `receivedAt` when the page got it (the page's clock: a
 * receiver's clock may be off), `now` the page's clock.
 */
export function fixAge(measuredAt: number, receivedAt: number, now: number): FixAge {
  const silence = now - receivedAt;
  if (silence >= STALE_AFTER_MS) return { stale: true, text: `Ingen ny posisjon på ${elapsed(silence)}` };
  return { stale: false, text: `Posisjon målt for ${elapsed(now - measuredAt)} siden` };
}
