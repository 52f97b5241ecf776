import { writeClipboard } from '../clipboard';
import type { Notify } from '../notice/notice';

/** Copies a position's text, and says whether it went to the clipboard or must be copied by hand. */
export async function copyPosition(text: string, notify: Notify): Promise<void> {
  if (await writeClipboard(text)) notify('success', 'Posisjonen er kopiert.');
  else notify('info', 'Automatisk kopiering er ikke tilgjengelig. Merk posisjonen og kopier den med Ctrl+C.');
}
