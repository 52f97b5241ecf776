import { describe, expect, it } from 'vitest';
import { EMPTY_LIBRARY, type LibraryDocument, type Mark, type StoredRoute } from '../library/libraryDocument';
import { GPX_IMPORT_MESSAGES, GPX_MAX_FILE_BYTES, importedNotice, importFailureText, importGpxFile, type ChosenFile } from './importGpxFile';
import { GpxReadError } from './readGpx';
import handheldLog from './fixtures/Hvaler 2025-07-12.gpx?raw';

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

const gpx = (body: string) => `<gpx xmlns="http://www.topografix.com/GPX/1/1">${body}</gpx>`;
const rte = (name: string, lat: number) => `<rte>${name}<rtept lat="${lat}" lon="5"/><rtept lat="${lat + 0.5}" lon="5"/></rte>`;
const storedRoute = (id: string, name: string, lats: number[]): StoredRoute => ({
  id,
  name,
  points: lats.map((lat) => ({ lat, lng: 5 })),
  createdAt: 0,
});
const withRoutes = (count: number, routes: StoredRoute[] = []): LibraryDocument => ({
  ...EMPTY_LIBRARY,
  routes: [...routes, ...Array.from({ length: count }, (_, i) => storedRoute(`r${i}`, `R${i}`, [i, i + 0.1]))],
});
const library = (value: LibraryDocument) => () => value;

