import { describe, expect, it, vi } from 'vitest';
import type { OfflineSnapshot } from '../offlineSnapshot';
import { SnapshotRefresh } from './snapshotRefresh';

function refreshAgainst(answers: (OfflineSnapshot | null | Error)[]) {
  const held: (OfflineSnapshot | null)[] = [];
  const clock = { now: 0, hidden: false };
  let index = 0;
  const fetchSnapshot = vi.fn(() => {
    const answer = answers[Math.min(index, answers.length - 1)];
    index += 1;
    return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer ?? null);
  });
  const refresh = new SnapshotRefresh({
    fetchSnapshot,
    onSnapshot: (snapshot) => held.push(snapshot),
    isHidden: () => clock.hidden,
    now: () => clock.now,
  });
  const pass = async (at: number) => {
    clock.now = at;
    refresh.run();
    await Promise.resolve();
    await Promise.resolve();
  };
  return { refresh, held, clock, fetchSnapshot, pass };
}

const bergen: OfflineSnapshot = { viewport: { lat: 60.39, lng: 5.32, zoom: 9 } };
const florø: OfflineSnapshot = { viewport: { lat: 61.6, lng: 5.03, zoom: 10 } };

describe('SnapshotRefresh', () => {
  it('changes the held snapshot only when its JSON differs', async () => {
    const { held, pass } = refreshAgainst([bergen, { viewport: { ...bergen.viewport } }, florø, null]);

    await pass(0);
    await pass(300);
    await pass(600);
    await pass(900);

    expect(held).toEqual([bergen, florø, null]);
  });

  it('clears the held snapshot when the call fails', async () => {
    const { held, pass } = refreshAgainst([bergen, new Error('Siste kartvisning kunne ikke leses.')]);

    await pass(0);
    await pass(300);

    expect(held).toEqual([bergen, null]);
  });

  it('runs no pass within 250 ms of the last start, while hidden, or after stopping', async () => {
    const { refresh, clock, fetchSnapshot, pass } = refreshAgainst([bergen]);

    await pass(0);
    await pass(249);
    expect(fetchSnapshot).toHaveBeenCalledTimes(1);
    await pass(250);
    expect(fetchSnapshot).toHaveBeenCalledTimes(2);

    clock.hidden = true;
    await pass(1000);
    expect(fetchSnapshot).toHaveBeenCalledTimes(2);

    clock.hidden = false;
    refresh.stop();
    await pass(2000);
    expect(fetchSnapshot).toHaveBeenCalledTimes(2);
  });

  it('skips a pass while one is pending and drops answers after stopping', async () => {
    const { refresh, held, clock, fetchSnapshot } = refreshAgainst([bergen]);

    refresh.run();
    clock.now = 1000;
    refresh.run();
    refresh.stop();
    await Promise.resolve();
    await Promise.resolve();

    expect(fetchSnapshot).toHaveBeenCalledTimes(1);
    expect(held).toEqual([]);
  });
});
