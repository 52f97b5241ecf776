// The chart packs of the native library as the page holds them, their refresh, and the import of
// a new one. The import's in-flight flag lives here, not in the packs panel: an import goes on
// when the user changes tabs.

import { failureText, invoke } from '../desktop';
import type { Notify } from '../notice/notice';
import type { Pack } from '../packs/pack';
import { PLATFORM_NAME } from '../platform';
import { fetchPacks } from './nativeCalls';
import type { SelectionAction } from './selection';
import { Store } from './store';

const PACKS_FAILED_TEXT = 'Kartpakkene kunne ikke åpnes.';

export const PACK_IMPORT_MESSAGES = {
  failed: 'Kartpakken kunne ikke importeres.',
  browser: `Kartpakker importeres i den installerte ${PLATFORM_NAME}-appen. Nettleserforhåndsvisningen støtter GPX og lokal lagring.`,
} as const;

export interface PackListState {
  readonly packs: readonly Pack[];
  readonly importing: boolean;
}

export class PackList {
  readonly store = new Store<PackListState>({ packs: [], importing: false });
  private readonly insideHost: boolean;
  private readonly notify: Notify;
  private readonly select: (action: SelectionAction) => void;
  private tornDown = false;

  constructor(insideHost: boolean, notify: Notify, select: (action: SelectionAction) => void) {
    this.insideHost = insideHost;
    this.notify = notify;
    this.select = select;
  }

  /** `list_packs` again; true when the list was replaced, false after a notice when it failed. */
  async refresh(): Promise<boolean> {
    let packs: Pack[];
    try {
      packs = await fetchPacks();
    } catch (failure) {
      if (!this.tornDown) this.notify('error', failureText(failure, PACKS_FAILED_TEXT));
      return false;
    }
    if (this.tornDown) return false;
    this.store.update((state) => ({ ...state, packs }));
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
      const pack = await invoke('import_pack');
      if (pack === null || this.tornDown) return;
      // A pack that the refreshed list does not hold cannot be shown: the refresh's notice stays.
      if (!(await this.refresh()) || !this.store.get().packs.some((listed) => listed.id === pack.id)) return;
      this.select({ kind: 'selectPack', packId: pack.id });
      this.select({ kind: 'selectTab', tab: 'packs' });
      this.notify('success', `${pack.name} er lagret lokalt og klar uten nett.`);
    } catch (failure) {
      if (!this.tornDown) this.notify('error', failureText(failure, PACK_IMPORT_MESSAGES.failed));
    } finally {
      this.setImporting(false);
    }
  }

  start(): void {
    this.tornDown = false;
  }

  stop(): void {
    this.tornDown = true;
  }

  private setImporting(importing: boolean): void {
    this.store.update((state) => ({ ...state, importing }));
  }
}
