import { describe, expect, it } from 'vitest';
import { MAP_MEMORY_KEY, MapMemory, readKeptMap } from './mapMemory';

const ID = '9f1c2d3e-0000-4000-8000-000000000001';

function storageWith(text: string | null): Storage {
  const items = new Map<string, string>();
  if (text !== null) items.set(MAP_MEMORY_KEY, text);
  return {
    get length() {
      return items.size;
    },
    clear: () => items.clear(),
    getItem: (key) => items.get(key) ?? null,
    key: (index) => [...items.keys()][index] ?? null,
    removeItem: (key) => void items.delete(key),
    setItem: (key, value) => void items.set(key, value),
  };
}

describe('readKeptMap', () => {
  it.each([
    ['nothing stored', null, { view: null, packIds: null }],
    ['text that is not JSON', '{', { view: null, packIds: null }],
    ['an array', '[]', { view: null, packIds: null }],
    ['a view and a pack', JSON.stringify({ view: { lat: 59.9, lng: 10.7, zoom: 12.5 }, packIds: [ID] }),
      { view: { lat: 59.9, lng: 10.7, zoom: 12.5 }, packIds: [ID] }],
    ['the overview', JSON.stringify({ view: null, packIds: [] }), { view: null, packIds: [] }],
    ['a latitude past the Mercator world', JSON.stringify({ view: { lat: 89, lng: 0, zoom: 3 }, packIds: [] }), { view: null, packIds: [] }],
    ['a zoom as text', JSON.stringify({ view: { lat: 0, lng: 0, zoom: '3' } }), { view: null, packIds: null }],
    ['a zoom past 22', JSON.stringify({ view: { lat: 0, lng: 0, zoom: 23 } }), { view: null, packIds: null }],
    ['an identifier that is no pack id', JSON.stringify({ packIds: ['../x'] }), { view: null, packIds: null }],
    ['upper-case identifiers', JSON.stringify({ packIds: [ID.toUpperCase()] }), { view: null, packIds: null }],
  ])('%s', (_case, text, expected) => {
    expect(readKeptMap(storageWith(text))).toEqual(expected);
  });

  it('reads nothing from storage that throws', () => {
    const storage = storageWith(null);
    storage.getItem = () => {
      throw new Error('denied');
    };
    expect(readKeptMap(storage)).toEqual({ view: null, packIds: null });
  });
});

describe('MapMemory', () => {
  it('keeps the view and the packs for the next page, and leaves the first page its start', () => {
    const storage = storageWith(null);
    const memory = new MapMemory(storage);
    memory.keepView({ lat: 60.39, lng: 5.32, zoom: 11 });
    memory.keepPacks([ID]);
    expect(memory.initial).toEqual({ view: null, packIds: null });
    expect(new MapMemory(storage).initial).toEqual({ view: { lat: 60.39, lng: 5.32, zoom: 11 }, packIds: [ID] });
  });

  it('says nothing when storage refuses the write', () => {
    const storage = storageWith(null);
    storage.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    };
    const memory = new MapMemory(storage);
    expect(() => memory.keepPacks([])).not.toThrow();
  });
});
