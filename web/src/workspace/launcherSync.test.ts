import { afterEach, describe, expect, it, vi } from 'vitest';
import { LauncherSync, SIGN_IN_NEEDS_NETWORK } from './launcherSync';

type Answer = { resolve: (value: unknown) => void };

/** A host whose answers the test gives one by one; `calls` lists the commands in order. */
function installHost() {
  const pending: Record<string, Answer[]> = {};
  const calls: string[] = [];
  window.__SKARVEL_DESKTOP__ = true;
  window.__SKARVEL_INVOKE__ = (command: string) => {
    calls.push(command);
    return new Promise((resolve) => (pending[command] ??= []).push({ resolve }));
  };
  const answer = async (command: string, value: unknown) => {
    pending[command]!.shift()!.resolve(value);
    // The answer passes through a few promise steps (the call, its check, the poll) before it lands.
    for (let step = 0; step < 10; step += 1) await Promise.resolve();
  };
  return { calls, answer };
}

afterEach(() => {
  delete window.__SKARVEL_DESKTOP__;
  delete window.__SKARVEL_INVOKE__;
});

describe('LauncherSync', () => {
  it('keeps "starting, manual" when a status answer already on its way arrives after the online button', async () => {
    const host = installHost();
    const sync = new LauncherSync(true, () => {});
    sync.start(new Promise(() => {}));
    sync.returnOnline();
    expect(sync.status.get()).toEqual({ mode: 'starting', reason: 'manual' });

    await host.answer('launcher_status', { mode: 'offline', reason: 'manual' });
    expect(sync.status.get()).toEqual({ mode: 'starting', reason: 'manual' });

    await host.answer('open_online', null);
    await host.answer('launcher_status', { mode: 'online', reason: null });
    expect(sync.status.get()).toEqual({ mode: 'online', reason: null });
    sync.stop();
  });

  it('asks for the snapshot only after the first pack refresh, even when the window comes back before', async () => {
    const host = installHost();
    let listed: () => void = () => {};
    const sync = new LauncherSync(true, () => {});
    sync.start(new Promise<void>((resolve) => (listed = resolve)));
    sync.comeBack();
    for (let step = 0; step < 10; step += 1) await Promise.resolve();
    expect(host.calls).not.toContain('get_offline_snapshot');

    listed();
    await vi.waitFor(() => expect(host.calls).toContain('get_offline_snapshot'));
    sync.stop();
  });

  it('keeps the same status object while a busy launcher repeats itself, so nothing redraws', async () => {
    vi.useFakeTimers();
    try {
      const host = installHost();
      const sync = new LauncherSync(true, () => {});
      sync.start(new Promise(() => {}));
      await host.answer('launcher_status', { mode: 'loading', reason: null });
      const first = sync.status.get();
      await vi.advanceTimersByTimeAsync(1000);
      await host.answer('launcher_status', { mode: 'loading', reason: null });
      expect(sync.status.get()).toBe(first);
      sync.stop();
    } finally {
      vi.useRealTimers();
    }
  });

  it('tells once that sign-in needs the network while a sign-in link waits offline', async () => {
    vi.useFakeTimers();
    try {
      const host = installHost();
      const notify = vi.fn();
      const sync = new LauncherSync(true, notify);
      sync.start(new Promise(() => {}));
      await host.answer('launcher_status', { mode: 'loading', reason: null });
      await vi.advanceTimersByTimeAsync(1000);
      await host.answer('launcher_status', { mode: 'offline', reason: 'load_failed', signInWaiting: true });
      expect(sync.status.get()).toEqual({ mode: 'offline', reason: 'load_failed', signInWaiting: true });
      expect(notify).toHaveBeenCalledExactlyOnceWith('info', SIGN_IN_NEEDS_NETWORK);

      sync.comeBack();
      await host.answer('launcher_status', { mode: 'offline', reason: 'load_failed', signInWaiting: true });
      sync.comeBack();
      await host.answer('launcher_status', { mode: 'offline', reason: 'load_failed', signInWaiting: 'ja' });
      expect(sync.status.get()).toEqual({ mode: 'offline', reason: 'load_failed' });
      expect(notify).toHaveBeenCalledOnce();
      sync.stop();
    } finally {
      vi.useRealTimers();
    }
  });
});
