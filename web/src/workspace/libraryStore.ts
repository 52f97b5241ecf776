// The library as the page holds it, and the commit: the only way the workspace changes it. A
// commit applies its change to the library as it stands at that moment, writes the whole cleaned
// document, and only once it is written makes it the page's library. Commits run one after the
// other, after the stored library has been read.

import { applyLibraryChange, type LibraryChange } from '../library/libraryChange';
import { EMPTY_LIBRARY, type LibraryDocument } from '../library/libraryDocument';
import type { LibraryPersistence } from '../library/libraryPersistence';
import { keepUnreadable, SAVE_DROPPED_TEXT, SAVE_FAILED_TEXT, type LoadedLibrary } from '../library/libraryStorage';
import type { Notify } from '../notice/notice';
import { Store } from './store';

export class LibraryStore extends Store<LibraryDocument> {
  /** The stored text when it did not parse at load; kept under its own key before the first commit. */
  unreadableText: string | null = null;
  /** Settles once the stored library is the page's library. */
  readonly loaded: Promise<LoadedLibrary>;
  private unreadableKept = false;
  private queue: Promise<unknown>;
  private readonly persistence: LibraryPersistence;
  private readonly storage: Storage | null;
  private readonly notify: Notify;

  constructor(persistence: LibraryPersistence, storage: Storage | null, notify: Notify) {
    super(EMPTY_LIBRARY);
    this.persistence = persistence;
    this.storage = storage;
    this.notify = notify;
    const loading = persistence.load();
    // Read at once from the page's storage, the library is there before the first render.
    this.loaded = loading instanceof Promise ? loading.then((loaded) => this.adopt(loaded)) : Promise.resolve(this.adopt(loading));
    this.queue = this.loaded;
  }

  /**
   * Resolves true when the change was written (the page's library is then the cleaned new
   * document); false when not, after a notice saying why; the library then stays as it was.
   */
  commit(change: LibraryChange): Promise<boolean> {
    const committed = this.queue.then(() => this.commitNow(change));
    this.queue = committed;
    return committed;
  }

  private adopt(loaded: LoadedLibrary): LoadedLibrary {
    this.unreadableText = loaded.unreadableText;
    this.set(loaded.library);
    this.keepUnreadableText();
    return loaded;
  }

  private async commitNow(change: LibraryChange): Promise<boolean> {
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
    const saved = await this.persistence.save(result.library);
    if (saved.kind !== 'written') {
      this.notify('error', saved.kind === 'dropped' ? SAVE_DROPPED_TEXT : (saved.text ?? SAVE_FAILED_TEXT));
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
