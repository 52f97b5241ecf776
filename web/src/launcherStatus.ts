// The launcher's mode and reason as the page sees them.

export type LauncherMode = 'starting' | 'loading' | 'online' | 'offline';
export type LauncherReason = 'startup' | 'manual' | 'unreachable' | 'load_failed' | 'connection_lost';

export interface LauncherStatus {
  readonly mode: LauncherMode;
  readonly reason: LauncherReason | null;
  /** A sign-in link arrived while the program is offline; it is followed once the service opens. */
  readonly signInWaiting?: true;
}

/** Inside the program the launcher is still deciding; a plain browser is simply offline. */
export function initialLauncherStatus(insideDesktopHost: boolean): LauncherStatus {
  return { mode: insideDesktopHost ? 'starting' : 'offline', reason: null };
}

/** The online chart is being opened: the online button waits. */
export function isBusy(status: LauncherStatus): boolean {
  return status.mode === 'starting' || status.mode === 'loading';
}

/** Offline because opening or keeping the online chart failed, not because the user chose so. */
export function isFailedOffline(status: LauncherStatus): boolean {
  return (
    status.mode === 'offline' &&
    (status.reason === 'unreachable' || status.reason === 'load_failed' || status.reason === 'connection_lost')
  );
}

const MODES: readonly string[] = ['starting', 'loading', 'online', 'offline'];
const REASONS: readonly string[] = ['startup', 'manual', 'unreachable', 'load_failed', 'connection_lost'];

export const INVALID_STATUS_TEXT = 'Ugyldig oppstartsstatus.';

/** The answer of `launcher_status` when its mode and reason are within the known sets; throws otherwise. */
export function checkLauncherStatus(answer: unknown): LauncherStatus {
  if (typeof answer === 'object' && answer !== null && !Array.isArray(answer)) {
    const { mode, reason, signInWaiting } = answer as { mode?: unknown; reason?: unknown; signInWaiting?: unknown };
    if (typeof mode === 'string' && MODES.includes(mode) && (reason === null || (typeof reason === 'string' && REASONS.includes(reason)))) {
      return { mode: mode as LauncherMode, reason: reason as LauncherReason | null, ...(signInWaiting === true ? { signInWaiting } : {}) };
    }
  }
  throw new Error(INVALID_STATUS_TEXT);
}
