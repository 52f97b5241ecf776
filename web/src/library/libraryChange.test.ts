import { describe, expect, it } from 'vitest';
import { applyLibraryChange, FAVORITE_LIMIT_MESSAGE, MARK_LIMIT_MESSAGE, ROUTE_LIMIT_MESSAGE, type LibraryChange } from './libraryChange';
import { EMPTY_LIBRARY, type LibraryDocument, type Mark, type StoredRoute } from './libraryDocument';

const route = (id: string): StoredRoute => ({ id, name: id, createdAt: 1, points: [{ lat: 60, lng: 5 }, { lat: 61, lng: 5 }] });
const favorite = (id: string) => ({ id, name: id, lat: 60, lng: 10 });
const withRoutes = (count: number): LibraryDocument => ({
  ...EMPTY_LIBRARY,
  routes: Array.from({ length: count }, (_, index) => route(`r${index}`)),
});
const withFavorites = (count: number): LibraryDocument => ({
  ...EMPTY_LIBRARY,
  favorites: Array.from({ length: count }, (_, index) => favorite(`f${index}`)),
});
const mark = (id: string, name = id): Mark => ({ id, name, symbol: 'merke', lat: 59, lng: 10, createdAt: 1 });
const withMarks = (count: number): LibraryDocument => ({
  ...EMPTY_LIBRARY,
  marks: Array.from({ length: count }, (_, index) => mark(`m${index}`)),
});
const ids = (items: readonly { id: string }[]) => items.map((item) => item.id);

describe('applyLibraryChange', () => {
  it.each<[string, LibraryDocument, LibraryChange, (library: LibraryDocument) => unknown, unknown]>([
    ['a new route goes first', withRoutes(2), { kind: 'addRoutes', routes: [route('new')] }, (l) => ids(l.routes), ['new', 'r0', 'r1']],
    ['new routes go first in their order', withRoutes(97), { kind: 'addRoutes', routes: [route('a'), route('b'), route('c')] }, (l) => ids(l.routes).slice(0, 4), ['a', 'b', 'c', 'r0']],
    ['an import puts routes first and marks last', { ...withRoutes(1), marks: [mark('m0')] },
      { kind: 'addImported', routes: [route('a')], marks: [mark('b')] }, (l) => [ids(l.routes), ids(l.marks)], [['a', 'r0'], ['m0', 'b']]],
    ['a drawn route goes first', withRoutes(2), { kind: 'saveRoute', route: route('new') }, (l) => ids(l.routes), ['new', 'r0', 'r1']],
    ['an edited route stays in its place', withRoutes(3), { kind: 'saveRoute', route: { ...route('r1'), name: 'Endret' } },
      (l) => l.routes.map((r) => r.name), ['r0', 'Endret', 'r2']],
    ['an edited route fits a full list', withRoutes(100), { kind: 'saveRoute', route: { ...route('r5'), name: 'Endret' } }, (l) => l.routes[5]!.name, 'Endret'],
    ['a new mark goes last', withMarks(2), { kind: 'saveMark', mark: mark('new') }, (l) => ids(l.marks), ['m0', 'm1', 'new']],
    ['a moved mark stays in its place', withMarks(3), { kind: 'saveMark', mark: { ...mark('m1'), lat: 60 } }, (l) => l.marks.map((m) => m.lat), [59, 60, 59]],
    ['a mark is removed by id', withMarks(3), { kind: 'removeMark', markId: 'm1' }, (l) => ids(l.marks), ['m0', 'm2']],
    ['a route is removed by id', withRoutes(3), { kind: 'removeRoute', routeId: 'r1' }, (l) => ids(l.routes), ['r0', 'r2']],
    ['a route is renamed in its place', withRoutes(3), { kind: 'renameRoute', routeId: 'r1', name: 'Ny' },
      (l) => l.routes.map((r) => r.name), ['r0', 'Ny', 'r2']],
    ['removing an unknown id changes nothing', withRoutes(1), { kind: 'removeRoute', routeId: 'x' }, (l) => ids(l.routes), ['r0']],
    ['a favorite is appended at the end', withFavorites(2), { kind: 'toggleFavorite', favorite: favorite('new') }, (l) => ids(l.favorites), ['f0', 'f1', 'new']],
    ['a stored favorite is taken out', withFavorites(3), { kind: 'toggleFavorite', favorite: favorite('f0') }, (l) => ids(l.favorites), ['f1', 'f2']],
    ['a full list still lets one out', withFavorites(500), { kind: 'toggleFavorite', favorite: favorite('f7') }, (l) => l.favorites.length, 499],
    [
      'the boat keeps its margins',
      { ...EMPTY_LIBRARY, boat: { ...EMPTY_LIBRARY.boat, underKeelMarginM: 2 } },
      { kind: 'saveBoat', boat: { name: 'Skarv', speed: 5.5, beamM: 3.2, draughtM: null, airDraftM: 12 } },
      (l) => l.boat,
      { name: 'Skarv', speed: 5.5, draughtM: null, airDraftM: 12, beamM: 3.2, underKeelMarginM: 2, overheadMarginM: 1 },
    ],
    [
      'a restored backup is merged after the library as it stands, a stored id kept',
      withRoutes(2),
      { kind: 'restoreBackup', backup: { routes: [{ ...route('r1'), name: 'Annen' }, route('b0')], favorites: [favorite('f0')], boat: {} } },
      (l) => [ids(l.routes), l.routes.find((r) => r.id === 'r1')?.name, ids(l.favorites)],
      [['r0', 'r1', 'b0'], 'r1', ['f0']],
    ],
  ])('%s', (_case, library, change, read, expected) => {
    const result = applyLibraryChange(library, change);
    expect(result.ok).toBe(true);
    if (result.ok) expect(read(result.library)).toEqual(expected);
  });

  it.each<[string, LibraryDocument, LibraryChange, string]>([
    ['the 501st favorite', withFavorites(500), { kind: 'toggleFavorite', favorite: favorite('new') }, FAVORITE_LIMIT_MESSAGE],
    ['the 101st route', withRoutes(100), { kind: 'addRoutes', routes: [route('new')] }, ROUTE_LIMIT_MESSAGE],
    ['the 101st route drawn', withRoutes(100), { kind: 'saveRoute', route: route('new') }, ROUTE_LIMIT_MESSAGE],
    ['an import past the route limit', withRoutes(99), { kind: 'addImported', routes: [route('a'), route('b')], marks: [] }, ROUTE_LIMIT_MESSAGE],
    ['an import past the mark limit', withMarks(999), { kind: 'addImported', routes: [], marks: [mark('a'), mark('b')] }, MARK_LIMIT_MESSAGE],
    ['the 1,001st mark', withMarks(1000), { kind: 'saveMark', mark: mark('new') }, MARK_LIMIT_MESSAGE],
    ['routes of which not all fit', withRoutes(99), { kind: 'addRoutes', routes: [route('a'), route('b')] }, ROUTE_LIMIT_MESSAGE],
  ])('refuses %s', (_case, library, change, message) => {
    expect(applyLibraryChange(library, change)).toEqual({ ok: false, message });
  });

  it('leaves the routes it does not touch as they were, so nothing redraws them', () => {
    const library = withRoutes(2);
    const result = applyLibraryChange(library, { kind: 'toggleFavorite', favorite: favorite('f') });
    expect(result.ok && result.library.routes).toBe(library.routes);
  });
});
