import { describe, expect, it } from 'vitest';
import { EMPTY_LIBRARY, type Mark, type StoredRoute } from '../library/libraryDocument';
import { importGpxFile } from './importGpxFile';
import { escapeGpxName, formatGpxNumber, writeGpx, writeMarksGpx } from './writeGpx';

describe('GPX writer', () => {
  it('writes a route as the exact document', () => {
    expect(writeGpx('Fisk & skjell', [{ lat: 59.9, lng: -0.0466, name: 'Bøye <3>' }, { lat: 5e-7, lng: 0 }])).toBe(
      '<?xml version="1.0" encoding="UTF-8"?>\n' +
        '<gpx version="1.1" creator="Skarvel" xmlns="http://www.topografix.com/GPX/1/1">\n' +
        '  <rte>\n' +
        '    <name>Fisk &amp; skjell</name>\n' +
        '    <rtept lat="59.9" lon="-0.0466"><name>Bøye &lt;3&gt;</name></rtept>\n' +
        '    <rtept lat="5e-7" lon="0" />\n' +
        '  </rte>\n' +
        '</gpx>\n',
    );
  });

  it('writes marks as the exact document', () => {
    const marks: Mark[] = [
      { id: 'a', name: 'Ankerplass', symbol: 'anker', lat: 59.1, lng: 10.2, createdAt: 0, note: 'God bunn\n"le"' },
      { id: 'b', name: 'Skjær', symbol: 'fare', lat: 59.2, lng: 10.3, createdAt: 0 },
    ];
    expect(writeMarksGpx(marks)).toBe(
      '<?xml version="1.0" encoding="UTF-8"?>\n' +
        '<gpx version="1.1" creator="Skarvel" xmlns="http://www.topografix.com/GPX/1/1">\n' +
        '  <wpt lat="59.1" lon="10.2">\n' +
        '    <name>Ankerplass</name>\n' +
        '    <desc>God bunn\n&quot;le&quot;</desc>\n' +
        '    <sym>anker</sym>\n' +
        '  </wpt>\n' +
        '  <wpt lat="59.2" lon="10.3">\n' +
        '    <name>Skjær</name>\n' +
        '    <sym>fare</sym>\n' +
        '  </wpt>\n' +
        '</gpx>\n',
    );
  });

  it.each([
    [59.9, '59.9'],
    [-0.0466, '-0.0466'],
    [5e-7, '5e-7'],
    [0, '0'],
    [-0, '0'],
    [0.000001, '0.000001'],
    [-1.5e-7, '-1.5e-7'],
    [180, '180'],
    [59.123456789012344, '59.123456789012344'],
    [0.1 + 0.2, '0.30000000000000004'],
  ])('number %f is written %s', (value, text) => {
    expect(formatGpxNumber(value)).toBe(text);
    expect(Number(text)).toBe(value === 0 ? 0 : value);
  });

  it.each([
    ['Fisk & skjell', 'Fisk &amp; skjell'],
    ['<a href="x">\'b\'</a>', '&lt;a href=&quot;x&quot;&gt;&apos;b&apos;&lt;/a&gt;'],
    ['a\u0000b\u0008c\u000Bd\u000Ce\u001Ff\uFFFEg\uFFFF', 'abcdefg'],
    ['tab\tlf\ncr\r', 'tab\tlf\ncr\r'],
    ['&amp;', '&amp;amp;'],
  ])('escapes %j as %j', (name, escaped) => {
    expect(escapeGpxName(name)).toBe(escaped);
  });

  const asFile = (name: string, text: string) => ({
    name,
    size: text.length,
    arrayBuffer: async () => new TextEncoder().encode(text).buffer,
  });
  const route = (name: string, points: StoredRoute['points']): StoredRoute => ({ id: 'x', name, points, createdAt: 0 });

  it.each([
    ['plain points', route('Tur', [{ lat: 59.91, lng: 10.73 }, { lat: 59.95, lng: 10.8 }])],
    ['every digit of a double, tiny and edge values', route('Presis', [{ lat: -33.8688197, lng: 151.2092955 }, { lat: 1e-9, lng: -179.9999999 }, { lat: 0.1 + 0.2, lng: 180 }, { lat: -90, lng: 59.123456789012344 }])],
    ['markup, quotes and letters beyond the basic plane in names', route('Fisk & "skjell" <\'1\'> 🐟', [{ lat: 59, lng: 10, name: 'A & B' }, { lat: 59.1, lng: 10, name: '<Bøye 🐟>' }])],
    ['a name of 80 characters and a point with one beside points without', route('N'.repeat(80), [{ lat: 1, lng: 1 }, { lat: 2, lng: 2, name: 'Midt' }, { lat: 3, lng: 3 }])],
  ])('gives back the same route when written and read: %s', async (_case, written) => {
    const imported = await importGpxFile(asFile('annet navn.gpx', writeGpx(written.name, written.points)), () => EMPTY_LIBRARY, 0);
    expect(imported.routes.map(({ name, points }) => ({ name, points }))).toEqual([{ name: written.name, points: written.points }]);
    expect(imported.marks).toEqual([]);
  });

  it('gives back the same marks when written and read', async () => {
    const marks: Mark[] = [
      { id: 'a', name: 'Ankerplass & le', symbol: 'anker', lat: 59.123456789012344, lng: 10.2, createdAt: 0, note: 'God bunn.\nLe for\tsørvest "alltid"' },
      { id: 'b', name: 'Skjær 🪨', symbol: 'fare', lat: -0.0466, lng: -179.5, createdAt: 0 },
      { id: 'c', name: 'Havn', symbol: 'havn', lat: 5e-7, lng: 1, createdAt: 0 },
      { id: 'd', name: 'Bading', symbol: 'badeplass', lat: 60, lng: 11, createdAt: 0 },
      { id: 'e', name: 'Merke', symbol: 'merke', lat: 61, lng: 12, createdAt: 0 },
    ];
    const imported = await importGpxFile(asFile('merker.gpx', writeMarksGpx(marks)), () => EMPTY_LIBRARY, 0);
    expect(imported.marks.map(({ id: _id, ...mark }) => mark)).toEqual(marks.map(({ id: _id, ...mark }) => mark));
    expect(imported.routes).toEqual([]);
  });
});
