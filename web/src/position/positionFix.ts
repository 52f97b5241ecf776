// The device position the workspace shows: only a fresh, plausible fix, kept for 60 s.

/** A measured device position that the workspace accepted. */
export interface PositionFix {
  readonly lat: number;
  readonly lng: number;
  /** Metres. */
  readonly accuracy: number;
  /** Milliseconds since 1970-01-01 UTC. */
  readonly timestamp: number;
}

export const FIX_LIFETIME_MS = 60_000;
const LARGEST_CLOCK_LEAD_MS = 5_000;

export interface MeasuredPosition {
  readonly coords: { readonly latitude: number; readonly longitude: number; readonly accuracy: number };
  readonly timestamp: number;
}

/** The fix of a geolocation answer, or null when it is stale, from the future or implausible. */
export function acceptFix(answer: MeasuredPosition, now: number): PositionFix | null {
  const { latitude, longitude, accuracy } = answer.coords;
  const { timestamp } = answer;
  const finite = [latitude, longitude, accuracy, timestamp].every(Number.isFinite);
  if (!finite || accuracy <= 0 || Math.abs(latitude) > 90 || Math.abs(longitude) > 180) return null;
  if (now - timestamp > FIX_LIFETIME_MS || timestamp - now > LARGEST_CLOCK_LEAD_MS) return null;
  return { lat: latitude, lng: longitude, accuracy, timestamp };
}

/** Milliseconds until the fix must be dropped; 0 when it is already too old. */
export function remainingFixLife(fix: PositionFix, now: number): number {
  return Math.max(0, fix.timestamp + FIX_LIFETIME_MS - now);
}

/** Who measured a position: the boat's GPS receiver through gpsd, or the desktop's location service. */
export type PositionSource = 'receiver' | 'desktop';

export function fixMeasuredNotice(fix: PositionFix, source: PositionSource): string {
  const accuracy = `±${Math.round(fix.accuracy)} m`;
  return source === 'receiver'
    ? `Enhetens posisjon er målt av GPS-mottakeren (via gpsd), med oppgitt nøyaktighet ${accuracy}.`
    : `Enhetens posisjon er målt av skrivebordets posisjonstjeneste, med oppgitt nøyaktighet ${accuracy}. Den kan være omtrentlig og erstatter ikke en GPS-mottaker.`;
}
