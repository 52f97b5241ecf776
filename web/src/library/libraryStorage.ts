// The library document in the page's local storage: one key, compact JSON, cleaned on every read
// and write. Storage is passed in so that the rules can be exercised with storage that fails.

import { cleanLibrary, EMPTY_LIBRARY, type LibraryDocument } from './libraryDocument';
import { WEBSITE_DATA_LOST_TEXT, websiteDataKept } from './websiteData';

export const LIBRARY_STORAGE_KEY = 'skarvel.desktop.library.v1';
export const MAX_LIBRARY_TEXT_LENGTH = 4000000;

export const LOAD_FAILED_TEXT =
  'Lokal lagring kunne ikke åpnes. Eksporter viktige ruter som GPX før du lukker appen.';
export const SAVE_FAILED_TEXT =
  'Lagringen er full eller utilgjengelig. Endringen er ikke lagret. Eksporter viktige ruter som GPX.';

export interface LoadedLibrary {
  readonly library: LibraryDocument;
  /** Set when storage could not be read or held text that is not JSON; the stored text stays as it is. */
  readonly errorText: string | null;
}

/** The page's local storage, or null where even asking for it throws (storage switched off). */
export function pageStorage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export function loadLibrary(storage: Storage | null = pageStorage()): LoadedLibrary {
  // Nothing was kept from earlier runs either; saying so once at start spares the user a surprise.
  if (!websiteDataKept()) return { library: EMPTY_LIBRARY, errorText: WEBSITE_DATA_LOST_TEXT };
  let text: string | null;
  try {
    if (storage === null) throw new Error('no local storage');
    text = storage.getItem(LIBRARY_STORAGE_KEY);
  } catch {
    return { library: EMPTY_LIBRARY, errorText: LOAD_FAILED_TEXT };
  }
  if (text === null || text === '') return { library: EMPTY_LIBRARY, errorText: null };
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return { library: EMPTY_LIBRARY, errorText: LOAD_FAILED_TEXT };
  }
  return { library: cleanLibrary(parsed), errorText: null };
}

/**
 * Cleans and writes the document; the cleaned document when it was written, else null (also when
 * the program could not keep the page's storage on disk).
 */
export function saveLibrary(
  document: LibraryDocument,
  storage: Storage | null = pageStorage(),
): LibraryDocument | null {
  const cleaned = cleanLibrary(document);
  const text = JSON.stringify(cleaned);
  // Storage that lives in memory only would accept the write and lose it at exit.
  if (text.length > MAX_LIBRARY_TEXT_LENGTH || storage === null || !websiteDataKept()) return null;
  try {
    storage.setItem(LIBRARY_STORAGE_KEY, text);
  } catch {
    return null;
  }
  return cleaned;
}
