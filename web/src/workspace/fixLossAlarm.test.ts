import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Notice } from '../notice/notice';
import type { ReceiverReport } from '../position/gpsStatus';
import type { FollowState } from './boatFollow';
import { ALARM_ACKNOWLEDGE_LABEL, FixLossAlarm, fixLostText } from './fixLossAlarm';
import { Store } from './store';

const NOW = 1_800_000_000_000;
const FIX: ReceiverReport = { state: 'fix', devices: 1 };
const boat = { lat: 59.9, lng: 10.7, accuracy: 5, measuredAt: NOW, receivedAt: NOW, motion: { knots: 5, course: 190 } };

describe('the alarm when the fix is lost while following', () => {
  let follow: Store<FollowState>;
  let notice: Store<Notice | null>;
  let tone: ReturnType<typeof vi.fn>;
  let alarm: FixLossAlarm;

  beforeEach(() => {
    vi.useFakeTimers();
    follow = new Store<FollowState>({ following: true, boat, mapFollows: true, now: NOW, receiver: FIX });
    notice = new Store<Notice | null>(null);
    tone = vi.fn();
    alarm = new FixLossAlarm(follow, notice, tone);
    alarm.start();
  });
  afterEach(() => {
    alarm.stop();
    vi.useRealTimers();
  });

  const report = (receiver: ReceiverReport) => follow.update((state) => ({ ...state, receiver }));

  it('sounds at once and every few seconds until the fix returns, then clears its notice', () => {
    expect(notice.get()).toBeNull();
    report({ state: 'no_fix', devices: 1 });
    expect(notice.get()).toMatchObject({ kind: 'error', text: fixLostText('no_fix') });
    expect(tone).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(8_000);
    expect(tone).toHaveBeenCalledTimes(3);
    report(FIX);
    expect(notice.get()).toBeNull();
    vi.advanceTimersByTime(8_000);
    expect(tone).toHaveBeenCalledTimes(3);
  });

  it.each([
    ['gpsd gone', (s: FollowState) => ({ ...s, receiver: { state: 'no_gpsd', devices: 0 } as const })],
    ['the receiver unplugged', (s: FollowState) => ({ ...s, receiver: { state: 'no_receiver', devices: 0 } as const })],
    ['ten seconds without a fix', (s: FollowState) => ({ ...s, now: NOW + 10_000 })],
  ])('counts %s as a lost fix', (_case, change) => {
    follow.update(change);
    expect(notice.get()?.kind).toBe('error');
    expect(tone).toHaveBeenCalledTimes(1);
  });

  it('falls silent when acknowledged, by its button or by closing the notice, and sounds for the next loss', () => {
    report({ state: 'no_fix', devices: 1 });
    const shown = notice.get()!;
    expect(shown.action?.label).toBe(ALARM_ACKNOWLEDGE_LABEL);
    shown.action!.run();
    expect(notice.get()).toBeNull();
    vi.advanceTimersByTime(10_000);
    expect(tone).toHaveBeenCalledTimes(1);

    report(FIX);
    report({ state: 'no_gpsd', devices: 0 });
    expect(tone).toHaveBeenCalledTimes(2);
    notice.set(null);
    vi.advanceTimersByTime(10_000);
    expect(tone).toHaveBeenCalledTimes(2);
  });

  it('stays silent when not following, and when following starts without a fix', () => {
    follow.update((state) => ({ ...state, following: false }));
    report({ state: 'no_fix', devices: 1 });
    follow.update((state) => ({ ...state, following: true }));
    expect(tone).not.toHaveBeenCalled();
    expect(notice.get()).toBeNull();
  });

  it('ends with following, and leaves another notice shown in its place alone', () => {
    report({ state: 'no_fix', devices: 1 });
    notice.set({ kind: 'success', text: 'Posisjonen er kopiert.' });
    vi.advanceTimersByTime(4_000);
    expect(tone).toHaveBeenCalledTimes(2);
    follow.update((state) => ({ ...state, following: false }));
    vi.advanceTimersByTime(8_000);
    expect(tone).toHaveBeenCalledTimes(2);
    expect(notice.get()?.kind).toBe('success');
  });
});
