// The workspace's native calls for the launcher and the pack list, and what replaces each of them
// in a plain browser.

import { invoke, isDesktopHost } from '../desktop';
import type { LauncherStatus } from '../launcherStatus';
import type { OfflineSnapshot } from '../offlineSnapshot';
import type { Pack } from '../packs/pack';
import { SERVICE_ROOT_URL } from '../platform';

export function fetchLauncherStatus(): Promise<LauncherStatus> {
  return invoke('launcher_status');
}

export async function fetchOfflineSnapshot(): Promise<OfflineSnapshot | null> {
  if (!isDesktopHost()) return null;
  return invoke('get_offline_snapshot');
}

/** Asks the launcher for the online window; in a plain browser opens the service in a new tab. */
export async function openOnline(): Promise<void> {
  if (!isDesktopHost()) {
    const opened = window.open(SERVICE_ROOT_URL, '_blank', 'noopener,noreferrer');
    if (opened !== null) opened.opener = null;
    return;
  }
  await invoke('open_online');
}

export async function fetchPacks(): Promise<Pack[]> {
  if (!isDesktopHost()) return [];
  return invoke('list_packs');
}
