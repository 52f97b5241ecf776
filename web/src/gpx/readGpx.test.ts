import { describe, expect, it } from 'vitest';
import { GPX_READ_MESSAGES as M, readGpx } from './readGpx';

const gpx = (body: string, root = '<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">') =>
  `<?xml version="1.0" encoding="UTF-8"?>\n${root}${body}</gpx>`;
const trkpt = (lat: string, lon: string) => `<trkpt lat="${lat}" lon="${lon}"><ele>3</ele></trkpt>`;
const track = (...segments: string[][]) => `<trk><name>x</name>${segments.map((s) => `<trkseg>${s.join('')}</trkseg>`).join('')}</trk>`;
const wpts = (n: number) => Array.from({ length: n }, (_, i) => `<wpt lat="59.${i + 1}" lon="10.5"><name>W${i}</name></wpt>`).join('');

const rte = (name: string, ...points: string[]) => `<rte>${name}${points.join('')}</rte>`;
const rtept = (lat: string, lon: string, name = '') => `<rtept lat="${lat}" lon="${lon}">${name}</rtept>`;
// 0.5 m north of 59.9° N 10.7° E, in degrees of latitude.
const halfMetre = 0.5 / 111_194.9;

describe('GPX reader: a file refused whole', () => {
  it.each([
    ['blank text', '   \n ', M.emptyOrTooLarge],
    ['text over 5000000 characters', gpx(' '.repeat(5_000_000)), M.emptyOrTooLarge],
    ['a doctype', `<!DOCTYPE gpx>${gpx(track([trkpt('1', '1'), trkpt('2', '2')]))}`, M.externalDefinitions],
    ['a doctype inside a comment', gpx(`<!-- <!doctype x> -->${track([trkpt('1', '1'), trkpt('2', '2')])}`), M.externalDefinitions],
    ['an entity declaration, any case', gpx('<!-- <!eNtItY x "y"> -->'), M.externalDefinitions],
    ['broken XML', '<gpx><trk></gpx>', M.notGpx],
    ['another root', '<kml><trkpt lat="1" lon="1"/><trkpt lat="2" lon="2"/></kml>', M.notGpx],
    ['XML that breaks after a bad point', gpx(track([trkpt('91', '10'), trkpt('59', '10')])).replace('</gpx>', '</gpx><gpx/>'), M.notGpx],
    ['no points', gpx('<metadata/>'), M.pointCount],
    // With nothing else in the file, the one part left out says why in the file's own words.
    ['one track point alone', gpx(track([trkpt('59', '10')])), M.pointCount],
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
    ['a waypoint without coordinates, alone', gpx('<wpt lat="59"><name>Bøye</name></wpt>'), M.missingCoordinates],
  ])('%s', (_case, text, message) => {
    expect(() => readGpx(text)).toThrow(message);
  });
});

