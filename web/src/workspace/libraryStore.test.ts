import { describe, expect, it, vi } from 'vitest';
import { EMPTY_LIBRARY, type StoredRoute } from '../library/libraryDocument';
import { LIBRARY_STORAGE_KEY, loadLibrary, SAVE_DROPPED_TEXT, SAVE_FAILED_TEXT, UNREADABLE_KEY_PREFIX } from '../library/libraryStorage';
import { LibraryStore } from './libraryStore';

/** Storage in memory whose writes can be refused. */
function memoryStorage(entries: Record<string, string> = {}) {
  const items = new Map(Object.entries(entries));
  const storage = {
    refuseWrites: false,
    items,
    get length() {
      return items.size;
    },
    key: (index: number) => [...items.keys()][index] ?? null,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => {
      if (storage.refuseWrites) throw new DOMException('full', 'QuotaExceededError');
      items.set(key, value);
    },
    removeItem: (key: string) => items.delete(key),
    clear: () => items.clear(),
  };
  return storage;
}

const route = (id: string): StoredRoute => ({
  id,
  name: id,
  createdAt: 1,
  points: Array.from({ length: 50 }, (_, index) => ({ lat: 60 + index / 100, lng: 5 })),
});
const favorite = { id: 'osm:node/1', name: 'Skjærhalden', lat: 59.02, lng: 11.04 };

function storeOver(storage: ReturnType<typeof memoryStorage>) {
  const notify = vi.fn();
  return { store: new LibraryStore(loadLibrary(storage), storage, notify), notify };
}

describe('LibraryStore', () => {
  it('keeps every route as it was when a favorite is saved, so the map does not fit the route again', () => {
    const storage = memoryStorage({ [LIBRARY_STORAGE_KEY]: JSON.stringify({ ...EMPTY_LIBRARY, routes: [route('a'), route('b')] }) });
    const { store } = storeOver(storage);
    const before = store.get().routes;

    expect(store.commit({ kind: 'toggleFavorite', favorite })).toBe(true);
    expect(store.get().favorites).toEqual([favorite]);
    expect(store.get().routes).toBe(before);
    expect(store.commit({ kind: 'removeRoute', routeId: 'b' })).toBe(true);
    expect(store.get().routes[0]).toBe(before[0]);
    expect(JSON.parse(storage.items.get(LIBRARY_STORAGE_KEY)!)).toEqual(store.get());
  });

  it('commits each change against the library as it is then', () => {
    const { store } = storeOver(memoryStorage());
    store.commit({ kind: 'toggleFavorite', favorite });
    store.commit({ kind: 'addRoutes', routes: [route('late')] });
    expect(store.get().favorites).toEqual([favorite]);
    expect(store.get().routes.map((stored) => stored.id)).toEqual(['late']);
  });

  it('keeps text that does not parse under its own key before the first commit overwrites it', () => {
    const storage = memoryStorage({ [LIBRARY_STORAGE_KEY]: '{"routes": [{"id": "a"' });
    const { store } = storeOver(storage);
    expect(store.unreadableText).toBe('{"routes": [{"id": "a"');

    expect(store.commit({ kind: 'toggleFavorite', favorite })).toBe(true);
    const kept = [...storage.items].filter(([key]) => key.startsWith(UNREADABLE_KEY_PREFIX));
    expect(kept.map(([, text]) => text)).toEqual(['{"routes": [{"id": "a"']);
  });

  it('refuses the first commit when the unreadable text cannot be kept', () => {
    const storage = memoryStorage({ [LIBRARY_STORAGE_KEY]: '{' });
    storage.refuseWrites = true;
    const { store, notify } = storeOver(storage);
    storage.refuseWrites = false;
    // Keeping it failed at load; the commit tries again and now succeeds.
    expect(store.commit({ kind: 'toggleFavorite', favorite })).toBe(true);
    expect([...storage.items.values()]).toContain('{');

    const refusing = memoryStorage({ [LIBRARY_STORAGE_KEY]: '{' });
    refusing.refuseWrites = true;
    const second = storeOver(refusing);
    refusing.refuseWrites = false;
    refusing.setItem = (key: string, value: string) => {
      if (key !== LIBRARY_STORAGE_KEY) throw new DOMException('full', 'QuotaExceededError');
      refusing.items.set(key, value);
    };
    expect(second.store.commit({ kind: 'toggleFavorite', favorite })).toBe(false);
    expect(refusing.items.get(LIBRARY_STORAGE_KEY)).toBe('{');
    expect(second.notify).toHaveBeenCalledWith('error', SAVE_FAILED_TEXT);
    expect(notify).not.toHaveBeenCalled();
  });

  it('says so, and stores nothing, when cleaning would drop what the change added', () => {
    const storage = memoryStorage();
    const { store, notify } = storeOver(storage);
    const tooLong = { ...favorite, name: '\u{1F6A4}'.repeat(41) };

    expect(store.commit({ kind: 'toggleFavorite', favorite: tooLong })).toBe(false);
    expect(notify).toHaveBeenCalledWith('error', SAVE_DROPPED_TEXT);
    expect(store.get().favorites).toEqual([]);
    expect(storage.items.has(LIBRARY_STORAGE_KEY)).toBe(false);
  });
});
