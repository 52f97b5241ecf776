import { describe, expect, it } from 'vitest';
import { cleanLibrary, DEFAULT_BOAT, EMPTY_LIBRARY, MAX_MARKS } from './libraryDocument';

const twoPoints = [
  { lat: 60, lng: 5 },
  { lat: 61, lng: 5 },
];
const validRoute = { id: 'r1', name: 'Bergen–Florø', points: twoPoints, createdAt: 1700000000000 };

function keptRoutes(routes: unknown) {
  return cleanLibrary({ routes }).routes;
}

function pointsOf(count: number) {
  return Array.from({ length: count }, (_, index) => ({ lat: 60, lng: (index % 360) - 180 }));
}

describe('cleanLibrary: the document itself', () => {
  it.each([null, [], 42, 'text', true])('treats %j as an empty document', (value) => {
    expect(cleanLibrary(value)).toEqual(EMPTY_LIBRARY);
  });

  it('gives the empty document with the default boat, no routes and no favorites', () => {
    expect(EMPTY_LIBRARY).toEqual({ version: 1, boat: DEFAULT_BOAT, routes: [], marks: [], favorites: [] });
    expect(JSON.stringify(EMPTY_LIBRARY)).toBe(
      '{"version":1,"boat":{"name":"Min båt","speed":6,"draughtM":null,"airDraftM":null,"beamM":null,' +
        '"underKeelMarginM":0.5,"overheadMarginM":1},"routes":[],"marks":[],"favorites":[]}',
    );
  });

  it('keeps fields in document order and drops unknown fields at every level', () => {
    const cleaned = cleanLibrary({
      extra: 1,
      favorites: [{ lng: 5, lat: 60, name: ' Havn ', id: 'h', x: 1 }],
      routes: [{ ...validRoute, color: 'red', points: [{ lat: 60, lng: 5, z: 3 }, { lat: 61, lng: 5 }], source: 'manual' }],
      version: 7,
      boat: { speed: 7, name: 'Måke', hull: 'tre' },
    });
    expect(JSON.stringify(cleaned)).toBe(
      '{"version":1,"boat":{"name":"Måke","speed":7,"draughtM":null,"airDraftM":null,"beamM":null,' +
        '"underKeelMarginM":0.5,"overheadMarginM":1},"routes":[{"id":"r1","name":"Bergen–Florø",' +
        '"points":[{"lat":60,"lng":5},{"lat":61,"lng":5}],"createdAt":1700000000000,"source":"manual"}],' +
        '"marks":[],"favorites":[{"id":"h","name":"Havn","lat":60,"lng":5}]}',
    );
  });
});

