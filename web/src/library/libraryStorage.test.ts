import { afterEach, describe, expect, it } from 'vitest';
import { cleanLibrary, EMPTY_LIBRARY, type LibraryDocument } from './libraryDocument';
import {
  LIBRARY_STORAGE_KEY,
  loadLibrary,
  keepUnreadable,
  libraryText,
  LOAD_FAILED_TEXT,
  MAX_LIBRARY_TEXT_LENGTH,
  saveLibrary,
  UNREADABLE_KEY_PREFIX,
} from './libraryStorage';
import { WEBSITE_DATA_LOST_TEXT } from './websiteData';

/** Storage in memory, with switches for the ways real storage fails. */
class TestStorage implements Storage {
  readonly items = new Map<string, string>();
  failReads = false;
  failWrites = false;

  get length() {
    return this.items.size;
  }
  clear() {
    this.items.clear();
  }
  key(index: number) {
    return [...this.items.keys()][index] ?? null;
  }
  getItem(key: string) {
    if (this.failReads) throw new DOMException('denied', 'SecurityError');
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    if (this.failWrites) throw new DOMException('full', 'QuotaExceededError');
    this.items.set(key, value);
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
}

function storageHolding(text?: string) {
  const storage = new TestStorage();
  if (text !== undefined) storage.items.set(LIBRARY_STORAGE_KEY, text);
  return storage;
}

const route = { id: 'r', name: 'Tur', points: [{ lat: 60, lng: 5 }, { lat: 61, lng: 5 }], createdAt: 1 };

describe('loadLibrary', () => {
  it.each<[string, string | undefined, string | null]>([
    ['an absent key', undefined, null],
    ['an empty text', '', null],
    ['"[]"', '[]', null],
    ['"42"', '42', null],
    ['"null"', 'null', null],
    ['"{"', '{', LOAD_FAILED_TEXT],
    ['text that is not JSON', 'ruter', LOAD_FAILED_TEXT],
  ])('gives the empty library for %s (error: %s)', (_, stored, errorText) => {
    const storage = storageHolding(stored);

    const unreadableText = errorText === null ? null : stored;
    expect(loadLibrary(storage)).toEqual({ library: EMPTY_LIBRARY, errorText, unreadableText });
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).toBe(stored);
  });

  it('reports unreadable storage and missing storage with the load text', () => {
    const storage = storageHolding(JSON.stringify({ routes: [route] }));
    storage.failReads = true;

    const unreadable = { library: EMPTY_LIBRARY, errorText: LOAD_FAILED_TEXT, unreadableText: null };
    expect(loadLibrary(storage)).toEqual(unreadable);
    expect(loadLibrary(null)).toEqual(unreadable);
  });

  it('cleans a stored document without writing it back', () => {
    const stored = JSON.stringify({ routes: [route, { ...route, id: ' r ' }], junk: true });
    const storage = storageHolding(stored);

    expect(loadLibrary(storage).library.routes).toEqual([route]);
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).toBe(stored);
  });
});

describe('saveLibrary', () => {
  it('writes the cleaned document as compact JSON and answers it', () => {
    const storage = storageHolding();
    const dirty = { ...EMPTY_LIBRARY, routes: [{ ...route, extra: 1 }] } as unknown as LibraryDocument;

    const saved = saveLibrary(dirty, storage);

    expect(saved.kind === 'written' && saved.library.routes).toEqual([route]);
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).toBe(JSON.stringify(saved.kind === 'written' && saved.library));
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).not.toContain('\n');
  });

  it.each<[string, Partial<LibraryDocument>]>([
    ['a favorite whose name is over 80 code units', { favorites: [{ id: 'f', name: '\u{1F6A4}'.repeat(41), lat: 60, lng: 10 }] }],
    ['a route with a point off the globe', { routes: [{ ...route, points: [{ lat: 91, lng: 5 }, { lat: 60, lng: 5 }] }] }],
  ])('refuses, writing nothing, a document that cleaning would lose %s from', (_case, part) => {
    const storage = storageHolding('{}');

    expect(saveLibrary({ ...EMPTY_LIBRARY, ...part }, storage)).toEqual({ kind: 'dropped' });
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).toBe('{}');
  });

  it('writes nothing when the text would exceed 4000000 characters, with few routes', () => {
    const storage = storageHolding('{"version":1}');
    // Three routes of 30000 named points: far below 100 routes, far above the text limit.
    const heavyPoints = Array.from({ length: 30000 }, () => ({ lat: 60.123456789, lng: 5.123456789, name: 'x'.repeat(20) }));
    const heavy = { ...EMPTY_LIBRARY, routes: ['a', 'b', 'c'].map((id) => ({ ...route, id, points: heavyPoints })) };
    expect(JSON.stringify(heavy).length).toBeGreaterThan(MAX_LIBRARY_TEXT_LENGTH);

    expect(saveLibrary(heavy, storage)).toEqual({ kind: 'failed', text: null });
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).toBe('{"version":1}');
  });

  it('writes a document of exactly 4000000 characters and refuses one more', () => {
    const storage = storageHolding();
    const documentOfLength = (length: number) => {
      // One full route and one route padded with named points (at most 80 characters a name) up
      // to the exact text length: each point adds its overhead plus its name to the text.
      const full = { ...route, id: 'full', points: Array.from({ length: 25000 }, () => ({ lat: 60, lng: 5, name: 'x'.repeat(80) })) };
      const points: { lat: number; lng: number; name?: string }[] = [...route.points];
      const overhead = ',{"lat":60,"lng":5,"name":""}'.length;
      let missing = length - JSON.stringify({ ...EMPTY_LIBRARY, routes: [full, { ...route, points }] }).length;
      while (missing > 0) {
        // Leave room for a last point of at least one character.
        const nameLength = missing - overhead <= 80 ? missing - overhead : Math.min(80, missing - overhead - overhead - 1);
        points.push({ lat: 60, lng: 5, name: 'x'.repeat(nameLength) });
        missing -= overhead + nameLength;
      }
      return { ...EMPTY_LIBRARY, routes: [full, { ...route, points }] };
    };
    const exact = documentOfLength(MAX_LIBRARY_TEXT_LENGTH);
    const over = documentOfLength(MAX_LIBRARY_TEXT_LENGTH + 1);
    expect(JSON.stringify(exact)).toHaveLength(MAX_LIBRARY_TEXT_LENGTH);
    expect(JSON.stringify(over)).toHaveLength(MAX_LIBRARY_TEXT_LENGTH + 1);

    expect(saveLibrary(over, storage)).toEqual({ kind: 'failed', text: null });
    expect(storage.items.has(LIBRARY_STORAGE_KEY)).toBe(false);
    expect(saveLibrary(exact, storage).kind).toBe('written');
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).toHaveLength(MAX_LIBRARY_TEXT_LENGTH);
  });

  it('answers nothing written when writing throws, leaving the stored text', () => {
    const storage = storageHolding('{}');
    storage.failWrites = true;

    expect(saveLibrary(EMPTY_LIBRARY, storage)).toEqual({ kind: 'failed', text: null });
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).toBe('{}');
    expect(saveLibrary(EMPTY_LIBRARY, null)).toEqual({ kind: 'failed', text: null });
  });
});

