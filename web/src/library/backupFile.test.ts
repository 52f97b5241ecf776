import { describe, expect, it } from 'vitest';
import { backupDownloadName, readBackupFile } from './backupFile';
import { BACKUP_TOO_LARGE_TEXT, backupText, MAX_BACKUP_BYTES, NOT_A_BACKUP_TEXT } from './libraryBackup';
import { EMPTY_LIBRARY } from './libraryDocument';

const file = (bytes: Uint8Array, size = bytes.length) => ({ size, arrayBuffer: async () => bytes.slice().buffer });
const utf8 = (text: string) => new TextEncoder().encode(text);

describe('backup file', () => {
  it('names the download after the local day', () => {
    expect(backupDownloadName(new Date(2027, 0, 2, 23, 59))).toBe('Skarvel-sikkerhetskopi-2027-01-02.json');
  });

  it('reads a backup, with or without a byte order mark', async () => {
    const text = backupText(EMPTY_LIBRARY);
    for (const bytes of [utf8(text), new Uint8Array([0xef, 0xbb, 0xbf, ...utf8(text)])]) {
      expect(await readBackupFile(file(bytes))).toEqual({ library: JSON.parse(text).library });
    }
  });

  it.each([
    ['a file over the limit, before reading it', file(utf8('{}'), MAX_BACKUP_BYTES + 1), BACKUP_TOO_LARGE_TEXT],
    ['bytes that are not UTF-8', file(new Uint8Array([...utf8(backupText(EMPTY_LIBRARY)).slice(0, -3), 0xe5, 0x7d, 0x0a])), NOT_A_BACKUP_TEXT],
    ['a GPX file', file(utf8('<gpx/>')), NOT_A_BACKUP_TEXT],
  ])('refuses %s', async (_case, chosen, errorText) => {
    expect(await readBackupFile(chosen)).toEqual({ errorText });
  });
});
