import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { LauncherStatus } from '../launcherStatus';
import { StatusPoll } from './statusPoll';

/** A poll against a launcher that answers from `answers` in turn (the last one repeats). */
function pollAgainst(answers: (LauncherStatus | Error)[], hidden = { value: false }) {
  const shown: LauncherStatus[] = [];
  let index = 0;
  const fetchStatus = vi.fn(() => {
    const answer = answers[Math.min(index, answers.length - 1)] as LauncherStatus | Error;
    index += 1;
    return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer);
  });
  const poll = new StatusPoll({
    fetchStatus,
    onStatus: (status) => shown.push(status),
    isHidden: () => hidden.value,
    now: () => Date.now(),
  });
  return { poll, shown, fetchStatus };
}

const loading: LauncherStatus = { mode: 'loading', reason: 'startup' };
const online: LauncherStatus = { mode: 'online', reason: null };

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('StatusPoll', () => {
  it('asks every second while busy and stops at the first other mode', async () => {
    const { poll, shown, fetchStatus } = pollAgainst([loading, loading, online]);

    poll.query();
    await vi.advanceTimersByTimeAsync(5000);

    expect(fetchStatus).toHaveBeenCalledTimes(3);
    expect(shown).toEqual([loading, loading, online]);
  });

  it('falls back to "load_failed" after more than 25 s of busy answers and stops', async () => {
    const { poll, shown, fetchStatus } = pollAgainst([loading]);

    poll.query();
    await vi.advanceTimersByTimeAsync(25000);
    expect(shown.at(-1)).toEqual(loading);
    await vi.advanceTimersByTimeAsync(1000);
    expect(shown.at(-1)).toEqual({ mode: 'offline', reason: 'load_failed' });

    const calls = fetchStatus.mock.calls.length;
    expect(calls).toBe(27);
    await vi.advanceTimersByTimeAsync(10000);
    expect(fetchStatus).toHaveBeenCalledTimes(calls);
  });

  it('keeps the remembered time: a later busy answer fails again at once', async () => {
    const { poll, shown } = pollAgainst([loading]);
    poll.query();
    await vi.advanceTimersByTimeAsync(27000);

    poll.query();
    await vi.advanceTimersByTimeAsync(0);

    expect(shown.slice(-2)).toEqual([
      { mode: 'offline', reason: 'load_failed' },
      { mode: 'offline', reason: 'load_failed' },
    ]);
  });

  it('forgets the remembered time after an answer of another mode', async () => {
    const { poll, shown } = pollAgainst([loading, ...Array(20).fill(loading), online, loading]);
    poll.query();
    await vi.advanceTimersByTimeAsync(22000);
    expect(shown.at(-1)).toEqual(online);

    await vi.advanceTimersByTimeAsync(20000);
    poll.query();
    await vi.advanceTimersByTimeAsync(0);

    expect(shown.at(-1)).toEqual(loading);
  });

  it.each([
    ['a failed call', new Error('Kartstatus kunne ikke leses.')],
    ['a refused answer', new Error('Ugyldig oppstartsstatus.')],
  ])('shows offline without a reason after %s and schedules nothing', async (_, failure) => {
    const { poll, shown, fetchStatus } = pollAgainst([loading, failure, loading]);
    poll.query();
    await vi.advanceTimersByTimeAsync(10000);

    expect(shown).toEqual([loading, { mode: 'offline', reason: null }]);
    expect(fetchStatus).toHaveBeenCalledTimes(2);
  });

  it('skips a query while one is pending or while the document is hidden', async () => {
    const hidden = { value: true };
    const { poll, fetchStatus } = pollAgainst([online], hidden);
    poll.query();
    expect(fetchStatus).not.toHaveBeenCalled();

    hidden.value = false;
    poll.query();
    poll.query();
    expect(fetchStatus).toHaveBeenCalledTimes(1);
  });

  it('a query now cancels the scheduled one', async () => {
    const { poll, fetchStatus } = pollAgainst([loading]);
    poll.query();
    await vi.advanceTimersByTimeAsync(500);
    poll.query();
    await vi.advanceTimersByTimeAsync(600);

    expect(fetchStatus).toHaveBeenCalledTimes(2);
  });

  it('ignores late answers and schedules nothing once stopped', async () => {
    const { poll, shown, fetchStatus } = pollAgainst([loading]);
    poll.query();
    poll.stop();
    await vi.advanceTimersByTimeAsync(5000);

    expect(shown).toEqual([]);
    expect(fetchStatus).toHaveBeenCalledTimes(1);
    poll.query();
    expect(fetchStatus).toHaveBeenCalledTimes(1);
  });
});
