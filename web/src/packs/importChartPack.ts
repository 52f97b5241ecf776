// Importing a chart pack: the program shows its open dialog, checks and copies the file.

import { failureText, invoke } from '../desktop';
import { PLATFORM_NAME } from '../platform';
import type { WorkspaceApi } from '../workspace/WorkspaceContext';
import { checkPack } from './pack';

export const PACK_IMPORT_MESSAGES = {
  failed: 'Kartpakken kunne ikke importeres.',
  browser: `Kartpakker importeres i den installerte ${PLATFORM_NAME}-appen. Nettleserforhåndsvisningen støtter GPX og lokal lagring.`,
} as const;

type ImportSteps = Pick<WorkspaceApi, 'insideHost' | 'importing' | 'setImporting' | 'refreshPacks' | 'selectPack' | 'selectTab' | 'notify'>;

/** Runs one import; ignored while another runs. A cancelled dialog shows nothing. */
export async function importChartPack(workspace: ImportSteps, running: { current: boolean }): Promise<void> {
  if (running.current) return;
  running.current = true;
  workspace.setImporting(true);
  try {
    if (!workspace.insideHost) {
      workspace.notify('info', PACK_IMPORT_MESSAGES.browser);
      return;
    }
    const answer = await invoke('import_pack');
    if (answer === null) return;
    const pack = checkPack(answer);
    if (pack === null) {
      workspace.notify('error', PACK_IMPORT_MESSAGES.failed);
      return;
    }
    await workspace.refreshPacks();
    workspace.selectPack(pack.id);
    workspace.selectTab('packs');
    workspace.notify('success', `${pack.name} er lagret lokalt og klar uten nett.`);
  } catch (failure) {
    workspace.notify('error', failureText(failure, PACK_IMPORT_MESSAGES.failed));
  } finally {
    running.current = false;
    workspace.setImporting(false);
  }
}
