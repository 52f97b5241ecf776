// The chart packs of the native library as the page holds them, their refresh, the import of a
// new one with its progress, and removing and renaming. The import's in-flight flag lives here,
// not in the packs panel: an import goes on when the user changes tabs. Inside the program the
// list follows the library folder: a pack the pack tool adds, removes or renames shows within a
// second.

import { failureText, invoke } from '../desktop';
import type { Notify } from '../notice/notice';
import type { ImportProgress } from '../packs/importProgress';
import type { Pack } from '../packs/pack';
import { PLATFORM_NAME } from '../platform';
import { fetchPacks } from './nativeCalls';
import type { SelectionAction } from './selection';
import { Store } from './store';

const PACKS_FAILED_TEXT = 'Kartpakkene kunne ikke åpnes.';

/** How often a running import is asked how far it has come. */
const PROGRESS_POLL_MS = 400;
/** How often the library folder is asked whether it changed. */
export const LIBRARY_WATCH_MS = 1000;

export const PACK_IMPORT_MESSAGES = {
  failed: 'Kartpakken kunne ikke importeres.',
  removeFailed: 'Kartpakken kunne ikke fjernes.',
  renameFailed: 'Navnet kunne ikke lagres.',
  browser: `Kartpakker importeres i den installerte ${PLATFORM_NAME}-appen. Nettleserforhåndsvisningen støtter GPX og lokal lagring.`,
} as const;

export interface PackListState {
  readonly packs: readonly Pack[];
  readonly importing: boolean;
  /** How far the running import has come, once the program has said. */
  readonly progress: ImportProgress | null;
  /** Packs whose file the program could not read (damaged or changed on disk since the import). */
  readonly unreadable: ReadonlySet<string>;
}

export class PackList {
  readonly store = new Store<PackListState>({ packs: [], importing: false, progress: null, unreadable: new Set() });
  private readonly insideHost: boolean;
  private readonly notify: Notify;
  private readonly select: (action: SelectionAction) => void;
  private tornDown = false;
  private watchTimer: ReturnType<typeof setTimeout> | null = null;
  /** The library folder's version at the last refresh, or null before one. */
  private seenVersion: string | null = null;

  constructor(insideHost: boolean, notify: Notify, select: (action: SelectionAction) => void) {
    this.insideHost = insideHost;
    this.notify = notify;
    this.select = select;
  }

  /** `list_packs` again; true when the list was replaced, false after a notice when it failed. */
  async refresh(): Promise<boolean> {
    let packs: Pack[];
    // Asked before the listing: a change while it runs then shows at the next look.
    if (this.insideHost) this.seenVersion = await invoke('library_version').catch(() => null);
    try {
      packs = await fetchPacks();
    } catch (failure) {
      if (!this.tornDown) this.notify('error', failureText(failure, PACKS_FAILED_TEXT));
      return false;
    }
    if (this.tornDown) return false;
    // A pack stays unreadable while it is listed: its file is as it was found.
    this.store.update((state) => ({
      ...state,
      packs,
      unreadable: new Set(packs.map((pack) => pack.id).filter((id) => state.unreadable.has(id))),
    }));
    this.select({ kind: 'packsListed', packIds: packs.map((pack) => pack.id) });
    return true;
  }

  /** One import; ignored while another runs. A cancelled dialog shows nothing. */
  async importPack(): Promise<void> {
    if (this.store.get().importing) return;
    this.setImporting(true);
    try {
      if (!this.insideHost) {
        this.notify('info', PACK_IMPORT_MESSAGES.browser);
        return;
      }
      const imported = await this.withProgress(invoke('import_pack'));
      if (imported === null || this.tornDown) return;
      const { pack, alreadyImported } = imported;
      // A pack that the refreshed list does not hold cannot be shown: the refresh's notice stays.
      if (!(await this.refresh()) || !this.store.get().packs.some((listed) => listed.id === pack.id)) return;
      this.select({ kind: 'selectPack', packId: pack.id });
      this.select({ kind: 'selectTab', tab: 'packs' });
      if (alreadyImported) this.notify('info', `${pack.name} er allerede lagret på denne PC-en. Den vises i kartet.`);
      else this.notify('success', `${pack.name} er lagret lokalt og klar uten nett.`);
    } catch (failure) {
      if (!this.tornDown) this.notify('error', failureText(failure, PACK_IMPORT_MESSAGES.failed));
    } finally {
      this.setImporting(false);
    }
  }

  /** Removes a pack from the library; true when it is gone, false after an error notice. */
  async removePack(pack: Pack): Promise<boolean> {
    try {
      await invoke('remove_pack', { packId: pack.id });
    } catch (failure) {
      if (!this.tornDown) this.notify('error', failureText(failure, PACK_IMPORT_MESSAGES.removeFailed));
      return false;
    }
    if (this.tornDown) return false;
    this.notify('success', `${pack.name} er fjernet fra denne PC-en.`);
    await this.refresh();
    return true;
  }

  /** Gives a pack a new name; true when it was stored, false after an error notice. */
  async renamePack(pack: Pack, name: string): Promise<boolean> {
    try {
      await invoke('rename_pack', { packId: pack.id, name });
    } catch (failure) {
      if (!this.tornDown) this.notify('error', failureText(failure, PACK_IMPORT_MESSAGES.renameFailed));
      return false;
    }
    if (this.tornDown) return false;
    await this.refresh();
    return true;
  }

  /** The program could not read the pack's file. */
  markUnreadable(packId: string): void {
    this.store.update((state) =>
      state.unreadable.has(packId) ? state : { ...state, unreadable: new Set([...state.unreadable, packId]) },
    );
  }

  start(): void {
    this.tornDown = false;
    if (this.insideHost) this.scheduleWatch();
  }

  stop(): void {
    this.tornDown = true;
    if (this.watchTimer !== null) clearTimeout(this.watchTimer);
    this.watchTimer = null;
  }

  /** Lists the packs again when the library folder changed since the last listing. */
  private scheduleWatch(): void {
    this.watchTimer = setTimeout(() => {
      void this.watchOnce().finally(() => {
        if (!this.tornDown) this.scheduleWatch();
      });
    }, LIBRARY_WATCH_MS);
  }

  private async watchOnce(): Promise<void> {
    // Hidden, or busy with its own change: the folder is looked at again once that is over.
    if (document.hidden || this.store.get().importing || this.seenVersion === null) return;
    const version = await invoke('library_version').catch(() => null);
    if (version !== null && version !== this.seenVersion && !this.tornDown) await this.refresh();
  }

  private setImporting(importing: boolean): void {
    this.store.update((state) => ({ ...state, importing, progress: null }));
  }

  /** Asks the program how far the import has come until `running` settles. */
  private async withProgress<T>(running: Promise<T>): Promise<T> {
    let settled = false;
    const poll = async () => {
      while (!settled) {
        await new Promise((resolve) => setTimeout(resolve, PROGRESS_POLL_MS));
        if (settled || this.tornDown) return;
        try {
          const progress = await invoke('import_progress');
          if (!settled) this.store.update((state) => ({ ...state, progress }));
        } catch {
          // Progress is a courtesy; the import's own answer is what counts.
        }
      }
    };
    void poll();
    try {
      return await running;
    } finally {
      settled = true;
    }
  }
}
