import { describe, expect, it } from 'vitest';
import { GPX_READ_MESSAGES as M, readGpx } from './readGpx';

const gpx = (body: string, root = '<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">') =>
  `<?xml version="1.0" encoding="UTF-8"?>\n${root}${body}</gpx>`;
const trkpt = (lat: string, lon: string) => `<trkpt lat="${lat}" lon="${lon}"><ele>3</ele></trkpt>`;
const track = (...segments: string[][]) => `<trk><name>x</name>${segments.map((s) => `<trkseg>${s.join('')}</trkseg>`).join('')}</trk>`;
const wpts = (n: number) => Array.from({ length: n }, (_, i) => `<wpt lat="59.${i + 1}" lon="10.5"><name>W${i}</name></wpt>`).join('');

// 0.5 m and 2 m north of 59.9° N 10.7° E, in degrees of latitude.
const halfMetre = 0.5 / 111_194.9;
const twoMetres = 2 / 111_194.9;

describe('GPX reader: the messages in order', () => {
  it.each([
    ['blank text', '   \n ', M.emptyOrTooLarge],
    ['text over 5000000 characters', gpx(' '.repeat(5_000_000)), M.emptyOrTooLarge],
    ['a doctype', `<!DOCTYPE gpx>${gpx(track([trkpt('1', '1'), trkpt('2', '2')]))}`, M.externalDefinitions],
    ['a doctype inside a comment', gpx(`<!-- <!doctype x> -->${track([trkpt('1', '1'), trkpt('2', '2')])}`), M.externalDefinitions],
    ['an entity declaration, any case', gpx('<!-- <!eNtItY x "y"> -->'), M.externalDefinitions],
    ['broken XML', '<gpx><trk></gpx>', M.notGpx],
    ['another root', '<kml><trkpt lat="1" lon="1"/><trkpt lat="2" lon="2"/></kml>', M.notGpx],
    ['one trkpt and ten wpt (no fallback)', gpx(wpts(10) + track([trkpt('59', '10')])), M.pointCount],
    ['no points', gpx('<metadata/>'), M.pointCount],
    ['an empty lat', gpx(track([trkpt('', '10'), trkpt('59', '10')])), M.missingCoordinates],
    ['a lat of blanks', gpx(track([trkpt('  ', '10'), trkpt('59', '10')])), M.missingCoordinates],
    ['no lon', gpx('<trk><trkseg><trkpt lat="59"/><trkpt lat="59" lon="1"/></trkseg></trk>'), M.missingCoordinates],
    ['a decimal comma', gpx(track([trkpt('59,9', '10'), trkpt('59', '10')])), M.invalidCoordinates],
    ['hexadecimal', gpx(track([trkpt('0x10', '10'), trkpt('59', '10')])), M.invalidCoordinates],
    ['Infinity', gpx(track([trkpt('Infinity', '10'), trkpt('59', '10')])), M.invalidCoordinates],
    ['a trailing point', gpx(track([trkpt('59.', '10'), trkpt('59', '10')])), M.invalidCoordinates],
    ['a lat of 91', gpx(track([trkpt('91', '10'), trkpt('59', '10')])), M.invalidPosition],
    ['a lon of -180.1', gpx(track([trkpt('59', '-180.1'), trkpt('59', '10')])), M.invalidPosition],
    ['an exponent overflowing to infinity', gpx(track([trkpt('1e999', '10'), trkpt('59', '10')])), M.invalidPosition],
    [
      'segments 2 m apart',
      gpx(track([trkpt('59.8', '10.7'), trkpt('59.9', '10.7')], [trkpt(String(59.9 + twoMetres), '10.7'), trkpt('60', '10.7')])),
      M.separateSegments,
    ],
    ['tracks of one point each', gpx(track([trkpt('59', '10')]) + track([trkpt('60', '10')])), M.pointCount],
  ])('%s', (_case, text, message) => {
    expect(() => readGpx(text)).toThrow(message);
  });
});

