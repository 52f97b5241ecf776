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
  place('osm:node/6', 'Rådhusbrygge 4', 'Oslo'),
];
const none = new Set<string>();
const ids = (result: ReturnType<typeof matchHarbors>) => result.shown.map((p) => p.id);

describe('harbor matching', () => {
  it.each([
    ['  BODØ ', false, none, ['osm:node/1', 'osm:node/3']],
    ['oslo', false, none, ['osm:node/2', 'osm:node/5', 'osm:node/6']],
    ['radhus', false, none, ['osm:node/6']],
    ['Akerbrygge', false, none, ['osm:node/2']],
    ['TJUVHOLMEN', false, none, ['osm:node/5']],
    ['bodo', false, none, ['osm:node/1', 'osm:node/3']],
    ['aero', false, none, ['osm:node/4']],
    ['aro marina', false, none, ['osm:node/4']],
    ['rådhus brygge', false, none, ['osm:node/6']],
    ['ærø', false, none, ['osm:node/4']],
    ['ø marina', false, none, ['osm:node/4']],
    ['brygge oslo', false, none, ['osm:node/2']],
    ['', false, none, ['osm:node/1', 'osm:node/2', 'osm:node/3', 'osm:node/4', 'osm:node/5', 'osm:node/6']],
    ['', true, none, []],
    ['', true, new Set(['osm:node/5', 'osm:node/1', 'osm:way/gone']), ['osm:node/1', 'osm:node/5']],
    ['oslo', true, new Set(['osm:node/1', 'osm:node/5']), ['osm:node/5']],
    ['trondheim', false, none, []],
    // The end of one place and the start of the next.
    ['bodøsmåbåt', false, none, []],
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
    const list = [...places, place('osm:node/7', 'Osløy', null), place('osm:node/8', 'Bodøsjøen', 'Bodø')];
    const favorites = new Set(['osm:node/2', 'osm:node/8']);
    const steps: [string, boolean, ReadonlySet<string>][] = [
      ['o', false, none], ['os', false, none], ['osl', false, none], ['oslo', false, none], ['osl', false, none],
      ['osl', true, favorites], ['oslo', true, favorites], ['', true, favorites], ['b', true, favorites],
      ['b', false, none], ['bodø', false, none], ['bodøs', false, none], ['xbodøs', false, none], ['', false, none],
      ['ae', false, none], ['aer', false, none], ['a', false, none], ['ar', false, none], ['aker b', false, none],
      ['akerb', false, none],
    ];
    for (const [query, favoritesOnly, favoriteIds] of steps) {
      const typed = matchHarbors(list, query, favoritesOnly, favoriteIds);
      const fresh = matchHarbors([...list], query, favoritesOnly, favoriteIds);
      expect(ids(typed), query).toEqual(ids(fresh));
      expect(typed.count, query).toBe(fresh.count);
    }
  });
});

describe('harbor matching nearest first', () => {
  const spread = [
    { ...place('far', 'Havn nord', 'Tromsø'), lat: 69.65, lng: 18.96 },
    { ...place('near', 'Havn Oslo', 'Oslo'), lat: 59.91, lng: 10.73 },
    { ...place('middle', 'Havn Bergen', 'Bergen'), lat: 60.39, lng: 5.32 },
    { ...place('also-near', 'Havn Oslo 2', 'Oslo'), lat: 59.91, lng: 10.73 },
  ];
  const aboardInOslo = { lat: 59.9, lng: 10.7 };

  it('orders every match by distance from the position, ties in dataset order', () => {
    expect(ids(matchHarbors(spread, '', false, none, aboardInOslo))).toEqual(['near', 'also-near', 'middle', 'far']);
    expect(ids(matchHarbors(spread, 'havn', false, none, aboardInOslo))).toEqual(['near', 'also-near', 'middle', 'far']);
    expect(ids(matchHarbors(spread, 'havn', false, none))).toEqual(['far', 'near', 'middle', 'also-near']);
  });

  it('lists the 40 nearest of all matches, not the nearest of the first 40', () => {
    const many = Array.from({ length: 60 }, (_, i) => ({ ...place(`p${i}`, `Havn ${i}`), lat: 70 - i * 0.1, lng: 10 }));
    const result = matchHarbors(many, 'havn', false, none, { lat: 60, lng: 10 });
    expect(result.count).toBe(60);
    expect(result.shown).toHaveLength(HARBOR_LIST_LIMIT);
    expect(result.shown[0]!.id).toBe('p59');
    expect(result.shown.some((p) => p.id === 'p0')).toBe(false);
  });
});
