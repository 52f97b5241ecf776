// The boat's GPS as the workspace tells it: what the program hears from gpsd, and how old the
// last fix the page got is.

import { fixAge } from './fixAge';

/** gpsd's side, as `gps_status` answers it. */
export type ReceiverState = 'no_gpsd' | 'no_receiver' | 'no_fix' | 'fix';

export interface ReceiverReport {
  readonly state: ReceiverState;
  /** Receivers gpsd reports. */
  readonly devices: number;
}

const RECEIVER_STATES: readonly string[] = ['no_gpsd', 'no_receiver', 'no_fix', 'fix'];
const MOST_DEVICES = 64;

/** The checked answer of `gps_status`; throws when it is not one. */
export function checkReceiverReport(answer: unknown): ReceiverReport {
  if (typeof answer !== 'object' || answer === null) throw new Error('gps_status answered no object');
  const { state, devices } = answer as Record<string, unknown>;
  if (typeof state !== 'string' || !RECEIVER_STATES.includes(state)) throw new Error('gps_status answered an unknown state');
  if (typeof devices !== 'number' || !Number.isInteger(devices) || devices < 0 || devices > MOST_DEVICES)
    throw new Error('gps_status answered an impossible number of receivers');
  return { state: state as ReceiverState, devices };
}

/**
 * "waiting": no fix has reached the page yet and the program says nothing against one coming
 * (a plain browser, the desktop's location service, or gpsd's first fix on its way).
 */
export type GpsStatus = 'no_gpsd' | 'no_receiver' | 'no_fix' | 'stale' | 'good' | 'waiting';

export interface FixTimes {
  /** The fix's own time, ms since 1970. */
  readonly measuredAt: number;
  /** When the page got it, by the page's clock. */
  readonly receivedAt: number;
}

/** The status now; `receiver` is null where the program tells nothing of gpsd. */
export function gpsStatusOf(receiver: ReceiverReport | null, fix: FixTimes | null, now: number): GpsStatus {
  if (receiver !== null && receiver.state !== 'fix') return receiver.state;
  if (fix === null) return 'waiting';
  return fixAge(fix.measuredAt, fix.receivedAt, now).stale ? 'stale' : 'good';
}

export const GPS_STATUS_TEXT: Readonly<Record<GpsStatus, string>> = {
  no_gpsd: 'Ingen kontakt med gpsd',
  no_receiver: 'gpsd svarer, men ingen GPS-mottaker er tilkoblet',
  no_fix: 'GPS-mottakeren har ingen posisjon',
  stale: 'GPS-posisjonen er over 10 s gammel',
  good: 'GPS-mottakeren gir posisjon',
  waiting: 'Venter på posisjon…',
};
