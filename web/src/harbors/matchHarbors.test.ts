import { describe, expect, it } from 'vitest';
import type { HarborPlace } from './harborPlace';
import { HARBOR_LIST_LIMIT, matchHarbors } from './matchHarbors';

function place(id: string, name: string, municipality: string | null = null): HarborPlace {
  return {
    id, name, municipality, lat: 60, lng: 10, kind: 'marina', access: 'unknown', accessNote: '', services: [],
    website: null, source: 'OpenStreetMap', sourceUrl: '', sourceUpdatedAt: '2025-06-16T11:52:05Z',
  };
}

const places = [
  place('osm:node/1', 'Bodø gjestehavn', 'Bodø'),
  place('osm:node/2', 'Småbåthavn Aker Brygge', 'Oslo'),
  place('osm:node/3', 'Kjerringøy', 'BODØ'),
  place('osm:node/4', 'ÆRØ Marina', null),
  place('osm:node/5', 'Tjuvholmen', 'Oslo'),
];
const none = new Set<string>();
const ids = (result: ReturnType<typeof matchHarbors>) => result.shown.map((p) => p.id);

describe('harbor matching', () => {
  it.each([
    ['  BODØ ', false, none, ['osm:node/1', 'osm:node/3']],
    ['oslo', false, none, ['osm:node/2', 'osm:node/5']],
    ['ærø', false, none, ['osm:node/4']],
    ['ø marina', false, none, ['osm:node/4']],
    ['brygge oslo', false, none, ['osm:node/2']],
    ['', false, none, ['osm:node/1', 'osm:node/2', 'osm:node/3', 'osm:node/4', 'osm:node/5']],
    ['', true, none, []],
    ['', true, new Set(['osm:node/5', 'osm:node/1', 'osm:way/gone']), ['osm:node/1', 'osm:node/5']],
    ['oslo', true, new Set(['osm:node/1', 'osm:node/5']), ['osm:node/5']],
    ['trondheim', false, none, []],
  ])('%j (favorites only: %s)', (query, favoritesOnly, favorites, expected) => {
    const result = matchHarbors(places, query, favoritesOnly, favorites);
    expect(ids(result)).toEqual(expected);
    expect(result.count).toBe(expected.length);
  });

  it('counts every match and lists the first 40 in dataset order', () => {
    const many = Array.from({ length: 45 }, (_, i) => place(`osm:node/${i}`, `Havn ${i}`));
    const result = matchHarbors(many, 'havn', false, none);
    expect(result.count).toBe(45);
    expect(result.shown).toHaveLength(HARBOR_LIST_LIMIT);
    expect(result.shown[39]!.id).toBe('osm:node/39');
  });

  it('gives the same matches while typing on, deleting and switching the favorites filter as a fresh search', () => {
    const list = [...places, place('osm:node/6', 'Osløy', null), place('osm:node/7', 'Bodøsjøen', 'Bodø')];
    const favorites = new Set(['osm:node/2', 'osm:node/7']);
    const steps: [string, boolean, ReadonlySet<string>][] = [
      ['o', false, none], ['os', false, none], ['osl', false, none], ['oslo', false, none], ['osl', false, none],
      ['osl', true, favorites], ['oslo', true, favorites], ['', true, favorites], ['b', true, favorites],
      ['b', false, none], ['bodø', false, none], ['bodøs', false, none], ['xbodøs', false, none], ['', false, none],
    ];
    for (const [query, favoritesOnly, favoriteIds] of steps) {
      const typed = matchHarbors(list, query, favoritesOnly, favoriteIds);
      const fresh = matchHarbors([...list], query, favoritesOnly, favoriteIds);
      expect(ids(typed), query).toEqual(ids(fresh));
      expect(typed.count, query).toBe(fresh.count);
    }
  });
});