describe('GPX reader: what it accepts', () => {
  it('reads track points in any namespace, with spaces around values and signs and exponents', () => {
    const reading = readGpx(
      gpx(track([trkpt(' 59.9 ', '+10.5'), trkpt('-.5', '1E1'), trkpt('5e-7', '-0')]), '<g:gpx xmlns:g="urn:x">')
        .replace('</gpx>', '</g:gpx>')
        .replaceAll('<trk', '<g:trk')
        .replaceAll('</trk', '</g:trk'),
    );
    expect(reading.parts.map((part) => part.points)).toEqual([
      [
        { lat: 59.9, lng: 10.5 },
        { lat: -0.5, lng: 10 },
        { lat: 5e-7, lng: -0 },
      ],
    ]);
  });

  it('joins the segments of a track whose ends are 0.5 m apart, and says so', () => {
    const joinedLat = String(59.9 + halfMetre);
    const reading = readGpx(gpx(wpts(2) + track([trkpt('59.8', '10.7'), trkpt('59.9', '10.7')], [trkpt(joinedLat, '10.7'), trkpt('59.95', '10.7')])));
    expect(reading.parts).toEqual([
      { name: 'x', points: [59.8, 59.9, Number(joinedLat), 59.95].map((lat) => ({ lat, lng: 10.7 })), joinedSegments: 1 },
    ]);
    expect(reading).toMatchObject({ source: 'trkpt', partsOutsideLimits: 0, ignoredWaypoints: 2 });
  });

  it('reads each track as a part of its own, however near or far, with its own name', () => {
    const named = (name: string, ...segments: string[][]) => track(...segments).replace('<name>x</name>', name);
    const reading = readGpx(
      gpx(
        named('<name> Ut\u007Freise\t</name>', [trkpt('59.8', '10.7'), trkpt('59.9', '10.7')]) +
          named('', [trkpt(String(59.9 + halfMetre), '10.7'), trkpt('60', '10.7')]) +
          named('<name>Ett punkt</name>', [trkpt('61', '10')]) +
          named(`<name>${'Å'.repeat(90)}</name>`, [trkpt(String(59.9 + twoMetres), '10.7'), trkpt('58', '10')]),
      ),
    );
    expect(reading.parts.map((part) => [part.name, part.points.length])).toEqual([
      ['Utreise', 2],
      [null, 2],
      ['Å'.repeat(80), 2],
    ]);
    expect(reading.partsOutsideLimits).toBe(1);
  });

  it('reads each route as a part of its own, never joined to the next', () => {
    const rte = (name: string, lats: string[]) => `<rte><name>${name}</name>${lats.map((lat) => `<rtept lat="${lat}" lon="5"/>`).join('')}</rte>`;
    const reading = readGpx(gpx(rte('LILI PATH', ['60', '60.5']) + rte('ATCHAFALAYA', ['30', '30.5', '31'])));
    expect(reading.source).toBe('rtept');
    expect(reading.parts).toEqual([
      { name: 'LILI PATH', points: [{ lat: 60, lng: 5 }, { lat: 60.5, lng: 5 }], joinedSegments: 0 },
      { name: 'ATCHAFALAYA', points: [30, 30.5, 31].map((lat) => ({ lat, lng: 5 })), joinedSegments: 0 },
    ]);
  });

  it('still refuses a track whose segments do not meet, even among good tracks', () => {
    const good = track([trkpt('59', '10'), trkpt('59.1', '10')]);
    const apart = track([trkpt('59.8', '10.7'), trkpt('59.9', '10.7')], [trkpt(String(59.9 + twoMetres), '10.7'), trkpt('60', '10.7')]);
    expect(() => readGpx(gpx(good + apart))).toThrow(M.separateSegments);
  });

  it('names a track by its first own <name> only, decoded, CDATA included', () => {
    const points = `<trkseg>${trkpt('59', '10')}${trkpt('59.1', '10')}</trkseg>`;
    const reading = readGpx(
      gpx(
        `<trk><name>Fisk &amp; &#229;l<![CDATA[ <1> ]]></name><name>Nei</name>${points}</trk>` +
          `<trk><name/><name>Nei</name>${points}</trk>` +
          `<trk><extensions><name>Nei</name></extensions>${points}</trk>`,
      ),
    );
    expect(reading.parts.map((part) => part.name)).toEqual(['Fisk & ål <1>', null, null]);
  });

  it('reads points outside any track as one part without a name', () => {
    const reading = readGpx(gpx(`<extensions>${trkpt('59', '10')}</extensions>${trkpt('59.1', '10')}`));
    expect(reading.parts).toEqual([{ name: null, points: [{ lat: 59, lng: 10 }, { lat: 59.1, lng: 10 }], joinedSegments: 0 }]);
  });

  it('says the file is not GPX when its XML breaks after a bad point, as a reader of the whole file would', () => {
    expect(() => readGpx(gpx(track([trkpt('91', '10'), trkpt('59', '10')])).replace('</gpx>', '</gpx><gpx/>'))).toThrow(M.notGpx);
  });

  it('falls back to waypoints as one route, then ignores nothing', () => {
    const reading = readGpx(gpx(wpts(3)));
    expect(reading).toMatchObject({ source: 'wpt', ignoredWaypoints: 0 });
    expect(reading.parts).toHaveLength(1);
    expect(reading.parts[0]!.points).toHaveLength(3);
  });
});
