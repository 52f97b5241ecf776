// The library backup as a file: written through the native save dialog inside the program (a
// download in a plain browser), and read back from a file the user chose.

import { invoke, isDesktopHost } from '../desktop';
import { saveDownload } from '../saveDownload';
import { BACKUP_TOO_LARGE_TEXT, backupText, MAX_BACKUP_BYTES, NOT_A_BACKUP_TEXT, readBackup } from './libraryBackup';
import type { LibraryDocument } from './libraryDocument';

export const BACKUP_MESSAGES = {
  saved: 'Sikkerhetskopien er lagret der du valgte.',
  downloaded: 'Sikkerhetskopien er lastet ned.',
  failed: 'Sikkerhetskopien kunne ikke lagres. Rutene og favorittene dine er fortsatt lagret i appen.',
} as const;

export type BackupOutcome = 'saved' | 'cancelled' | 'downloaded';

/** The proposed file name in a plain browser; the program proposes its own in the save dialog. */
export function backupDownloadName(now: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `Skarvel-sikkerhetskopi-${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}.json`;
}

/** Resolves with what happened; rejects on any failure (a `CommandError` carries the program's message). */
export async function takeBackup(library: LibraryDocument): Promise<BackupOutcome> {
  const content = backupText(library);
  if (!isDesktopHost()) {
    saveDownload(backupDownloadName(new Date()), content, 'application/json');
    return 'downloaded';
  }
  return (await invoke('save_backup', { content })) ? 'saved' : 'cancelled';
}

/** The file as it comes from the file chooser: its size and bytes. */
export interface ChosenBackup {
  readonly size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

// Strict: a file with broken bytes was not written by the app. A leading byte order mark is dropped.
const utf8 = new TextDecoder('utf-8', { fatal: true });

/** The library inside the chosen file, still uncleaned, or the text that refuses the file. */
export async function readBackupFile(
  file: ChosenBackup,
): Promise<{ readonly library: Readonly<Record<string, unknown>> } | { readonly errorText: string }> {
  if (file.size > MAX_BACKUP_BYTES) return { errorText: BACKUP_TOO_LARGE_TEXT };
  let text: string;
  try {
    text = utf8.decode(await file.arrayBuffer());
  } catch {
    return { errorText: NOT_A_BACKUP_TEXT };
  }
  return readBackup(text);
}
