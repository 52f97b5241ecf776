import { afterEach, describe, expect, it, vi } from 'vitest';
import { CommandError, failureText, invoke, isDesktopHost, type DesktopCommand } from './desktop';

function installHost(marker: unknown, hostInvoke?: unknown): void {
  window.__SKARVEL_DESKTOP__ = marker;
  window.__SKARVEL_INVOKE__ = hostInvoke;
}

afterEach(() => {
  delete window.__SKARVEL_DESKTOP__;
  delete window.__SKARVEL_INVOKE__;
});

describe('isDesktopHost', () => {
  it.each([
    [true, true],
    ['true', false],
    [1, false],
    [{}, false],
    [undefined, false],
  ])('marker %j means inside the host: %s', (marker, expected) => {
    installHost(marker);
    expect(isDesktopHost()).toBe(expected);
  });

  it('reads the marker on every call', () => {
    expect(isDesktopHost()).toBe(false);
    installHost(true);
    expect(isDesktopHost()).toBe(true);
  });
});

describe('invoke', () => {
  it('passes the command and its arguments to the host and resolves with its checked answer', async () => {
    const hostInvoke = vi.fn().mockResolvedValue({ mime: 'image/png', base64: 'iVBO' });
    installHost(true, hostInvoke);

    await expect(invoke('read_tile', { packId: 'a', z: 3, x: 4, y: 5 })).resolves.toEqual({
      kind: 'image',
      source: 'data:image/png;base64,iVBO',
    });
    expect(hostInvoke).toHaveBeenCalledExactlyOnceWith('read_tile', { packId: 'a', z: 3, x: 4, y: 5 });
  });

  it('sends an empty argument object when the command takes none', async () => {
    const hostInvoke = vi.fn().mockResolvedValue(null);
    installHost(true, hostInvoke);

    await expect(invoke('import_pack')).resolves.toBeNull();
    expect(hostInvoke).toHaveBeenCalledWith('import_pack', {});
  });

  it.each<[string, DesktopCommand, unknown]>([
    ['a status outside the known modes', 'launcher_status', { mode: 'paused', reason: null }],
    ['a pack list that is no list', 'list_packs', {}],
    ['a pack record without its fields', 'import_pack', { id: 'x' }],
    ['a save answer that is no boolean', 'save_gpx', 'ja'],
  ])('rejects %s, without a program message', async (_case, command, answer) => {
    installHost(true, vi.fn().mockResolvedValue(answer));
    const call = invoke as (command: DesktopCommand, args?: object) => Promise<unknown>;
    const failure = await call(command, { name: 'a.gpx', content: '' }).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(Error);
    expect(failureText(failure, 'Reserve')).toBe('Reserve');
  });

  it('rejects with the program message when the command fails', async () => {
    installHost(true, vi.fn().mockRejectedValue('Vent litt og prøv igjen.'));

    const failure = await invoke('open_online').catch((error: unknown) => error);

    expect(failure).toBeInstanceOf(CommandError);
    expect(failure).toMatchObject({ command: 'open_online', hostMessage: 'Vent litt og prøv igjen.' });
    expect(failureText(failure, 'Reserve')).toBe('Vent litt og prøv igjen.');
  });

  it.each([
    ['an Error object', () => Promise.reject(new Error('refused by host'))],
    ['a blank string', () => Promise.reject('  ')],
    ['a synchronous throw', () => {
      throw new TypeError('not a function');
    }],
  ])('rejects without a program message when the host fails with %s', async (_, hostInvoke) => {
    installHost(true, hostInvoke);

    const failure = await invoke('list_packs').catch((error: unknown) => error);

    expect(failure).toMatchObject({ command: 'list_packs', hostMessage: null });
    expect(failureText(failure, 'Kartpakkene kunne ikke leses.')).toBe('Kartpakkene kunne ikke leses.');
  });

  it.each([
    ['no marker', undefined, vi.fn()],
    ['a marker but no invocation', true, undefined],
    ['an invocation but a marker that is not true', 'yes', vi.fn()],
  ])('never reaches native code with %s', async (_, marker, hostInvoke) => {
    installHost(marker, hostInvoke);

    await expect(invoke('launcher_status')).rejects.toMatchObject({ hostMessage: null });
    if (hostInvoke !== undefined) expect(hostInvoke).not.toHaveBeenCalled();
  });
});