describe('keepUnreadable', () => {
  it('keeps the text under a key of its own once, however often the page loads it', () => {
    const storage = storageHolding('{"routes": [');

    const key = keepUnreadable('{"routes": [', 1000, storage);
    expect(key).toBe(`${UNREADABLE_KEY_PREFIX}1000`);
    expect(keepUnreadable('{"routes": [', 2000, storage)).toBe(key);
    expect(keepUnreadable('other', 3000, storage)).toBe(`${UNREADABLE_KEY_PREFIX}3000`);
    expect([...storage.items.keys()].sort()).toEqual([LIBRARY_STORAGE_KEY, `${UNREADABLE_KEY_PREFIX}1000`, `${UNREADABLE_KEY_PREFIX}3000`]);
  });

  it('answers null when storage refuses', () => {
    const storage = storageHolding('{');
    storage.failWrites = true;
    expect(keepUnreadable('{', 1, storage)).toBeNull();
    expect(keepUnreadable('{', 1, null)).toBeNull();
  });
});

describe('libraryText', () => {
  it('is the JSON text of the cleaned document, also after a route was saved before', () => {
    const routes = [
      { ...route, fromName: 'Start', toName: 'Mål', source: 'imported', points: [{ lat: 60, lng: 5, name: 'Bøye "A"' }, { lat: -0.5, lng: 1e-7 }] },
      { ...route, id: 's' },
    ];
    const cleaned = cleanLibrary({ boat: { name: 'Skarv', speed: 5.5 }, routes, favorites: [{ id: 'f', name: 'Havn', lat: 59, lng: 10 }] });
    expect(libraryText(cleaned)).toBe(JSON.stringify(cleaned));
    const fewer = { ...cleaned, routes: cleaned.routes.slice(1), favorites: [] };
    expect(libraryText(fewer)).toBe(JSON.stringify(fewer));
    const sameRoutes = { ...fewer, boat: { ...fewer.boat, name: 'Terne' }, favorites: cleaned.favorites };
    expect(libraryText(sameRoutes)).toBe(JSON.stringify(sameRoutes));
  });
});

describe('storage the program could not keep on disk', () => {
  afterEach(() => {
    delete window.__SKARVEL_STORAGE_LOST__;
  });

  it('says so at load and reports every save as failed, leaving storage untouched', () => {
    window.__SKARVEL_STORAGE_LOST__ = true;
    const storage = storageHolding(JSON.stringify({ routes: [route] }));

    expect(loadLibrary(storage)).toEqual({ library: EMPTY_LIBRARY, errorText: WEBSITE_DATA_LOST_TEXT, unreadableText: null });
    expect(saveLibrary({ ...EMPTY_LIBRARY, routes: [route] }, storage)).toEqual({ kind: 'failed', text: null });
    expect(storage.items.get(LIBRARY_STORAGE_KEY)).toBe(JSON.stringify({ routes: [route] }));
  });

  it('takes only the exact mark', () => {
    window.__SKARVEL_STORAGE_LOST__ = 'true';
    const storage = storageHolding();

    expect(loadLibrary(storage).errorText).toBeNull();
    expect(saveLibrary(EMPTY_LIBRARY, storage).kind).toBe('written');
  });
});