describe('GPX reader: routes, track segments and waypoints', () => {
  const summary = (text: string) => {
    const reading = readGpx(text);
    return {
      parts: reading.parts.map((part) => [part.kind, part.name, part.segment, part.points.length]),
      waypoints: reading.waypoints.map((waypoint) => waypoint.name),
      leftOut: reading.leftOut.map(({ what, reason }) => `${what}: ${reason}`),
    };
  };
  const named = (name: string, ...segments: string[][]) => track(...segments).replace('<name>x</name>', name);
  const two = [trkpt('59', '10'), trkpt('59.1', '10')];

  it.each([
    [
      'two routes and a one-point track: the routes, the track named as left out',
      gpx(rte('<name>LILI PATH</name>', rtept('60', '5'), rtept('60.5', '5')) + rte('<name>ATCHAFALAYA</name>', rtept('30', '5'), rtept('30.5', '5'), rtept('31', '5')) + named('<name>Logg</name>', [trkpt('1', '1')])),
      { parts: [['route', 'LILI PATH', 1, 2], ['route', 'ATCHAFALAYA', 1, 3]], waypoints: [], leftOut: ['sporet «Logg»: færre enn 2 punkter'] },
    ],
    [
      'segments 0.5 m apart stay two routes, never joined',
      gpx(named('<name>Tur</name>', [trkpt('59.8', '10.7'), trkpt('59.9', '10.7')], [trkpt(String(59.9 + halfMetre), '10.7'), trkpt('60', '10.7')])),
      { parts: [['track', 'Tur', 1, 2], ['track', 'Tur', 2, 2]], waypoints: [], leftOut: [] },
    ],
    [
      'a bad segment is left out by its number, the good ones kept',
      gpx(named('<name>Tur</name>', two, [trkpt('59,9', '10'), trkpt('59', '10')], two, [trkpt('59', '10')])),
      { parts: [['track', 'Tur', 1, 2], ['track', 'Tur', 3, 2]], waypoints: [], leftOut: ['sporet «Tur» del 2: ugyldige koordinater', 'sporet «Tur» del 4: færre enn 2 punkter'] },
    ],
    [
      'tracks and routes without names are counted by kind',
      gpx(named('', [trkpt('91', '1'), trkpt('1', '1')]) + rte('', rtept('1', '1', '<name>A</name>')) + named('', two)),
      { parts: [['track', null, 1, 2]], waypoints: [], leftOut: ['spor nr. 1: posisjon utenfor ±90° / ±180°', 'rute nr. 1: færre enn 2 punkter'] },
    ],
    [
      'waypoints beside a track become marks; a broken one is named',
      gpx(wpts(2) + '<wpt lat="" lon="1"><name>Skjær</name></wpt><wpt lon="1"/>' + named('<name>T</name>', two)),
      { parts: [['track', 'T', 1, 2]], waypoints: ['W0', 'W1'], leftOut: ['veipunktet «Skjær»: et punkt mangler koordinater', 'veipunkt nr. 4: et punkt mangler koordinater'] },
    ],
    [
      'one track point and ten waypoints: ten marks',
      gpx(wpts(10) + track([trkpt('59', '10')])),
      { parts: [], waypoints: ['W0', 'W1', 'W2', 'W3', 'W4', 'W5', 'W6', 'W7', 'W8', 'W9'], leftOut: ['sporet «x»: færre enn 2 punkter'] },
    ],
    [
      'points outside any route or segment make a part of their own kind',
      gpx(`<extensions>${trkpt('59', '10')}</extensions>${trkpt('59.1', '10')}${rtept('1', '1')}`),
      { parts: [['track', null, 1, 2]], waypoints: [], leftOut: ['rute nr. 1: færre enn 2 punkter'] },
    ],
  ])('%s', (_case, text, expected) => {
    expect(summary(text)).toEqual(expected);
  });

  it('keeps point names, and takes only the first own <name> of a route, track or point, decoded, CDATA included', () => {
    const reading = readGpx(
      gpx(
        rte('<name>Fisk &amp; &#229;l<![CDATA[ <1> ]]></name><name>Nei</name>', rtept('59', '10', '<name> Bøye\t1 </name><name>Nei</name>'), rtept('59.1', '10', '<desc><name>Nei</name></desc>')) +
          `<trk><extensions><name>Nei</name></extensions><trkseg>${trkpt('59', '10')}${trkpt('59.1', '10')}</trkseg></trk>` +
          rte(`<name>${'Å'.repeat(90)}</name>`, rtept('1', '1', '<name/>'), rtept('2', '2')),
      ),
    );
    expect(reading.parts.map((part) => [part.name, part.points])).toEqual([
      ['Fisk & ål <1>', [{ lat: 59, lng: 10, name: 'Bøye1' }, { lat: 59.1, lng: 10 }]],
      [null, [{ lat: 59, lng: 10 }, { lat: 59.1, lng: 10 }]],
      ['Å'.repeat(80), [{ lat: 1, lng: 1 }, { lat: 2, lng: 2 }]],
    ]);
  });

  it('reads coordinates in any namespace, with spaces around values and signs and exponents', () => {
    const reading = readGpx(
      gpx(track([trkpt(' 59.9 ', '+10.5'), trkpt('-.5', '1E1'), trkpt('5e-7', '-0')]), '<g:gpx xmlns:g="urn:x">')
        .replace('</gpx>', '</g:gpx>')
        .replaceAll('<trk', '<g:trk')
        .replaceAll('</trk', '</g:trk'),
    );
    expect(reading.parts.map((part) => part.points)).toEqual([[{ lat: 59.9, lng: 10.5 }, { lat: -0.5, lng: 10 }, { lat: 5e-7, lng: -0 }]]);
  });

  it('reads a waypoint\'s name, note (description, else comment) and symbol, unknown symbols as a plain mark', () => {
    const reading = readGpx(
      gpx(
        '<wpt lat="59.1" lon="10.2"><name>Ankerplass</name><cmt>nei</cmt><desc> God bunn,\nle for sørvest </desc><sym>Anker</sym></wpt>' +
          '<wpt lat="59.2" lon="10.3"><cmt>Grunt</cmt><sym>Flag, Blue</sym></wpt>',
      ),
    );
    expect(reading.waypoints).toEqual([
      { name: 'Ankerplass', note: 'God bunn,\nle for sørvest', symbol: 'anker', lat: 59.1, lng: 10.2 },
      { name: null, note: 'Grunt', symbol: 'merke', lat: 59.2, lng: 10.3 },
    ]);
  });
});

describe('GPX reader: long tracks and routes', () => {
  // A zigzag eastwards at 59° N: every other point 3 m north of the line through the rest.
  const zigzag = (count: number) =>
    Array.from({ length: count }, (_, i) => trkpt(String(59 + (i % 2 === 1 ? 3 / 111_194.9 : 0) + i * 1e-7), String(10 + i * 1e-4)));

  it('keeps a track of 5,000 points as it is', () => {
    const [part] = readGpx(gpx(track(zigzag(5000)))).parts;
    expect(part!.points).toHaveLength(5000);
    expect(part!.simplified).toBeUndefined();
  });

  it('thins a track of 6,000 points to at most 5,000, straying no more than the zigzag does', () => {
    const [part] = readGpx(gpx(track(zigzag(6000)))).parts;
    expect(part!.points.length).toBeLessThanOrEqual(5000);
    expect(part!.points.length).toBeGreaterThan(3000);
    expect(part!.simplified!.from).toBe(6000);
    expect(part!.simplified!.largestDeviationMeters).toBeGreaterThan(1);
    expect(part!.simplified!.largestDeviationMeters).toBeLessThan(3.5);
  });

  it('leaves out a route of more than 5,000 points, whose every point was placed on purpose', () => {
    const points = Array.from({ length: 5001 }, (_, i) => rtept(String(59 + i * 1e-4), '10'));
    expect(readGpx(gpx(rte('<name>Lang</name>', ...points) + wpts(1))).leftOut).toEqual([{ what: 'ruten «Lang»', reason: 'flere enn 5 000 punkter' }]);
  });
});
