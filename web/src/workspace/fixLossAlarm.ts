// Losing the fix while following the boat: a notice at once and a tone every few seconds, until
// the fix is good again, following stops, or the user acknowledges the alarm.

import { GPS_STATUS_TEXT, gpsStatusOf, type GpsStatus } from '../position/gpsStatus';
import type { Notice } from '../notice/notice';
import type { FollowState } from './boatFollow';
import type { Store } from './store';

const TONE_EVERY_MS = 4_000;
const TONE_HZ = 880;
const TONE_SECONDS = 0.35;
export const ALARM_ACKNOWLEDGE_LABEL = 'Slå av alarmen';

export function fixLostText(status: GpsStatus): string {
  return `GPS-posisjonen er borte: ${GPS_STATUS_TEXT[status]}. Kartet viser siste kjente posisjon.`;
}

/** One short tone; a page without sound stays silent. */
export function playTone(): void {
  try {
    const context = new AudioContext();
    const oscillator = context.createOscillator();
    const gain = context.createGain();
    oscillator.frequency.value = TONE_HZ;
    gain.gain.value = 0.2;
    oscillator.connect(gain).connect(context.destination);
    oscillator.onended = () => void context.close();
    oscillator.start();
    oscillator.stop(context.currentTime + TONE_SECONDS);
  } catch {
    // No audio output: the notice alone carries the alarm.
  }
}

export class FixLossAlarm {
  private wasGood = false;
  private alarm: Notice | null = null;
  private tones: ReturnType<typeof setInterval> | null = null;
  private unsubscribe: (() => void) | null = null;

  constructor(
    private readonly follow: Store<FollowState>,
    private readonly notice: Store<Notice | null>,
    private readonly tone: () => void = playTone,
  ) {}

  start(): void {
    if (this.unsubscribe !== null) return;
    const onFollow = this.follow.subscribe(this.check);
    // The user closing the alarm's notice acknowledges it too.
    const onNotice = this.notice.subscribe(() => {
      if (this.alarm !== null && this.notice.get() === null) this.acknowledge();
    });
    this.unsubscribe = () => {
      onFollow();
      onNotice();
    };
    this.check();
  }

  stop(): void {
    this.unsubscribe?.();
    this.unsubscribe = null;
    this.end();
  }

  private readonly check = (): void => {
    const state = this.follow.get();
    const status = gpsStatusOf(state.receiver, state.boat, state.now);
    const good = status === 'good';
    if (!state.following || good) {
      if (this.alarm !== null && this.notice.get() === this.alarm) this.notice.set(null);
      this.end();
    } else if (this.wasGood && this.alarm === null && this.tones === null) {
      this.raise(status);
    }
    // Following starts afresh: only a fix lost while following counts.
    this.wasGood = state.following && good;
  };

  private raise(status: GpsStatus): void {
    const alarm: Notice = { kind: 'error', text: fixLostText(status), action: { label: ALARM_ACKNOWLEDGE_LABEL, run: () => this.acknowledge() } };
    this.alarm = alarm;
    this.notice.set(alarm);
    this.tone();
    this.tones = setInterval(this.tone, TONE_EVERY_MS);
  }

  private acknowledge(): void {
    if (this.alarm !== null && this.notice.get() === this.alarm) this.notice.set(null);
    this.end();
  }

  private end(): void {
    this.alarm = null;
    if (this.tones !== null) clearInterval(this.tones);
    this.tones = null;
  }
}
