import { describe, expect, it } from 'vitest';
import { GPX_IMPORT_MESSAGES, GPX_MAX_FILE_BYTES, importedNotice, importFailureText, importGpxFile, type ChosenFile } from './importGpxFile';
import { GpxReadError } from './readGpx';
import handheldLog from './fixtures/Hvaler 2025-07-12.gpx?raw';

const TRACK_ONE_POINTS = 27;
const TRACK_TWO_POINTS = 10;


function chosen(name: string, text: string, size = new TextEncoder().encode(text).length): ChosenFile & { reads: number } {
  const file = {
    name,
    size,
    reads: 0,
    arrayBuffer: async () => {
      file.reads += 1;
      return new TextEncoder().encode(text).buffer;
    },
  };
  return file;
}

describe('GPX import', () => {
  it('turns a handheld GPS log into a route for each track and says what it joined and left out', async () => {
    const imported = await importGpxFile(chosen('Hvaler 2025-07-12.gpx', handheldLog), 3, 1_752_300_000_000);
    const { routes, reading } = imported;
    expect(routes.map((route) => [route.name, route.points.length])).toEqual([
      ['2025-07-12 08:41:05', TRACK_ONE_POINTS],
      ['2025-07-12 11:52:30', TRACK_TWO_POINTS],
    ]);
    for (const route of routes) {
      expect(route).toMatchObject({ createdAt: 1_752_300_000_000, fromName: 'Start', toName: 'Mål', source: 'imported' });
      expect(route.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    }
    expect(reading).toMatchObject({ ignoredWaypoints: 4, partsOutsideLimits: 0 });
    expect(importedNotice(imported)).toBe(
      '2 GPX-ruter er importert og lagret på denne PC-en. 1 sporstrekning som møtte strekningen før, er slått sammen med den. 4 veipunkter i filen er ikke tatt med.',
    );
  });

  it('names one route after the file, several after their own names or the file and a number', async () => {
    const rte = (name: string, lat: number) => `<rte>${name}<rtept lat="${lat}" lon="5"/><rtept lat="${lat + 0.5}" lon="5"/></rte>`;
    const file = (body: string) => `<gpx xmlns="http://www.topografix.com/GPX/1/1">${body}</gpx>`;
    const one = await importGpxFile(chosen('Tur.GPX', file(rte('<name>Egen</name>', 60))), 0, 0);
    expect(one.routes.map((route) => route.name)).toEqual(['Tur']);
    expect(importedNotice(one)).toBe(GPX_IMPORT_MESSAGES.imported);
    const several = await importGpxFile(chosen('Tur.gpx', file(rte('<name>LILI PATH</name>', 60) + rte('', 30) + rte('<name> </name>', 40))), 0, 0);
    expect(several.routes.map((route) => route.name)).toEqual(['LILI PATH', 'Tur 2', 'Tur 3']);
  });

  it('stores only as many routes as the library has room for, and says how many were left out', async () => {
    const tracks = Array.from({ length: 4 }, (_, i) => `<trk><trkseg><trkpt lat="${i}" lon="1"/><trkpt lat="${i}.5" lon="1"/></trkseg></trk>`);
    const stub = '<trk><trkseg><trkpt lat="9" lon="9"/></trkseg></trk>';
    const imported = await importGpxFile(chosen('fire.gpx', `<gpx>${tracks.join('')}${stub}</gpx>`), 98, 0);
    expect(imported.routes.map((route) => route.name)).toEqual(['fire 1', 'fire 2']);
    expect(importedNotice(imported)).toBe(
      '2 GPX-ruter er importert og lagret på denne PC-en. 1 spor med færre enn 2 eller flere enn 5 000 punkter er ikke tatt med. 2 ruter fra filen er ikke tatt med, fordi du kan ha høyst 100 lagrede ruter.',
    );
  });

  it('passes exactly 5000000 bytes on to the reader and refuses one more unread', async () => {
    const exact = chosen('stor.gpx', ' ', GPX_MAX_FILE_BYTES);
    await expect(importGpxFile(exact, 0, 0)).rejects.toThrow('GPX-filen er tom eller for stor (maks 5 MB).');
    const over = chosen('stor.gpx', ' ', GPX_MAX_FILE_BYTES + 1);
    await expect(importGpxFile(over, 0, 0)).rejects.toThrow(GPX_IMPORT_MESSAGES.tooLarge);
    expect(over.reads).toBe(0);
  });

  it('refuses a 101st route before reading the file', async () => {
    const file = chosen('tur.gpx', handheldLog);
    await expect(importGpxFile(file, 100, 0)).rejects.toThrow(GPX_IMPORT_MESSAGES.tooManyRoutes);
    expect(file.reads).toBe(0);
  });

  it('shows the reader\'s text, and the fixed text for anything else', () => {
    expect(importFailureText(new GpxReadError('Filen inneholder ikke gyldig GPX.'))).toBe('Filen inneholder ikke gyldig GPX.');
    expect(importFailureText(new DOMException('The file could not be read', 'NotReadableError'))).toBe(GPX_IMPORT_MESSAGES.unreadable);
  });
});
