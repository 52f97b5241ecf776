import { describe, expect, it } from 'vitest';
import { exportFileName, importedRouteName } from './gpxFileNames';

describe('exported file name', () => {
  it.each([
    ['con', 'skarvel-con.gpx'],
    ['CON', 'skarvel-CON.gpx'],
    ['con.tur', 'skarvel-con.tur.gpx'],
    ['console', 'console.gpx'],
    ['Lpt9', 'skarvel-Lpt9.gpx'],
    ['com0', 'com0.gpx'],
    ['a/b', 'a-b.gpx'],
    ['<>:"/\\|?*', '---------.gpx'],
    ['tab\there\u007f', 'tab-here-.gpx'],
    ['...', 'skarvel-rute.gpx'],
    ['   ', 'skarvel-rute.gpx'],
    ['', 'skarvel-rute.gpx'],
    ['Tur. . ', 'Tur.gpx'],
    ['x'.repeat(100), `${'x'.repeat(70)}.gpx`],
    [`${'y'.repeat(69)} z`, `${'y'.repeat(69)}.gpx`],
    ['A\u030Angstrøm', '\u00C5ngstrøm.gpx'],
  ])('%j gives %j', (name, fileName) => {
    expect(exportFileName(name)).toBe(fileName);
  });

  it('never splits a character beyond the basic plane', () => {
    expect(exportFileName('🐟'.repeat(80))).toBe(`${'🐟'.repeat(70)}.gpx`);
  });
});

describe('imported route name', () => {
  it.each([
    ['Tur.GPX', 'Tur'],
    ['.gpx', 'Importert rute'],
    ['  Hvaler rundt.gpx  ', 'Hvaler rundt.gpx'],
    ['spor.gpx.gpx', 'spor.gpx'],
    ['a\u0001b\u007f.gpx', 'ab'],
    [`${'n'.repeat(90)}.gpx`, 'n'.repeat(80)],
    ['track.xml', 'track.xml'],
  ])('%j gives %j', (fileName, name) => {
    expect(importedRouteName(fileName)).toBe(name);
  });
});
