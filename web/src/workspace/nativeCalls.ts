// The workspace frame's native calls with the page's checks of their answers, and what replaces
// each of them in a plain browser.

import { invoke, isDesktopHost } from '../desktop';
import { checkLauncherStatus, type LauncherStatus } from '../launcherStatus';
import { cleanOfflineSnapshot, type OfflineSnapshot } from '../offlineSnapshot';
import { checkPackList, type Pack } from '../packs/pack';
import { SERVICE_ROOT_URL } from '../platform';

export async function fetchLauncherStatus(): Promise<LauncherStatus> {
  return checkLauncherStatus(await invoke('launcher_status'));
}

export async function fetchOfflineSnapshot(): Promise<OfflineSnapshot | null> {
  if (!isDesktopHost()) return null;
  return cleanOfflineSnapshot(await invoke('get_offline_snapshot'));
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
  return checkPackList(await invoke('list_packs'));
}
