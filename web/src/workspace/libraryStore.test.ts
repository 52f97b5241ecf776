import { describe, expect, it, vi } from 'vitest';
import { EMPTY_LIBRARY, type StoredRoute } from '../library/libraryDocument';
import { pageStoragePersistence, type LibraryPersistence } from '../library/libraryPersistence';
import { LIBRARY_STORAGE_KEY, SAVE_DROPPED_TEXT, SAVE_FAILED_TEXT, UNREADABLE_KEY_PREFIX } from '../library/libraryStorage';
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
  return { store: new LibraryStore(pageStoragePersistence(storage), storage, notify), notify };
}

describe('LibraryStore', async () => {
  it('keeps every route as it was when a favorite is saved, so the map does not fit the route again', async () => {
    const storage = memoryStorage({ [LIBRARY_STORAGE_KEY]: JSON.stringify({ ...EMPTY_LIBRARY, routes: [route('a'), route('b')] }) });
    const { store } = storeOver(storage);
    const before = store.get().routes;

    expect(await store.commit({ kind: 'toggleFavorite', favorite })).toBe(true);
    expect(store.get().favorites).toEqual([favorite]);
    expect(store.get().routes).toBe(before);
    expect(await store.commit({ kind: 'removeRoute', routeId: 'b' })).toBe(true);
    expect(store.get().routes[0]).toBe(before[0]);
    expect(JSON.parse(storage.items.get(LIBRARY_STORAGE_KEY)!)).toEqual(store.get());
  });

  it('commits each change against the library as it is then', async () => {
    const { store } = storeOver(memoryStorage());
    const first = store.commit({ kind: 'toggleFavorite', favorite });
    await store.commit({ kind: 'addRoutes', routes: [route('late')] });
    expect(await first).toBe(true);
    expect(store.get().favorites).toEqual([favorite]);
    expect(store.get().routes.map((stored) => stored.id)).toEqual(['late']);
  });

  it('keeps text that does not parse under its own key before the first commit overwrites it', async () => {
    const storage = memoryStorage({ [LIBRARY_STORAGE_KEY]: '{"routes": [{"id": "a"' });
    const { store } = storeOver(storage);
    expect(store.unreadableText).toBe('{"routes": [{"id": "a"');

    expect(await store.commit({ kind: 'toggleFavorite', favorite })).toBe(true);
    const kept = [...storage.items].filter(([key]) => key.startsWith(UNREADABLE_KEY_PREFIX));
    expect(kept.map(([, text]) => text)).toEqual(['{"routes": [{"id": "a"']);
  });

  it('refuses the first commit when the unreadable text cannot be kept', async () => {
    const storage = memoryStorage({ [LIBRARY_STORAGE_KEY]: '{' });
    storage.refuseWrites = true;
    const { store, notify } = storeOver(storage);
    storage.refuseWrites = false;
    // Keeping it failed at load; the commit tries again and now succeeds.
    expect(await store.commit({ kind: 'toggleFavorite', favorite })).toBe(true);
    expect([...storage.items.values()]).toContain('{');

    const refusing = memoryStorage({ [LIBRARY_STORAGE_KEY]: '{' });
    refusing.refuseWrites = true;
    const second = storeOver(refusing);
    refusing.refuseWrites = false;
    refusing.setItem = (key: string, value: string) => {
      if (key !== LIBRARY_STORAGE_KEY) throw new DOMException('full', 'QuotaExceededError');
      refusing.items.set(key, value);
    };
    expect(await second.store.commit({ kind: 'toggleFavorite', favorite })).toBe(false);
    expect(refusing.items.get(LIBRARY_STORAGE_KEY)).toBe('{');
    expect(second.notify).toHaveBeenCalledWith('error', SAVE_FAILED_TEXT);
    expect(notify).not.toHaveBeenCalled();
  });

  it('says so, and stores nothing, when cleaning would drop what the change added', async () => {
    const storage = memoryStorage();
    const { store, notify } = storeOver(storage);
    const tooLong = { ...favorite, name: '\u{1F6A4}'.repeat(41) };

    expect(await store.commit({ kind: 'toggleFavorite', favorite: tooLong })).toBe(false);
    expect(notify).toHaveBeenCalledWith('error', SAVE_DROPPED_TEXT);
    expect(store.get().favorites).toEqual([]);
    expect(storage.items.has(LIBRARY_STORAGE_KEY)).toBe(false);
  });

  it('runs commits one after the other, each reported once its write has answered', async () => {
    const writes: Array<() => void> = [];
    const saved: string[] = [];
    const persistence: LibraryPersistence = {
      load: () => new Promise((resolve) => setTimeout(() => resolve({ library: EMPTY_LIBRARY, errorText: null, unreadableText: null }), 5)),
      save: (document) =>
        new Promise((resolve) =>
          writes.push(() => {
            saved.push(document.routes.map((stored) => stored.id).join(','));
            resolve({ kind: 'written', library: document });
          }),
        ),
    };
    const notify = vi.fn();
    const store = new LibraryStore(persistence, null, notify);
    const first = store.commit({ kind: 'addRoutes', routes: [route('a')] });
    const second = store.commit({ kind: 'addRoutes', routes: [route('b')] });
    await store.loaded;
    await vi.waitFor(() => expect(writes).toHaveLength(1));
    expect(store.get().routes).toEqual([]);
    writes.shift()!();
    expect(await first).toBe(true);
    await vi.waitFor(() => expect(writes).toHaveLength(1));
    writes.shift()!();
    expect(await second).toBe(true);
    expect(saved).toEqual(['a', 'b,a']);
    expect(store.get().routes.map((stored) => stored.id)).toEqual(['b', 'a']);
  });

  it('shows the reason the program gave when a write fails, and keeps the library', async () => {
    const persistence: LibraryPersistence = {
      load: () => ({ library: EMPTY_LIBRARY, errorText: null, unreadableText: null }),
      save: async () => ({ kind: 'failed', text: 'Kunne ikke lagre: disken er full. Endringen er ikke lagret.' }),
    };
    const notify = vi.fn();
    const store = new LibraryStore(persistence, null, notify);
    expect(await store.commit({ kind: 'toggleFavorite', favorite })).toBe(false);
    expect(notify).toHaveBeenCalledWith('error', 'Kunne ikke lagre: disken er full. Endringen er ikke lagret.');
    expect(store.get()).toBe(EMPTY_LIBRARY);
  });
});
