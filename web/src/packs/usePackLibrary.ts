// The pack list, its selection and the import, as the workspace holds them.

import { useCallback, useRef, useState } from 'react';
import { failureText, invoke, isDesktopHost } from '../desktop';
import { PLATFORM_NAME } from '../platformName';
import type { ShowNotice } from '../panels/notices';
import { packFrom, reselectPack, type Pack } from './packRecord';

export const PACK_MESSAGES = {
  listFailed: 'Kartpakkene kunne ikke åpnes.',
  importFailed: 'Kartpakken kunne ikke importeres.',
  browserImport:
    `Kartpakker importeres i den installerte ${PLATFORM_NAME}-appen. Nettleserforhåndsvisningen støtter GPX og lokal lagring.`,
} as const;

export interface PackLibrary {
  readonly packs: readonly Pack[];
  readonly selectedPackId: string | null;
  readonly importing: boolean;
  selectPack(packId: string | null): void;
  /** Lists the packs again; resolves when done, whatever the outcome. */
  refresh(): Promise<void>;
  importPack(): Promise<void>;
}

async function listedPacks(): Promise<Pack[]> {
  if (!isDesktopHost()) return [];
  const answer = await invoke('list_packs');
  if (!Array.isArray(answer)) throw new Error('list_packs answered no list');
  return answer.map(packFrom).filter((pack) => pack !== null);
}

export function usePackLibrary(showNotice: ShowNotice, onImported: () => void): PackLibrary {
  const [packs, setPacks] = useState<readonly Pack[]>([]);
  const [selectedPackId, setSelectedPackId] = useState<string | null>(null);
  const [importing, setImporting] = useState(false);
  const importRunning = useRef(false);
  const selected = useRef<string | null>(null);

  const selectPack = useCallback((packId: string | null) => {
    selected.current = packId;
    setSelectedPackId(packId);
  }, []);

  const refresh = useCallback(async () => {
    try {
      const listed = await listedPacks();
      setPacks(listed);
      selectPack(reselectPack(listed, selected.current));
    } catch (failure) {
      showNotice('error', failureText(failure, PACK_MESSAGES.listFailed));
    }
  }, [selectPack, showNotice]);

  const importPack = useCallback(async () => {
    if (importRunning.current) return;
    importRunning.current = true;
    setImporting(true);
    try {
      if (!isDesktopHost()) {
        showNotice('info', PACK_MESSAGES.browserImport);
        return;
      }
      const answer = await invoke('import_pack');
      if (answer === null) return;
      const pack = packFrom(answer);
      if (pack === null) {
        showNotice('error', PACK_MESSAGES.importFailed);
        return;
      }
      await refresh();
      selectPack(pack.id);
      onImported();
      showNotice('success', `${pack.name} er lagret lokalt og klar uten nett.`);
    } catch (failure) {
      showNotice('error', failureText(failure, PACK_MESSAGES.importFailed));
    } finally {
      importRunning.current = false;
      setImporting(false);
    }
  }, [onImported, refresh, selectPack, showNotice]);

  return { packs, selectedPackId, importing, selectPack, refresh, importPack };
}
