// The library document in the page's local storage: one key, compact JSON, cleaned on every read
// and write. Storage is passed in so that the rules can be exercised with storage that fails.

import { cleanLibrary, EMPTY_LIBRARY, type LibraryDocument, type StoredRoute } from './libraryDocument';
import { WEBSITE_DATA_LOST_TEXT, websiteDataKept } from './websiteData';

export const LIBRARY_STORAGE_KEY = 'skarvel.desktop.library.v1';
export const MAX_LIBRARY_TEXT_LENGTH = 4000000;

export const LOAD_FAILED_TEXT =
  'Lokal lagring kunne ikke åpnes. Eksporter viktige ruter som GPX før du lukker appen.';
export const SAVE_FAILED_TEXT =
  'Lagringen er full eller utilgjengelig. Endringen er ikke lagret. Eksporter viktige ruter som GPX.';
export const SAVE_DROPPED_TEXT = 'Endringen inneholder opplysninger som ikke kan lagres, og er ikke lagret.';

/** Where a stored text that does not parse is kept, with the time it was found, before anything overwrites it. */
export const UNREADABLE_KEY_PREFIX = `${LIBRARY_STORAGE_KEY}.unreadable.`;

export interface LoadedLibrary {
  readonly library: LibraryDocument;
  /** Set when storage could not be read or held text that is not JSON; the stored text stays as it is. */
  readonly errorText: string | null;
  /** The stored text when it is not JSON. */
  readonly unreadableText: string | null;
}

export type SaveOutcome =
  | { readonly kind: 'written'; readonly library: LibraryDocument }
  /** Cleaning would drop a route or favorite of the document: nothing is written. */
  | { readonly kind: 'dropped' }
  /** Too long, or storage refused the write; `text` says why when the program said so. */
  | { readonly kind: 'failed'; readonly text: string | null };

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
  if (!websiteDataKept()) return { library: EMPTY_LIBRARY, errorText: WEBSITE_DATA_LOST_TEXT, unreadableText: null };
  let text: string | null;
  try {
    if (storage === null) throw new Error('no local storage');
    text = storage.getItem(LIBRARY_STORAGE_KEY);
  } catch {
    return { library: EMPTY_LIBRARY, errorText: LOAD_FAILED_TEXT, unreadableText: null };
  }
  if (text === null || text === '') return { library: EMPTY_LIBRARY, errorText: null, unreadableText: null };
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return { library: EMPTY_LIBRARY, errorText: LOAD_FAILED_TEXT, unreadableText: text };
  }
  return { library: cleanLibrary(parsed), errorText: null, unreadableText: null };
}

/**
 * Keeps a stored text that does not parse under a key of its own, so that the first commit cannot
 * destroy it. Answers the key it is kept under (an earlier key holding the same text is reused),
 * or null when storage refused.
 */
export function keepUnreadable(text: string, now: number, storage: Storage | null = pageStorage()): string | null {
  if (storage === null) return null;
  try {
    for (let index = 0; index < storage.length; index += 1) {
      const key = storage.key(index);
      if (key !== null && key.startsWith(UNREADABLE_KEY_PREFIX) && storage.getItem(key) === text) return key;
    }
    const key = `${UNREADABLE_KEY_PREFIX}${now}`;
    storage.setItem(key, text);
    return key;
  } catch {
    return null;
  }
}

// The JSON text of each stored route, made once: a route never changes in place, and most saves
// (a favorite, the boat) leave every route as it was.
const routeTexts = new WeakMap<StoredRoute, string>();

function routeText(route: StoredRoute): string {
  let text = routeTexts.get(route);
  if (text === undefined) {
    text = JSON.stringify(route);
    routeTexts.set(route, text);
  }
  return text;
}

// The routes' part of the text, made once per list: a save that leaves the routes as they were
// (a favorite, the boat) then copies no route text at all before the write.
const routeListTexts = new WeakMap<readonly StoredRoute[], string>();

function routeListText(routes: readonly StoredRoute[]): string {
  let text = routeListTexts.get(routes);
  if (text === undefined) {
    text = routes.map(routeText).join(',');
    routeListTexts.set(routes, text);
  }
  return text;
}

/** The stored text of a cleaned document: exactly `JSON.stringify(library)`, without serialising unchanged routes again. */
export function libraryText(library: LibraryDocument): string {
  const boat = JSON.stringify(library.boat);
  const marks = JSON.stringify(library.marks);
  const favorites = JSON.stringify(library.favorites);
  return `{"version":${library.version},"boat":${boat},"routes":[${routeListText(library.routes)}],"marks":${marks},"favorites":${favorites}}`;
}

export type PreparedSave =
  | { readonly kind: 'ready'; readonly library: LibraryDocument; readonly text: string }
  | Exclude<SaveOutcome, { kind: 'written' }>;

/**
 * Cleans the document and makes its stored text. The page's library is clean already, so anything
 * cleaning drops comes from the change being saved: that change is refused rather than stored
 * without a part.
 */
export function prepareSave(document: LibraryDocument): PreparedSave {
  const cleaned = cleanLibrary(document);
  if (
    cleaned.routes.length !== document.routes.length ||
    cleaned.marks.length !== document.marks.length ||
    cleaned.favorites.length !== document.favorites.length
  ) {
    return { kind: 'dropped' };
  }
  const text = libraryText(cleaned);
  if (text.length > MAX_LIBRARY_TEXT_LENGTH) return { kind: 'failed', text: null };
  return { kind: 'ready', library: cleaned, text };
}

/** Cleans and writes the document into the page's local storage. */
export function saveLibrary(document: LibraryDocument, storage: Storage | null = pageStorage()): SaveOutcome {
  const prepared = prepareSave(document);
  if (prepared.kind !== 'ready') return prepared;
  // Storage that lives in memory only would accept the write and lose it at exit.
  if (storage === null || !websiteDataKept()) return { kind: 'failed', text: null };
  try {
    storage.setItem(LIBRARY_STORAGE_KEY, prepared.text);
  } catch {
    return { kind: 'failed', text: null };
  }
  return { kind: 'written', library: prepared.library };
}