describe('GPX import', () => {
  it('turns a handheld GPS log into a route for each track segment and a mark for each waypoint', async () => {
    const imported = await importGpxFile(chosen('Hvaler 2025-07-12.gpx', handheldLog), library(withRoutes(3)), 1_752_300_000_000);
    expect(imported.routes.map((route) => route.name)).toEqual(['2025-07-12 08:41:05', '2025-07-12 08:41:05 2', '2025-07-12 11:52:30']);
    expect(imported.routes.reduce((sum, route) => sum + route.points.length, 0)).toBe(37);
    for (const route of imported.routes) {
      expect(route).toMatchObject({ createdAt: 1_752_300_000_000, fromName: 'Start', toName: 'Mål', source: 'imported' });
      expect(route.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    }
    expect(imported.marks.map((mark) => [mark.name, mark.symbol, mark.lat, mark.lng])).toEqual([
      ['Gamlebyen gjestehavn', 'anker', 59.2058, 10.9503],
      ['Skjærhalden', 'anker', 59.1402, 10.9711],
      ['Papperhavn', 'anker', 59.0961, 10.9562],
      ['Bukkholmen & Tisler', 'anker', 59.0703, 10.9935],
    ]);
    expect(importedNotice(imported)).toBe('3 GPX-ruter og 4 merker er importert og lagret på denne PC-en.');
  });

  it.each([
    ['one route is named by its own name', 'Tur.GPX', gpx(rte('<name>Egen</name>', 60)), ['Egen']],
    ['one route without a name after the file', 'Tur.GPX', gpx(rte('', 60)), ['Tur']],
    ['several after their own names, else the file and a number', 'Tur.gpx', gpx(rte('<name>LILI PATH</name>', 60) + rte('', 30) + rte('<name> </name>', 40)), ['LILI PATH', 'Tur 2', 'Tur 3']],
    [
      'segments of a long name keep their number within 80 characters',
      'x.gpx',
      gpx(`<trk><name>${'N'.repeat(80)}</name>${'<trkseg><trkpt lat="1" lon="1"/><trkpt lat="2" lon="1"/></trkseg>'.repeat(2)}</trk>`),
      ['N'.repeat(80), `${'N'.repeat(78)} 2`],
    ],
  ])('%s', async (_case, fileName, text, names) => {
    const imported = await importGpxFile(chosen(fileName, text), library(EMPTY_LIBRARY), 0);
    expect(imported.routes.map((route) => route.name)).toEqual(names);
  });

  it('does not store a route or mark twice, neither from the library nor from the file itself, and says so', async () => {
    const text = gpx(rte('<name>Ut</name>', 60) + rte('<name>Ut</name>', 60) + rte('<name>Ut</name>', 61) + rte('<name>Hjem</name>', 60) +
      '<wpt lat="59" lon="10"><name>Bøye</name></wpt><wpt lat="59" lon="10"><name>Bøye</name></wpt><wpt lat="59" lon="10"><name>Bøye</name><desc>ny</desc></wpt>');
    const mark: Mark = { id: 'm', name: 'Bøye', symbol: 'merke', lat: 59, lng: 10, createdAt: 0 };
    const stored = { ...withRoutes(0, [storedRoute('a', 'Ut', [60, 60.5])]), marks: [mark] };
    const imported = await importGpxFile(chosen('t.gpx', text), library(stored), 0);
    expect(imported.routes.map((route) => [route.name, route.points[0]!.lat])).toEqual([['Ut', 61], ['Hjem', 60]]);
    expect(imported.marks.map((kept) => kept.note)).toEqual(['ny']);
    expect(importedNotice(imported)).toBe(
      '2 GPX-ruter og 1 merke er importert og lagret på denne PC-en. 2 ruter fantes fra før og er ikke lagret på nytt. 2 merker fantes fra før og er ikke lagret på nytt.',
    );
    const again = await importGpxFile(chosen('t.gpx', text), library({ ...stored, routes: [...imported.routes, ...stored.routes], marks: [mark, ...imported.marks] }), 0);
    expect(importedNotice(again)).toBe(`${GPX_IMPORT_MESSAGES.nothingNew} 4 ruter fantes fra før og er ikke lagret på nytt. 3 merker fantes fra før og er ikke lagret på nytt.`);
  });

  it('names what it left out and states the tolerance of a thinned track', async () => {
    const long = Array.from({ length: 6000 }, (_, i) => `<trkpt lat="${59 + (i % 2) * 3e-5 + i * 1e-7}" lon="${10 + i * 1e-4}"/>`).join('');
    const bad = Array.from({ length: 7 }, (_, i) => `<rte><name>Feil ${i + 1}</name><rtept lat="1" lon="1"/></rte>`).join('');
    const imported = await importGpxFile(chosen('dag.gpx', gpx(`<trk><name>Dagstur</name><trkseg>${long}</trkseg></trk>${bad}`)), library(EMPTY_LIBRARY), 0);
    const [route] = imported.routes;
    const deviation = Math.ceil(imported.simplified[0]!.largestDeviationMeters);
    expect(importedNotice(imported)).toBe(
      `${GPX_IMPORT_MESSAGES.imported} «Dagstur» er forenklet fra 6\u00a0000 til ${new Intl.NumberFormat('nb-NO').format(route!.points.length)} punkter, største avvik ${deviation} m. ` +
        'Ikke tatt med: ruten «Feil 1» (færre enn 2 punkter); ruten «Feil 2» (færre enn 2 punkter); ruten «Feil 3» (færre enn 2 punkter); ' +
        'ruten «Feil 4» (færre enn 2 punkter); ruten «Feil 5» (færre enn 2 punkter) og 2 til.',
    );
    expect(deviation).toBeGreaterThanOrEqual(1);
    expect(deviation).toBeLessThanOrEqual(4);
  });

  it('stores only as many routes as the library has room for, and says how many were left out', async () => {
    const tracks = Array.from({ length: 4 }, (_, i) => `<trk><trkseg><trkpt lat="${i}" lon="1"/><trkpt lat="${i}.5" lon="1"/></trkseg></trk>`);
    const stub = '<trk><trkseg><trkpt lat="9" lon="9"/></trkseg></trk>';
    const imported = await importGpxFile(chosen('fire.gpx', `<gpx>${tracks.join('')}${stub}</gpx>`), library(withRoutes(98)), 0);
    expect(imported.routes.map((route) => route.name)).toEqual(['fire 1', 'fire 2']);
    expect(importedNotice(imported)).toBe(
      '2 GPX-ruter er importert og lagret på denne PC-en. Ikke tatt med: spor nr. 5 (færre enn 2 punkter). 2 ruter fra filen er ikke tatt med, fordi du kan ha høyst 100 lagrede ruter.',
    );
  });

  it('passes exactly 5000000 bytes on to the reader and refuses one more unread', async () => {
    const exact = chosen('stor.gpx', ' ', GPX_MAX_FILE_BYTES);
    await expect(importGpxFile(exact, library(EMPTY_LIBRARY), 0)).rejects.toThrow('GPX-filen er tom eller for stor (maks 5 MB).');
    const over = chosen('stor.gpx', ' ', GPX_MAX_FILE_BYTES + 1);
    await expect(importGpxFile(over, library(EMPTY_LIBRARY), 0)).rejects.toThrow(GPX_IMPORT_MESSAGES.tooLarge);
    expect(over.reads).toBe(0);
  });

  it('refuses a 101st route before reading the file', async () => {
    const file = chosen('tur.gpx', handheldLog);
    await expect(importGpxFile(file, library(withRoutes(100)), 0)).rejects.toThrow(GPX_IMPORT_MESSAGES.tooManyRoutes);
    expect(file.reads).toBe(0);
  });

  it("shows the reader's text, and the fixed text for anything else", () => {
    expect(importFailureText(new GpxReadError('Filen inneholder ikke gyldig GPX.'))).toBe('Filen inneholder ikke gyldig GPX.');
    expect(importFailureText(new DOMException('The file could not be read', 'NotReadableError'))).toBe(GPX_IMPORT_MESSAGES.unreadable);
  });
});
