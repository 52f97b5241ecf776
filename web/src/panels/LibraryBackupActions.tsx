import { useRef, useState, type ChangeEvent } from 'react';
import { failureText } from '../desktop';
import { DownloadIcon, UploadIcon } from '../icons';
import { BACKUP_MESSAGES, readBackupFile, takeBackup } from '../library/backupFile';
import { mergeBackup, restoreSummaryText } from '../library/libraryBackup';
import { useWorkspace } from '../workspace/WorkspaceContext';

const UNREADABLE_TEXT = 'Filen kunne ikke leses. Ingenting er endret.';

/** Taking a backup of the whole library, and restoring one from a file chosen by the user. */
export function LibraryBackupActions() {
  const workspace = useWorkspace();
  const { notify } = workspace;
  const fileInput = useRef<HTMLInputElement>(null);
  const [working, setWorking] = useState(false);

  async function onTakeBackup() {
    setWorking(true);
    try {
      const outcome = await takeBackup(workspace.library.get());
      if (outcome !== 'cancelled') notify('success', BACKUP_MESSAGES[outcome]);
    } catch (failure) {
      notify('error', failureText(failure, BACKUP_MESSAGES.failed));
    } finally {
      setWorking(false);
    }
  }

  async function restore(file: File) {
    setWorking(true);
    try {
      const read = await readBackupFile(file);
      if ('errorText' in read) {
        notify('error', read.errorText);
        return;
      }
      // The summary of the merge the commit makes: both see the same library, with nothing between.
      const { summary } = mergeBackup(workspace.library.get(), read.library);
      if (await workspace.library.commit({ kind: 'restoreBackup', backup: read.library })) {
        notify('success', restoreSummaryText(summary));
      }
    } catch {
      notify('error', UNREADABLE_TEXT);
    } finally {
      setWorking(false);
    }
  }

  function onFileChosen(event: ChangeEvent<HTMLInputElement>) {
    const input = event.currentTarget;
    const file = input.files?.[0];
    // Emptied at once, so that the same file can be chosen again.
    input.value = '';
    if (file !== undefined) void restore(file);
  }

  return (
    <>
      <input ref={fileInput} type="file" accept=".json,application/json" aria-label="Velg sikkerhetskopi" hidden
        onChange={onFileChosen} />
      <button type="button" className="secondary-button" disabled={working} onClick={() => void onTakeBackup()}>
        <DownloadIcon />
        Ta sikkerhetskopi
      </button>
      <button type="button" className="secondary-button" disabled={working} onClick={() => fileInput.current?.click()}>
        <UploadIcon />
        Gjenopprett fra fil
      </button>
      <p className="muted">
        Sikkerhetskopien tar med rutene, favorittene og båtprofilen i én fil. Ved gjenoppretting legges det som mangler
        til, og det du allerede har, blir beholdt.
      </p>
    </>
  );
}
