// Measures, in the page engine, the main-thread time of one position update while following the
// boat with the hour's trail full (36,000 points): the update itself (store, React, Leaflet) and
// the drawing it causes in the next frame. Updates come at ten a second, as from a 10 Hz
// receiver. WebKit's clock for pages ticks in whole milliseconds, coarser than one update, so
// the figure is the median over batches of ten consecutive updates of their mean time: each
// reading is cut down to the tick, but the cut falls anywhere within it, so a batch's mean comes
// within a tenth of a tick of the true time while a slow update still counts in its batch.
// Reports to the harness through its script-message channel.
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { TRAIL_CAPACITY } from '../../src/position/boatTrail';
import { Workspace } from '../../src/Workspace';
import '../../src/workspace.css';
import 'leaflet/dist/leaflet.css';
import { createWorkspace } from '../../src/workspace/createWorkspace';

declare global {
  interface Window {
    webkit?: { messageHandlers?: { bench?: { postMessage(message: string): void } } };
  }
}

const FRAME_MS = 16.7;
const BATCH = 10;
const UPDATES = 12 * BATCH;
const UPDATE_INTERVAL_MS = 100;
const START = { lat: 59.9093, lng: 10.7255 };
// 5.8 knots (0.298 m a tenth of a second) towards 193°.
const COURSE = (193 * Math.PI) / 180;
const STEP_LAT = (0.298 * Math.cos(COURSE)) / 111_320;
const STEP_LNG = (0.298 * Math.sin(COURSE)) / (111_320 * Math.cos((START.lat * Math.PI) / 180));

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(() => resolve(performance.now())));
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

function answer(index: number, timestamp: number): GeolocationPosition {
  return {
    coords: { latitude: START.lat + STEP_LAT * index, longitude: START.lng + STEP_LNG * index, accuracy: 5, speed: 2.98, heading: 193, altitude: null, altitudeAccuracy: null },
    timestamp,
  } as unknown as GeolocationPosition;
}

async function run(): Promise<void> {
  let deliver: ((position: GeolocationPosition) => void) | null = null;
  Object.defineProperty(navigator, 'geolocation', {
    configurable: true,
    value: {
      watchPosition: (success: (position: GeolocationPosition) => void) => {
        deliver = success;
        return 1;
      },
      clearWatch: () => {},
      getCurrentPosition: () => {},
    },
  });
  const workspace = createWorkspace({ storage: null });
  const reactRoot = createRoot(document.getElementById('root')!);
  flushSync(() => reactRoot.render(<Workspace workspace={workspace} />));
  await nextFrame();
  flushSync(() => workspace.follow.start());

  // The hour behind the boat: all but the last point straight into the trail, the last through
  // the page's own way in, which draws them all.
  const now = Date.now();
  for (let index = 0; index < TRAIL_CAPACITY - 1; index += 1)
    workspace.follow.trail.add(answer(index, 0).coords.latitude, answer(index, 0).coords.longitude, now - (TRAIL_CAPACITY - index) * 100);
  flushSync(() => deliver!(answer(TRAIL_CAPACITY - 1, Date.now())));
  await nextFrame();
  await nextFrame();

  const busy: number[] = [];
  for (let update = 0; update < UPDATES; update += 1) {
    await sleep(UPDATE_INTERVAL_MS);
    // The frame's work after the update is what runs between a callback queued before it and one
    // queued after it (Leaflet queues its drawing in between).
    const frameStart = nextFrame();
    const started = performance.now();
    flushSync(() => deliver!(answer(TRAIL_CAPACITY + update, Date.now())));
    const updated = performance.now();
    const frameEnd = nextFrame();
    busy.push(updated - started + ((await frameEnd) - (await frameStart)));
  }
  const batchMeans: number[] = [];
  for (let start = 0; start < busy.length; start += BATCH)
    batchMeans.push(busy.slice(start, start + BATCH).reduce((sum, time) => sum + time, 0) / BATCH);
  const report = {
    trail_points: workspace.follow.trail.length,
    update_ms: median(batchMeans),
    single_update_median_ms: median(busy),
    slowest_update_ms: Math.max(...busy),
    position_update_vs_frame: median(batchMeans) / FRAME_MS,
  };
  window.webkit?.messageHandlers?.bench?.postMessage(JSON.stringify(report));
}

run().catch((failure: unknown) => window.webkit?.messageHandlers?.bench?.postMessage(JSON.stringify({ error: String(failure) })));
