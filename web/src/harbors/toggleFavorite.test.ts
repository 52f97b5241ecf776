import { describe, expect, it } from 'vitest';
import type { LibraryDocument } from '../library/libraryDocument';
import type { HarbourPlace } from './harbourPlace';
import { toggledFavorite } from './toggleFavorite';

const boat = { name: 'Min båt', speed: 6, draughtM: null, airDraftM: null, beamM: null, underKeelMarginM: 0.5, overheadMarginM: 1 };
const library = (favourites: number): LibraryDocument => ({
  version: 1,
  boat,
  routes: [],
  favorites: Array.from({ length: favourites }, (_, i) => ({ id: `osm:node/${i}`, name: `H${i}`, lat: 60, lng: 10 })),
});
const place = { id: 'osm:way/7', name: 'L'.repeat(90), lat: 59.9, lng: 10.7 } as HarbourPlace;

describe('favourite toggle', () => {
  it('appends at the end with the name cut to 80', () => {
    const next = toggledFavorite(library(2), place)!;
    expect(next.favorites.at(-1)).toEqual({ id: 'osm:way/7', name: 'L'.repeat(80), lat: 59.9, lng: 10.7 });
  });

  it('refuses the 501st, and allows it again after one is removed', () => {
    const full = library(500);
    expect(toggledFavorite(full, place)).toBeNull();
    const removed = toggledFavorite(full, { ...place, id: 'osm:node/3' })!;
    expect(removed.favorites).toHaveLength(499);
    expect(toggledFavorite(removed, place)!.favorites).toHaveLength(500);
  });
});
