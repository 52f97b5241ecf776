// Where the library document is kept. Inside the program it is a file the program writes crash-safely
// (`load_library`, `save_library`): a save counts only once the program answers that it is on disk.
// A library that an earlier version kept in the page's local storage is moved into that file once;
// the local copy is left as it was. In a plain browser the page's local storage is all there is.

import { CommandError, failureText, invoke } from '../desktop';
import { cleanLibrary, EMPTY_LIBRARY, type LibraryDocument } from './libraryDocument';
import {
  LOAD_FAILED_TEXT,
  loadLibrary,
  pageStorage,
  prepareSave,
  saveLibrary,
  type LoadedLibrary,
  type SaveOutcome,
} from './libraryStorage';
import { websiteDataKept } from './websiteData';

export interface LibraryPersistence {
  /** The stored library: at once from the page's storage, or once the program has read its file. */
  load(): LoadedLibrary | Promise<LoadedLibrary>;
  save(document: LibraryDocument): Promise<SaveOutcome>;
}

/** The page's local storage, as in a plain browser. */
export function pageStoragePersistence(storage: Storage | null = pageStorage()): LibraryPersistence {
  return {
    load: () => loadLibrary(storage),
    save: async (document) => saveLibrary(document, storage),
  };
}

/** Answered for a save while the stored library could not be read: writing would replace it unseen. */
export const LIBRARY_UNREAD_TEXT =
  'Biblioteket på denne PC-en kunne ikke leses, så endringen er ikke lagret. Start appen på nytt.';

/** The program's library file; `storage` is where an earlier version kept the library. */
export function nativePersistence(storage: Storage | null = pageStorage()): LibraryPersistence {
  let readFailed = false;

  async function save(document: LibraryDocument): Promise<SaveOutcome> {
    if (readFailed) return { kind: 'failed', text: LIBRARY_UNREAD_TEXT };
    const prepared = prepareSave(document);
    if (prepared.kind !== 'ready') return prepared;
    try {
      await invoke('save_library', { content: prepared.text });
    } catch (failure) {
      return { kind: 'failed', text: failure instanceof CommandError ? failure.hostMessage : null };
    }
    return { kind: 'written', library: prepared.library };
  }

  async function load(): Promise<LoadedLibrary> {
    let text: string | null;
    try {
      text = await invoke('load_library');
    } catch (failure) {
      readFailed = true;
      return { library: EMPTY_LIBRARY, errorText: failureText(failure, LOAD_FAILED_TEXT), unreadableText: null };
    }
    if (text !== null) return parseStored(text);
    // Storage that lives in memory only holds nothing of an earlier run to move.
    if (!websiteDataKept()) return { library: EMPTY_LIBRARY, errorText: null, unreadableText: null };
    const earlier = loadLibrary(storage);
    // Moved over now, so that the file holds it from this start on; a failure leaves it where it
    // was, and the next save writes it with the change.
    if (earlier.errorText === null && earlier.library !== EMPTY_LIBRARY) await save(earlier.library);
    return earlier;
  }

  return { load, save };
}

function parseStored(text: string): LoadedLibrary {
  if (text === '') return { library: EMPTY_LIBRARY, errorText: null, unreadableText: null };
  try {
    return { library: cleanLibrary(JSON.parse(text)), errorText: null, unreadableText: null };
  } catch {
    return { library: EMPTY_LIBRARY, errorText: LOAD_FAILED_TEXT, unreadableText: text };
  }
}