describe('cleanLibrary: routes', () => {
  it.each<[string, unknown]>([
    ['one point', { ...validRoute, points: pointsOf(1) }],
    ['30001 points', { ...validRoute, points: pointsOf(30001) }],
    ['createdAt -1', { ...validRoute, createdAt: -1 }],
    ['createdAt beyond the largest time value', { ...validRoute, createdAt: 8640000000000001 }],
    ['createdAt NaN', { ...validRoute, createdAt: Number.NaN }],
    ['source "gpx"', { ...validRoute, source: 'gpx' }],
    ['a missing name', { id: 'r1', points: twoPoints, createdAt: 0 }],
    ['a numeric name', { ...validRoute, name: 7 }],
    ['a name with a tab', { ...validRoute, name: 'a\tb' }],
    ['a blank id', { ...validRoute, id: '   ' }],
    ['a 201-character id', { ...validRoute, id: 'x'.repeat(201) }],
    ['an id with DEL', { ...validRoute, id: 'a\u007f' }],
    ['a point with latitude 91', { ...validRoute, points: [{ lat: 91, lng: 0 }, { lat: 0, lng: 0 }] }],
    ['a point with longitude -181', { ...validRoute, points: [{ lat: 0, lng: -181 }, { lat: 0, lng: 0 }] }],
    ['a point with a string latitude', { ...validRoute, points: [{ lat: '60', lng: 5 }, { lat: 0, lng: 0 }] }],
    ['a point with name 5', { ...validRoute, points: [{ lat: 60, lng: 5, name: 5 }, { lat: 61, lng: 5 }] }],
    ['a point that is an array', { ...validRoute, points: [[60, 5], { lat: 61, lng: 5 }] }],
    ['a fromName with a newline', { ...validRoute, fromName: 'a\nb' }],
    ['a toName that is null', { ...validRoute, toName: null }],
    ['points that are not an array', { ...validRoute, points: { 0: { lat: 1, lng: 1 } } }],
  ])('drops a route with %s', (_, route) => {
    expect(keptRoutes([route])).toEqual([]);
  });

  it.each<[string, object, object]>([
    ['a 120-character name keeps its first 80', { name: 'n'.repeat(120) }, { name: 'n'.repeat(80) }],
    ['a blank name becomes "Min rute"', { name: '   ' }, { name: 'Min rute' }],
    ['a name is trimmed before it is cut', { name: `  ${'n'.repeat(85)}` }, { name: 'n'.repeat(80) }],
    ['an empty fromName becomes "Startpunkt"', { fromName: '' }, { fromName: 'Startpunkt' }],
    ['a blank toName becomes "Mål"', { toName: ' ' }, { toName: 'Mål' }],
    ['the id is kept trimmed', { id: '  r9 ' }, { id: 'r9' }],
    ['a 200-character id is kept', { id: 'i'.repeat(200) }, { id: 'i'.repeat(200) }],
    ['the largest time value is kept', { createdAt: 8640000000000000 }, { createdAt: 8640000000000000 }],
    ['a C1 character in the name is allowed', { name: 'a\u0085b' }, { name: 'a\u0085b' }],
  ])('keeps a route where %s', (_, change, expected) => {
    const [route] = keptRoutes([{ ...validRoute, ...change }]);
    expect(route).toMatchObject(expected);
  });

  it('keeps 30000 points', () => {
    expect(keptRoutes([{ ...validRoute, points: pointsOf(30000) }])[0]?.points).toHaveLength(30000);
  });

  it.each<[string, unknown, object]>([
    ['a blank point name leaves the point without a name', '  ', { lat: 60, lng: 5 }],
    ['a point name is trimmed and cut to 80', ` ${'p'.repeat(90)}`, { lat: 60, lng: 5, name: 'p'.repeat(80) }],
  ])('%s', (_, name, expected) => {
    const [route] = keptRoutes([{ ...validRoute, points: [{ lat: 60, lng: 5, name }, { lat: 61, lng: 5 }] }]);
    expect(route?.points[0]).toStrictEqual(expected);
  });

  it('keeps only the first of two routes whose ids are equal after trimming', () => {
    const routes = keptRoutes([
      { ...validRoute, id: 'a', name: 'first' },
      { ...validRoute, id: ' a ', name: 'second' },
    ]);
    expect(routes.map((route) => route.name)).toEqual(['first']);
  });

  it('drops invalid routes before taking the first 100', () => {
    const stored = [
      { ...validRoute, id: 'bad', createdAt: -1 },
      ...Array.from({ length: 105 }, (_, index) => ({ ...validRoute, id: `r${index}` })),
    ];
    const routes = keptRoutes(stored);
    expect(routes).toHaveLength(100);
    expect(routes[0]?.id).toBe('r0');
    expect(routes[99]?.id).toBe('r99');
  });

  it('gives no routes when routes is not an array', () => {
    expect(keptRoutes({ 0: validRoute })).toEqual([]);
  });
});

describe('cleanLibrary: marks', () => {
  const validMark = { id: 'm1', name: 'Ankerplass', symbol: 'anker', lat: 59.1, lng: 10.2, createdAt: 1700000000000 };
  const keptMarks = (marks: unknown) => cleanLibrary({ marks }).marks;

  it.each<[string, object, object | undefined]>([
    ['a valid mark', validMark, validMark],
    ['a note with line breaks and tabs, trimmed', { ...validMark, note: ' God bunn\n\tle ' }, { ...validMark, note: 'God bunn\n\tle' }],
    ['a blank note left out', { ...validMark, note: '  ' }, validMark],
    ['a note cut to 500', { ...validMark, note: 'x'.repeat(600) }, { ...validMark, note: 'x'.repeat(500) }],
    ['a blank name', { ...validMark, name: ' ' }, { ...validMark, name: 'Merke' }],
    ['a trimmed id and name', { ...validMark, id: ' m1 ', name: ' A ' }, { ...validMark, name: 'A' }],
    ['extra fields dropped', { ...validMark, color: 'red' }, validMark],
    ['an unknown symbol', { ...validMark, symbol: 'kanon' }, undefined],
    ['no symbol', { ...validMark, symbol: undefined }, undefined],
    ['a control character in the note', { ...validMark, note: 'a\u0007' }, undefined],
    ['a control character in the name', { ...validMark, name: 'a\u0000' }, undefined],
    ['a latitude of 91', { ...validMark, lat: 91 }, undefined],
    ['a longitude as text', { ...validMark, lng: '10' }, undefined],
    ['no createdAt', { ...validMark, createdAt: undefined }, undefined],
    ['a blank id', { ...validMark, id: '  ' }, undefined],
  ])('%s', (_, mark, kept) => {
    expect(keptMarks([mark])).toEqual(kept === undefined ? [] : [kept]);
  });

  it('keeps the first of a repeated id and at most 1,000 marks, invalid ones dropped first', () => {
    const many = [{ ...validMark, lat: 100 }, ...Array.from({ length: MAX_MARKS + 5 }, (_, i) => ({ ...validMark, id: `m${i}` }))];
    const kept = keptMarks([validMark, { ...validMark, name: 'Annen' }, ...many]);
    expect(kept).toHaveLength(MAX_MARKS);
    expect(kept[0]).toEqual(validMark);
    expect(kept.filter((m) => m.id === 'm1').map((m) => m.name)).toEqual(['Ankerplass']);
  });
});

