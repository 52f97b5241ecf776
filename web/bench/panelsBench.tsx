// Measures, in the page engine, one keystroke of the harbor search over 10,000 places, the GPX
// import of a 4 MB file against a bare DOMParser on the same text, and "Lagre som favoritt" over
// a large library against a bare write of it. Reports the figures to the harness through its
// script-message channel.
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { importGpxFile } from '../src/gpx/importGpxFile';
import type { HarborPlace } from '../src/harbors/harborPlace';
import { HARBOR_PLACES } from '../src/harbors/harborDataset';
import { EMPTY_LIBRARY, type LibraryDocument, type StoredRoute } from '../src/library/libraryDocument';
import { LIBRARY_STORAGE_KEY } from '../src/library/libraryStorage';
import { matchHarbors } from '../src/harbors/matchHarbors';
import { HarborsPanel } from '../src/panels/HarborsPanel';
import { Workspace } from '../src/Workspace';
import '../src/workspace.css';
import 'leaflet/dist/leaflet.css';
import { createWorkspace } from '../src/workspace/createWorkspace';
import { WorkspaceProvider } from '../src/workspace/WorkspaceContext';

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

function manyPlaces(): HarborPlace[] {
  const source = HARBOR_PLACES;
  return Array.from({ length: PLACES }, (_, index) => {
    const place = source[index % source.length]!;
    return { ...place, id: `${place.id}#${index}`, name: `${place.name} ${index}` };
  });
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

/** Storage in memory: the search does not store anything, and the page's own storage stays untouched. */
function memoryStorage(): Storage {
  const items = new Map<string, string>();
  return {
    get length() {
      return items.size;
    },
    key: (index) => [...items.keys()][index] ?? null,
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
    removeItem: (key) => void items.delete(key),
    clear: () => items.clear(),
  };
}

/** Types `text` into the search field as the user does: one input event, handled at once. */
function typeInto(input: HTMLInputElement, text: string): void {
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  flushSync(() => {
    setValue.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

async function nextFrame(): Promise<void> {
  await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

/** One keystroke: the state change, the search, React's commit and the browser's layout. */
async function harborKeystroke(): Promise<number> {
  const root = document.getElementById('root')!;
  const reactRoot = createRoot(root);
  const workspace = createWorkspace({ storage: memoryStorage(), harborPlaces: manyPlaces() });
  flushSync(() =>
    reactRoot.render(
      <WorkspaceProvider workspace={workspace}>
        <HarborsPanel />
      </WorkspaceProvider>,
    ),
  );
  await nextFrame();
  const input = root.querySelector<HTMLInputElement>('input[type="search"]')!;
  const typed = ['a', 'ak', 'ake', 'aker', 'ake', 'ak', 'a', '', 'm', 'ma', 'mar', 'mari', 'mar', 'ma', 'm', '', '1', '12', '1', ''];
  const times: number[] = [];
  for (let round = 0; round < 5; round += 1) {
    for (const text of typed) {
      const start = performance.now();
      typeInto(input, text);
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
  reactRoot.unmount();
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

async function gpxImportRatio(): Promise<{ ratio: number; importMs: number; parseMs: number; points: number; bytes: number }> {
  const text = handheldLog();
  const file = new File([text], 'Lang logg.gpx', { type: 'application/gpx+xml' });
  let points = 0;
  const importTimes: number[] = [];
  const parseTimes: number[] = [];
  // Sixteen measured rounds after a warm-up: a garbage collection or a late file read in one
  // round then moves the medians little.
  for (let round = 0; round < 17; round += 1) {
    let start = performance.now();
    const { routes } = await importGpxFile(file, () => EMPTY_LIBRARY, Date.now());
    importTimes.push(performance.now() - start);
    points = routes.reduce((sum, route) => sum + route.points.length, 0);
    await nextFrame();
    start = performance.now();
    const parsed = new DOMParser().parseFromString(text, 'application/xml');
    void parsed.documentElement;
    parseTimes.push(performance.now() - start);
    await nextFrame();
  }
  const importMs = median(importTimes.slice(1));
  const parseMs = median(parseTimes.slice(1));
  return { ratio: importMs / parseMs, importMs, parseMs, points, bytes: file.size };
}

const SAVE_ROUTES = 20;
const SAVE_POINTS = 4000;

/** Twenty routes of 4,000 points each, with coordinates as a GPS log gives them. */
function heavyLibrary(): LibraryDocument {
  const routes: StoredRoute[] = Array.from({ length: SAVE_ROUTES }, (_, route) => ({
    id: `00000000-0000-4000-8000-${String(route).padStart(12, '0')}`,
    name: `Logg ${route + 1}`,
    createdAt: 1752300000000 + route,
    fromName: 'Start',
    toName: 'Mål',
    source: 'imported',
    points: Array.from({ length: SAVE_POINTS }, (_, index) => ({
      lat: Number((58.5 + route * 0.05 + index * 0.0001234567).toFixed(7)),
      lng: Number((10.2 + index * 0.0000987654).toFixed(7)),
    })),
  }));
  return { ...EMPTY_LIBRARY, routes };
}

/**
 * "Lagre som favoritt" in the whole workspace over that library, with a route shown on the map,
 * from the click to the next frame painted, over a bare `JSON.stringify` and
 * `localStorage.setItem` of the same document timed the same way. The bare write changes one
 * character on the page, as a save changes the panel: a write that shows nothing leaves the
 * engine no frame to paint, and painting is what a save waits for. The write alone is reported too.
 */
async function favoriteSave(): Promise<{ ratio: number; saveMs: number; floorMs: number; writeMs: number; textLength: number }> {
  const library = heavyLibrary();
  localStorage.setItem(LIBRARY_STORAGE_KEY, JSON.stringify(library));
  const root = document.getElementById('root')!;
  const reactRoot = createRoot(root);
  const workspace = createWorkspace();
  flushSync(() => reactRoot.render(<Workspace workspace={workspace} />));
  workspace.select({ kind: 'showRoute', routeId: library.routes[3]!.id });
  workspace.select({ kind: 'openHarbor', place: HARBOR_PLACES[0]! });
  // The side panel's code loads after the first frame: wait for the opened harbor's card.
  while (root.querySelector('.harbor-detail button[aria-pressed]') === null) await nextFrame();
  await nextFrame();
  await nextFrame();

  const saves: number[] = [];
  const savedDocuments: LibraryDocument[] = [];
  for (let round = 0; round < 17; round += 1) {
    const button = [...root.querySelectorAll<HTMLButtonElement>('.harbor-detail button[aria-pressed]')][0]!;
    const start = performance.now();
    button.click();
    await nextFrame();
    saves.push(performance.now() - start);
    savedDocuments.push(workspace.library.get());
  }
  // The floor stores what the clicks stored, the document with and without the favorite in turn:
  // the engine skips a write of the text it holds already, which no save is.
  const [oneState, otherState] = savedDocuments.slice(-2) as [LibraryDocument, LibraryDocument];
  const mark = document.createElement('span');
  mark.style.cssText = 'position: fixed; left: 0; top: 0; z-index: 10000; background: #fff';
  document.body.append(mark);
  const floors: number[] = [];
  const writes: number[] = [];
  for (let round = 0; round < 17; round += 1) {
    const start = performance.now();
    const text = JSON.stringify(round % 2 === 0 ? oneState : otherState);
    localStorage.setItem(LIBRARY_STORAGE_KEY, text);
    writes.push(performance.now() - start);
    mark.textContent = String(round % 2);
    await nextFrame();
    floors.push(performance.now() - start);
  }
  mark.remove();
  reactRoot.unmount();
  localStorage.removeItem(LIBRARY_STORAGE_KEY);
  const saveMs = median(saves.slice(1));
  const floorMs = median(floors.slice(1));
  const writeMs = median(writes.slice(1));
  return { ratio: saveMs / floorMs, saveMs, floorMs, writeMs, textLength: JSON.stringify(library).length };
}

async function run() {
  const keystrokeMs = await harborKeystroke();
  const gpx = await gpxImportRatio();
  const save = await favoriteSave();
  const report = {
    favorite_save_vs_serialise: save.ratio,
    favorite_save_ms: save.saveMs,
    favorite_floor_ms: save.floorMs,
    favorite_write_ms: save.writeMs,
    favorite_text_length: save.textLength,
    harbour_search_vs_frame: keystrokeMs / FRAME_MS,
    harbour_keystroke_ms: keystrokeMs,
    harbour_scan_ms: scanMs,
    harbour_fastest_keystroke_ms: fastestKeystrokeMs,
    gpx_import_vs_parse: gpx.ratio,
    gpx_import_ms: gpx.importMs,
    gpx_parse_ms: gpx.parseMs,
    gpx_points: gpx.points,
    gpx_bytes: gpx.bytes,
  };
  window.webkit?.messageHandlers?.bench?.postMessage(JSON.stringify(report));
}

run().catch((failure: unknown) => window.webkit?.messageHandlers?.bench?.postMessage(JSON.stringify({ error: String(failure) })));
