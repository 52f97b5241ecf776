// Measures, in the page engine, one keystroke of the harbour search over 10,000 places and the
// GPX import of a 4 MB file against a bare DOMParser on the same text. Reports the figures to
// the harness through its script-message channel.
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { importGpxFile } from '../src/gpx/importGpxFile';
import type { HarbourPlace } from '../src/harbors/harbourPlace';
import { HARBOUR_PLACES } from '../src/harbors/harbourDataset';
import type { LibraryDocument } from '../src/library/libraryDocument';
import { WorkspaceContext, type WorkspaceApi } from '../src/workspace/WorkspaceContext';
import { HarborsPanel } from '../src/panels/HarborsPanel';
import { matchHarbors } from '../src/harbors/matchHarbors';

declare global {
  interface Window {
    webkit?: { messageHandlers?: { bench?: { postMessage(message: string): void } } };
  }
}

const FRAME_MS = 16.7;
const PLACES = 10_000;
const GPX_BYTES = 4_000_000;
// Rich points, as a logging device writes them, so that 4 MB stay within the 5000-point limit.
const GPX_POINTS = 4800;

const library: LibraryDocument = {
  version: 1,
  boat: { name: 'Min båt', speed: 6, draughtM: null, airDraftM: null, beamM: null, underKeelMarginM: 0.5, overheadMarginM: 1 },
  routes: [],
  favorites: [],
};

function manyPlaces(): HarbourPlace[] {
  const source = HARBOUR_PLACES;
  return Array.from({ length: PLACES }, (_, index) => {
    const place = source[index % source.length]!;
    return { ...place, id: `${place.id}#${index}`, name: `${place.name} ${index}` };
  });
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

let typeInto: (text: string) => void = () => {};

// The workspace hands the panels state setters and callbacks that stay the same from render to
// render; fresh functions on every keystroke would make the panel do work it never does there.
const ignore = () => {};
const accept = () => true;

function Bench({ places }: { places: HarbourPlace[] }) {
  const [searchText, setSearchText] = useState('');
  typeInto = (text) => flushSync(() => setSearchText(text));
  const workspace = {
    library,
    commitLibrary: accept,
    notify: ignore,
    harbourPlaces: places,
    searchText,
    setSearchText,
    favoritesOnly: false,
    setFavoritesOnly: ignore,
    selectedHarbour: null,
    setSelectedHarbour: ignore,
  } as unknown as WorkspaceApi;
  return (
    <WorkspaceContext.Provider value={workspace}>
      <HarborsPanel />
    </WorkspaceContext.Provider>
  );
}

async function nextFrame(): Promise<void> {
  await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

/** One keystroke: the state change, the search, React's commit and the browser's layout. */
async function harbourKeystroke(): Promise<number> {
  const root = document.getElementById('root')!;
  createRoot(root).render(<Bench places={manyPlaces()} />);
  await nextFrame();
  const typed = ['a', 'ak', 'ake', 'aker', 'ake', 'ak', 'a', '', 'm', 'ma', 'mar', 'mari', 'mar', 'ma', 'm', '', '1', '12', '1', ''];
  const times: number[] = [];
  for (let round = 0; round < 5; round += 1) {
    for (const text of typed) {
      const start = performance.now();
      typeInto(text);
      void root.offsetHeight;
      times.push(performance.now() - start);
      await nextFrame();
    }
  }
  const places = manyPlaces();
  const scans: number[] = [];
  for (let round = 0; round < 3; round += 1) {
    for (const text of typed) {
      const start = performance.now();
      matchHarbors(places, text, false, new Set());
      scans.push(performance.now() - start);
    }
  }
  scanMs = median(scans.slice(typed.length));
  fastestKeystrokeMs = Math.min(...times.slice(typed.length));
  return median(times.slice(typed.length));
}

let fastestKeystrokeMs = 0;

let scanMs = 0;

function handheldLog(): string {
  const head = '<?xml version="1.0" encoding="UTF-8"?>\n<gpx xmlns="http://www.topografix.com/GPX/1/1" xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1" creator="bench" version="1.1">\n<trk><name>Lang logg</name><trkseg>\n';
  const points: string[] = [];
  let length = head.length;
  for (let index = 0; length < GPX_BYTES - 40; index += 1) {
    const lat = (59 + index * 0.00002).toFixed(7);
    const lon = (10.5 + index * 0.00001).toFixed(7);
    const base = `<trkpt lat="${lat}" lon="${lon}"><ele>${(index % 40) / 10}</ele><time>2025-07-12T08:${String(index % 60).padStart(2, '0')}:00Z</time><name>Punkt ${index}</name><desc>Logget automatisk under seilasen, fart og kurs fra satellittmottakeren, vanntemperatur fra ekkoloddet.</desc><extensions><gpxtpx:TrackPointExtension><gpxtpx:wtemp>17.5</gpxtpx:wtemp><gpxtpx:depth>${index % 30}</gpxtpx:depth><gpxtpx:course>${index % 360}</gpxtpx:course><gpxtpx:speed>2.9</gpxtpx:speed></gpxtpx:TrackPointExtension></extensions>`;
    const padding = Math.max(0, Math.floor(GPX_BYTES / GPX_POINTS) - base.length - 30);
    const point = `${base}<cmt>${'~'.repeat(padding)}</cmt></trkpt>\n`;
    points.push(point);
    length += point.length;
  }
  return `${head}${points.join('')}</trkseg></trk>\n</gpx>\n`;
}

async function gpxImportRatio(): Promise<{ ratio: number; points: number; bytes: number }> {
  const text = handheldLog();
  const file = new File([text], 'Lang logg.gpx', { type: 'application/gpx+xml' });
  let points = 0;
  const importTimes: number[] = [];
  const parseTimes: number[] = [];
  // Sixteen measured rounds after a warm-up: a garbage collection or a late file read in one
  // round then moves the medians little.
  for (let round = 0; round < 17; round += 1) {
    let start = performance.now();
    const { routes } = await importGpxFile(file, 0, Date.now());
    importTimes.push(performance.now() - start);
    points = routes.reduce((sum, route) => sum + route.points.length, 0);
    await nextFrame();
    start = performance.now();
    const parsed = new DOMParser().parseFromString(text, 'application/xml');
    void parsed.documentElement;
    parseTimes.push(performance.now() - start);
    await nextFrame();
  }
  return { ratio: median(importTimes.slice(1)) / median(parseTimes.slice(1)), points, bytes: file.size };
}

async function run() {
  const keystrokeMs = await harbourKeystroke();
  const gpx = await gpxImportRatio();
  const report = {
    harbour_search_vs_frame: keystrokeMs / FRAME_MS,
    harbour_keystroke_ms: keystrokeMs,
    harbour_scan_ms: scanMs,
    harbour_fastest_keystroke_ms: fastestKeystrokeMs,
    gpx_import_vs_parse: gpx.ratio,
    gpx_points: gpx.points,
    gpx_bytes: gpx.bytes,
  };
  window.webkit?.messageHandlers?.bench?.postMessage(JSON.stringify(report));
}

run().catch((failure: unknown) => window.webkit?.messageHandlers?.bench?.postMessage(JSON.stringify({ error: String(failure) })));
