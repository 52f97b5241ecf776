import { afterEach, expect, it, vi } from 'vitest';

afterEach(() => {
  delete window.__SKARVEL_DESKTOP__;
  delete window.__SKARVEL_INVOKE__;
  vi.useRealTimers();
  vi.resetModules();
});

async function freshAnnounce() {
  return (await import('./announceMapDrawn')).announceMapDrawn;
}

it('tells the program once, after the frame that draws the map', async () => {
  vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'setTimeout'] });
  const hostInvoke = vi.fn().mockResolvedValue(null);
  window.__SKARVEL_DESKTOP__ = true;
  window.__SKARVEL_INVOKE__ = hostInvoke;
  const announceMapDrawn = await freshAnnounce();

  announceMapDrawn();
  announceMapDrawn();
  expect(hostInvoke).not.toHaveBeenCalled();
  await vi.runAllTimersAsync();
  expect(hostInvoke).toHaveBeenCalledTimes(1);
  expect(hostInvoke).toHaveBeenCalledWith('offline_page_drawn', {});

  announceMapDrawn();
  await vi.runAllTimersAsync();
  expect(hostInvoke).toHaveBeenCalledTimes(1);
});

it('says nothing outside the program, and a refused call does not reach the page', async () => {
  vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'setTimeout'] });
  const announceMapDrawn = await freshAnnounce();
  announceMapDrawn();
  await vi.runAllTimersAsync();

  const hostInvoke = vi.fn().mockRejectedValue('nei');
  window.__SKARVEL_DESKTOP__ = true;
  window.__SKARVEL_INVOKE__ = hostInvoke;
  const again = await freshAnnounce();
  again();
  // A rejection left unhandled would fail the run.
  await vi.runAllTimersAsync();
  expect(hostInvoke).toHaveBeenCalledTimes(1);
});