describe('cleanLibrary: favorites', () => {
  const favorite = (index: number) => ({ id: `h${index}`, name: `Havn ${index}`, lat: 60, lng: 5 });

  it('ignores entries from the 501st on even when some of the first 500 are invalid', () => {
    const stored = Array.from({ length: 600 }, (_, index) => (index < 10 ? { id: '' } : favorite(index)));
    const favorites = cleanLibrary({ favorites: stored }).favorites;
    expect(favorites).toHaveLength(490);
    expect(favorites.at(-1)?.id).toBe('h499');
  });

  it.each<[string, object]>([
    ['an empty id', { id: '' }],
    ['a 201-character id', { id: 'x'.repeat(201) }],
    ['a numeric id', { id: 3 }],
    ['a blank name', { name: '  ' }],
    ['an 81-character name', { name: 'n'.repeat(81) }],
    ['a name with U+001F', { name: 'a\u001fb' }],
    ['latitude -90.5', { lat: -90.5 }],
    ['longitude Infinity', { lng: Number.POSITIVE_INFINITY }],
  ])('drops a favorite with %s', (_, change) => {
    expect(cleanLibrary({ favorites: [{ ...favorite(1), ...change }] }).favorites).toEqual([]);
  });

  it('keeps the id as stored, trims the name and drops a later duplicate id', () => {
    const favorites = cleanLibrary({
      favorites: [
        { id: ' h ', name: ' Ålesund ', lat: 62.47, lng: 6.15 },
        { id: ' h ', name: 'Kopi', lat: 0, lng: 0 },
        { id: 'h', name: 'Annen', lat: 0, lng: 0 },
      ],
    }).favorites;
    expect(favorites).toEqual([
      { id: ' h ', name: 'Ålesund', lat: 62.47, lng: 6.15 },
      { id: 'h', name: 'Annen', lat: 0, lng: 0 },
    ]);
  });
});

describe('cleanLibrary: boat profile', () => {
  it.each<[string, object, object]>([
    ['speed 0.5 gets 6', { speed: 0.5 }, { speed: 6 }],
    ['speed 80 is kept', { speed: 80 }, { speed: 80 }],
    ['speed "7" gets 6', { speed: '7' }, { speed: 6 }],
    ['draughtM 0 gets null', { draughtM: 0 }, { draughtM: null }],
    ['draughtM 30 is kept', { draughtM: 30 }, { draughtM: 30 }],
    ['airDraftM 100.5 gets null', { airDraftM: 100.5 }, { airDraftM: null }],
    ['beamM 50 is kept', { beamM: 50 }, { beamM: 50 }],
    ['underKeelMarginM 11 gets 0.5', { underKeelMarginM: 11 }, { underKeelMarginM: 0.5 }],
    ['underKeelMarginM 0 is kept', { underKeelMarginM: 0 }, { underKeelMarginM: 0 }],
    ['overheadMarginM -1 gets 1', { overheadMarginM: -1 }, { overheadMarginM: 1 }],
    ['a 50-character name keeps its first 40', { name: 'b'.repeat(50) }, { name: 'b'.repeat(40) }],
    ['a blank name gets "Min båt"', { name: '   ' }, { name: 'Min båt' }],
    ['a name is trimmed', { name: '  Måke  ' }, { name: 'Måke' }],
  ])('%s', (_, boat, expected) => {
    expect(cleanLibrary({ boat }).boat).toMatchObject(expected);
  });

  it.each([null, [], 'båt'])('takes the whole default profile for boat %j', (boat) => {
    expect(cleanLibrary({ boat }).boat).toEqual(DEFAULT_BOAT);
  });
});
