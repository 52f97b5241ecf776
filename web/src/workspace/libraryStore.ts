// The library as the page holds it, and the commit: the only way the workspace changes it. A
// commit applies its change to the library as it stands at that moment, writes the whole cleaned
// document, and only then makes it the page's library.

import { applyLibraryChange, type LibraryChange } from '../library/libraryChange';
import type { LibraryDocument } from '../library/libraryDocument';
import {
  keepUnreadable,
  saveLibrary,
  SAVE_DROPPED_TEXT,
  SAVE_FAILED_TEXT,
  type LoadedLibrary,
} from '../library/libraryStorage';
import type { Notify } from '../notice/notice';
import { Store } from './store';

export class LibraryStore extends Store<LibraryDocument> {
  /** The stored text when it did not parse at load; kept under its own key before the first commit. */
  readonly unreadableText: string | null;
  private unreadableKept = false;
  private readonly storage: Storage | null;
  private readonly notify: Notify;

  constructor(loaded: LoadedLibrary, storage: Storage | null, notify: Notify) {
    super(loaded.library);
    this.unreadableText = loaded.unreadableText;
    this.storage = storage;
    this.notify = notify;
    this.keepUnreadableText();
  }

  /**
   * True when the change was written (the page's library is then the cleaned new document);
   * false when not, after a notice saying why; the library then stays as it was.
   */
  commit(change: LibraryChange): boolean {
    const result = applyLibraryChange(this.get(), change);
    if (!result.ok) {
      this.notify('error', result.message);
      return false;
    }
    // The unreadable text would be lost for good if the first commit overwrote it unkept.
    if (!this.keepUnreadableText()) {
      this.notify('error', SAVE_FAILED_TEXT);
      return false;
    }
    const saved = saveLibrary(result.library, this.storage);
    if (saved.kind !== 'written') {
      this.notify('error', saved.kind === 'dropped' ? SAVE_DROPPED_TEXT : SAVE_FAILED_TEXT);
      return false;
    }
    this.set(saved.library);
    return true;
  }

  private keepUnreadableText(): boolean {
    if (this.unreadableText === null || this.unreadableKept) return true;
    this.unreadableKept = keepUnreadable(this.unreadableText, Date.now(), this.storage) !== null;
    return this.unreadableKept;
  }
}
