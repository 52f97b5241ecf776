// The page's only way to native code. Inside the program's webview the host sets the marker
// global and provides the command invocation; in a plain browser neither exists, and each caller
// decides what replaces its command there.

import { validateDiagnostics } from './diagnostics/diagnosticsText';
import { checkLauncherStatus } from './launcherStatus';
import { cleanOfflineSnapshot } from './offlineSnapshot';
import { checkGpsdAddress } from './position/gpsdAddress';
import { checkReceiverReport } from './position/gpsStatus';
import { checkImportProgress } from './packs/importProgress';
import { checkImportedPack, checkPackList, checkRemoved, checkRenamedPack } from './packs/pack';
import { checkTileResult } from './packs/tileResult';

declare global {
  interface Window {
    __SKARVEL_DESKTOP__?: unknown;
    __SKARVEL_INVOKE__?: unknown;
  }
}

/** What a command takes and how the page checks its answer before anything uses it. */
interface CommandSpec<Args, Answer> {
  readonly check: (answer: unknown) => Answer;
  /** Only carries the argument type. */
  readonly args?: Args;
}

type NoArgs = Record<string, never>;

function command<Args = NoArgs>() {
  return <Answer>(check: (answer: unknown) => Answer): CommandSpec<Args, Answer> => ({ check });
}

/** `save_gpx` and `save_backup`: true when written; false (or nothing) when the user cancelled the dialog. */
function checkSaved(answer: unknown): boolean {
  if (answer === true) return true;
  if (answer === false || answer === null) return false;
  throw new Error('a save command answered something other than a boolean');
}

/** `library_version`: a token that changes whenever a pack is added, removed or renamed. */
function checkLibraryVersion(answer: unknown): string {
  if (typeof answer === 'string' && answer.length > 0 && answer.length <= 64) return answer;
  throw new Error('library_version answered something other than a short text');
}

/** `load_library`: the stored library's text, or null before anything was stored. */
function checkStoredLibrary(answer: unknown): string | null {
  if (answer === null || typeof answer === 'string') return answer;
  throw new Error('load_library answered something other than a text');
}

/** `save_library`: true once the library is on disk; anything else is no save. */
function checkLibrarySaved(answer: unknown): true {
  if (answer === true) return true;
  throw new Error('save_library answered something other than true');
}

/**
 * The native commands the page may call, mirroring the program's command list: each with its
 * arguments and the check of its answer. A check that refuses an answer throws or answers its
 * own "refused" value, as noted in the module it comes from.
 */
export const COMMANDS = {
  launcher_status: command()(checkLauncherStatus),
  startup_diagnostics: command()(validateDiagnostics),
  get_offline_snapshot: command()(cleanOfflineSnapshot),
  open_online: command()((): void => undefined),
  offline_page_drawn: command()((): void => undefined),
  list_packs: command()(checkPackList),
  import_pack: command()(checkImportedPack),
  import_progress: command()(checkImportProgress),
  remove_pack: command<{ packId: string }>()(checkRemoved),
  rename_pack: command<{ packId: string; name: string }>()(checkRenamedPack),
  read_tile: command<{ packId: string; z: number; x: number; y: number }>()(checkTileResult),
  save_gpx: command<{ name: string; content: string }>()(checkSaved),
  save_backup: command<{ content: string }>()(checkSaved),
  library_version: command()(checkLibraryVersion),
  load_library: command()(checkStoredLibrary),
  save_library: command<{ content: string }>()(checkLibrarySaved),
  gps_status: command()(checkReceiverReport),
  gpsd_address: command()(checkGpsdAddress),
  set_gpsd_address: command<{ host: string; port: number }>()(checkGpsdAddress),
} as const;

export type DesktopCommand = keyof typeof COMMANDS;
type ArgsOf<C extends DesktopCommand> = (typeof COMMANDS)[C] extends CommandSpec<infer Args, unknown> ? Args : never;
type AnswerOf<C extends DesktopCommand> = ReturnType<(typeof COMMANDS)[C]['check']>;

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
 * Calls a native command and checks its answer. Rejects with a `CommandError` outside the host or
 * when the command fails, and with the check's error when the answer is refused.
 */
export async function invoke<C extends DesktopCommand>(
  name: C,
  ...args: ArgsOf<C> extends NoArgs ? [] : [ArgsOf<C>]
): Promise<AnswerOf<C>> {
  const hostInvoke = window.__SKARVEL_INVOKE__;
  if (!isDesktopHost() || typeof hostInvoke !== 'function') {
    throw new CommandError(name, null);
  }
  let answer: unknown;
  try {
    answer = await hostInvoke(name, { ...(args[0] as object | undefined) });
  } catch (failure) {
    throw new CommandError(name, typeof failure === 'string' && failure.trim() !== '' ? failure : null);
  }
  return COMMANDS[name].check(answer) as AnswerOf<C>;
}

/**
 * Where the offline page loads a chart-pack tile as an image: the program answers it on its local
 * origin with the tile the pack holds there, and answers "not found" alike for a tile the pack
 * does not hold and for one it could not read (`read_tile` tells which).
 */
export function tileImageUrl(packId: string, z: number, x: number, y: number): string {
  return `/tiles/${encodeURIComponent(packId)}/${z}/${x}/${y}`;
}

/** The text a notice shows for a failed call: the program's message, else the caller's fallback. */
export function failureText(failure: unknown, fallback: string): string {
  return failure instanceof CommandError && failure.hostMessage !== null ? failure.hostMessage : fallback;
}
