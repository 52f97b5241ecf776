import { describe, expect, it } from 'vitest';
import { readGpx } from './readGpx';
import { escapeGpxName, formatGpxNumber, writeGpx } from './writeGpx';

describe('GPX writer', () => {
  it('writes the exact document', () => {
    expect(writeGpx('Fisk & skjell', [{ lat: 59.9, lng: -0.0466 }, { lat: 5e-7, lng: 0 }])).toBe(
      '<?xml version="1.0" encoding="UTF-8"?>\n' +
        '<gpx version="1.1" creator="Skarvel" xmlns="http://www.topografix.com/GPX/1/1">\n' +
        '  <trk>\n' +
        '    <name>Fisk &amp; skjell</name>\n' +
        '    <trkseg>\n' +
        '      <trkpt lat="59.9" lon="-0.0466" />\n' +
        '      <trkpt lat="5e-7" lon="0" />\n' +
        '    </trkseg>\n' +
        '  </trk>\n' +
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

  it('reads back the points it wrote', () => {
    const points = [{ lat: 59.91, lng: 10.73 }, { lat: -33.8688197, lng: 151.2092955 }, { lat: 1e-9, lng: -179.9999999 }];
    expect(readGpx(writeGpx('Tur <1>', points)).parts.map((part) => part.points)).toEqual([points]);
  });
});
