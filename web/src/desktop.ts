// The page's only way to native code. Inside the program's webview the host sets the marker
// global and provides the command invocation; in a plain browser neither exists, and each caller
// decides what replaces its command there.

declare global {
  interface Window {
    __SKARVEL_DESKTOP__?: unknown;
    __SKARVEL_INVOKE__?: unknown;
  }
}

export type DesktopCommand =
  | 'launcher_status'
  | 'startup_diagnostics'
  | 'get_offline_snapshot'
  | 'open_online'
  | 'list_packs'
  | 'import_pack'
  | 'import_progress'
  | 'remove_pack'
  | 'rename_pack'
  | 'read_tile'
  | 'save_gpx';

export type CommandArgs = Readonly<Record<string, string | number | boolean>>;

/**
 * A command that did not answer. `hostMessage` is the Norwegian message the program answered
 * with, to be shown unchanged; it is null when the call failed without one (no host, or the host
 * refused the call itself), and the caller shows its own fixed text instead.
 */
export class CommandError extends Error {
  readonly command: DesktopCommand;
  readonly hostMessage: string | null;

  constructor(command: DesktopCommand, hostMessage: string | null) {
    super(hostMessage ?? `${command} failed`);
    this.name = 'CommandError';
    this.command = command;
    this.hostMessage = hostMessage;
  }
}

/** True inside the program's webview. Read on every call: the host sets the marker before the page runs. */
export function isDesktopHost(): boolean {
  return window.__SKARVEL_DESKTOP__ === true;
}

/**
 * Calls a native command. Resolves with its JSON answer, which the caller must still check: the
 * page trusts no native answer. Rejects with a `CommandError` outside the host or when the
 * command fails.
 */
export async function invoke(command: DesktopCommand, args: CommandArgs = {}): Promise<unknown> {
  const hostInvoke = window.__SKARVEL_INVOKE__;
  if (!isDesktopHost() || typeof hostInvoke !== 'function') {
    throw new CommandError(command, null);
  }
  try {
    return await hostInvoke(command, { ...args });
  } catch (failure) {
    throw new CommandError(command, typeof failure === 'string' && failure.trim() !== '' ? failure : null);
  }
}

/** The text a notice shows for a failed call: the program's message, else the caller's fallback. */
export function failureText(failure: unknown, fallback: string): string {
  return failure instanceof CommandError && failure.hostMessage !== null ? failure.hostMessage : fallback;
}
