import { describe, expect, it } from 'vitest';
import { cleanOfflineSnapshot } from './offlineSnapshot';

const viewport = { lat: 60.39, lng: 5.32, zoom: 9 };
const points = [
  { lat: 60.39, lng: 5.32 },
  { lat: 61.6, lng: 5.03 },
];
const route = { id: 'rute-1', name: 'Bergen–Florø', fromName: 'Bergen', toName: 'Florø', points };

describe('cleanOfflineSnapshot: viewport', () => {
  it.each<[string, unknown]>([
    ['null', null],
    ['an array', [viewport]],
    ['no viewport', { route }],
    ['zoom 2', { viewport: { ...viewport, zoom: 2 } }],
    ['zoom 19.5', { viewport: { ...viewport, zoom: 19.5 } }],
    ['latitude 86', { viewport: { ...viewport, lat: 86 } }],
    ['longitude -180.1', { viewport: { ...viewport, lng: -180.1 } }],
    ['a latitude string', { viewport: { ...viewport, lat: '60' } }],
    ['zoom NaN', { viewport: { ...viewport, zoom: Number.NaN } }],
    ['a viewport array', { viewport: [60, 5, 9] }],
  ])('holds no snapshot for %s', (_, answer) => {
    expect(cleanOfflineSnapshot(answer)).toBeNull();
  });

  it.each([
    [{ lat: -85, lng: -180, zoom: 3 }],
    [{ lat: 85, lng: 180, zoom: 19 }],
  ])('accepts the inclusive bounds %j and keeps exactly lat, lng, zoom', (bounds) => {
    expect(cleanOfflineSnapshot({ viewport: { ...bounds, bearing: 12 }, extra: true })).toStrictEqual({ viewport: bounds });
  });
});

describe('cleanOfflineSnapshot: route', () => {
  it.each<[string, unknown]>([
    ['one point', { ...route, points: points.slice(0, 1) }],
    ['5001 points', { ...route, points: Array.from({ length: 5001 }, () => points[0]) }],
    ['a point at latitude 85.5', { ...route, points: [points[0], { lat: 85.5, lng: 0 }] }],
    ['a 201-character id', { ...route, id: 'i'.repeat(201) }],
    ['a name with a tab', { ...route, name: 'Bergen\tFlorø' }],
    ['an 81-character name', { ...route, name: 'n'.repeat(81) }],
    ['a name of 81 ships', { ...route, name: '\u{1f6a2}'.repeat(81) }],
    ['a blank name', { ...route, name: '   ' }],
    ['a name with U+0085', { ...route, name: 'a\u0085b' }],
    ['a name with an unpaired surrogate', { ...route, name: 'a\ud800b' }],
    ['a toName of null', { ...route, toName: null }],
    ['a numeric fromName', { ...route, fromName: 5 }],
    ['a route that is a string', 'Bergen–Florø'],
  ])('keeps the viewport and drops a route with %s', (_, badRoute) => {
    expect(cleanOfflineSnapshot({ viewport, route: badRoute })).toStrictEqual({ viewport });
  });

  it('keeps a valid route trimmed, with exactly its fields', () => {
    const answer = {
      viewport,
      route: { ...route, id: ' rute-1 ', name: ' Bergen–Florø ', color: 'red', points: [{ ...points[0], t: 1 }, points[1]] },
    };
    expect(cleanOfflineSnapshot(answer)).toStrictEqual({ viewport, route });
  });

  it('keeps a route without from and to names, and a name with a surrogate pair', () => {
    const cleaned = cleanOfflineSnapshot({ viewport, route: { id: 'a', name: 'Tur ⛵ 🐟', points } });
    expect(cleaned?.route).toStrictEqual({ id: 'a', name: 'Tur ⛵ 🐟', points });
  });

  it('counts characters, not code units: a name of 80 ships (160 code units) is within 80', () => {
    const name = '\u{1f6a2}'.repeat(80);
    expect(cleanOfflineSnapshot({ viewport, route: { id: 'a', name, points } })?.route?.name).toBe(name);
  });
});
