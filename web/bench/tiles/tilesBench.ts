// Tiles per second that the workspace's chart-pack layer gets through the program's command
// channel: the layer's own queue (six reads in flight), `read_tile` on the first listed pack, the
// answer's check and the data URL, counted when the layer reports the tile done. Runs inside the
// benchmark harness (benchmarks/bridge_tiles.cpp) and posts its report as JSON.
import L from 'leaflet';
import { invoke } from '../../src/desktop';
import { ChartPackLayer } from '../../src/map/chartPackLayer';
import type { Pack } from '../../src/packs/pack';

declare global {
  interface Window {
    chrome?: { webview?: { postMessage(message: string): void } };
  }
}

const WARM_UP_TILES = 120;
const MEASURED_TILES = 1500;

interface TileSource {
  createTile(coords: L.Coords, done: L.DoneCallback): HTMLElement;
}

function report(figures: Record<string, unknown>): void {
  window.chrome?.webview?.postMessage(JSON.stringify(figures));
}

/** Every tile address inside the pack's bounds, zoom by zoom (the same ranges the map asks for). */
function packAddresses(pack: Pack): L.Coords[] {
  const [west, south, east, north] = pack.bounds;
  const addresses: L.Coords[] = [];
  for (let z = pack.minZoom; z <= pack.maxZoom; z += 1) {
    const count = 2 ** z;
    const column = (lng: number) => Math.min(count - 1, Math.max(0, Math.floor(((lng + 180) / 360) * count)));
    const row = (lat: number) => {
      const radians = (lat * Math.PI) / 180;
      const y = (1 - Math.log(Math.tan(radians) + 1 / Math.cos(radians)) / Math.PI) / 2;
      return Math.min(count - 1, Math.max(0, Math.floor(y * count)));
    };
    for (let x = column(west); x <= column(east); x += 1) {
      for (let y = row(north); y <= row(south); y += 1) addresses.push(Object.assign(L.point(x, y), { z }));
    }
  }
  return addresses;
}

interface LoadTimes {
  /** Until the layer had put the last tile's data URL on its image. */
  readonly sourcesSet: number;
  /** Until the layer reported the last tile done (its image loaded). */
  readonly imagesLoaded: number;
}

/** Loads `count` tiles through the layer, cycling over the addresses; resolves with the seconds taken. */
function loadTiles(layer: TileSource, addresses: L.Coords[], count: number, failures: string[]): Promise<LoadTimes> {
  return new Promise((resolve) => {
    const started = performance.now();
    let sourcesSet = 0;
    let sourcesSetSeconds = 0;
    let finished = 0;
    // The layer sets an image's source once its read was checked and turned into a data URL.
    const sources = new MutationObserver((records) => {
      sourcesSet += records.length;
      if (sourcesSet === count) sourcesSetSeconds = (performance.now() - started) / 1000;
    });
    for (let index = 0; index < count; index += 1) {
      const image = layer.createTile(addresses[index % addresses.length]!, (error, tile) => {
        if (error) failures.push(error.message);
        else if (!(tile instanceof HTMLImageElement) || !tile.src.startsWith('data:image/png;base64,')) failures.push('no image');
        finished += 1;
        if (finished === count) {
          sources.disconnect();
          resolve({ sourcesSet: sourcesSetSeconds, imagesLoaded: (performance.now() - started) / 1000 });
        }
      });
      sources.observe(image, { attributes: true, attributeFilter: ['src'] });
    }
  });
}

/** The same reads and checks without the layer's images: six lanes of `read_tile`; reads per second. */
async function readsPerSecond(pack: Pack, addresses: L.Coords[], count: number): Promise<number> {
  let next = 0;
  const lane = async () => {
    while (next < count) {
      const { x, y, z } = addresses[next % addresses.length]!;
      next += 1;
      if ((await invoke('read_tile', { packId: pack.id, z, x, y })).kind !== 'image') throw new Error('a read failed');
    }
  };
  const started = performance.now();
  await Promise.all(Array.from({ length: 6 }, lane));
  return count / ((performance.now() - started) / 1000);
}

async function run(): Promise<void> {
  const packs = await invoke('list_packs');
  const pack = packs[0];
  if (!pack) throw new Error('the library lists no pack');
  const failures: string[] = [];
  const layer = new ChartPackLayer(pack, (text) => failures.push(text)) as unknown as TileSource;
  const addresses = packAddresses(pack);
  const first = addresses[0]!;
  const sample = await invoke('read_tile', { packId: pack.id, z: first.z, x: first.x, y: first.y });
  const tileBase64Length = sample.kind === 'image' ? sample.source.length - sample.source.indexOf(',') - 1 : 0;

  await loadTiles(layer, addresses, WARM_UP_TILES, failures);
  const times = await loadTiles(layer, addresses, MEASURED_TILES, failures);
  if (failures.length > 0) throw new Error(`${failures.length} tiles failed: ${failures[0]}`);
  if (times.sourcesSet === 0) throw new Error('the layer set fewer image sources than it read tiles');
  const reads = await readsPerSecond(pack, addresses, MEASURED_TILES);
  report({
    tiles_per_second: MEASURED_TILES / times.sourcesSet,
    images_per_second: MEASURED_TILES / times.imagesLoaded,
    reads_per_second: reads, tiles: MEASURED_TILES, addresses: addresses.length, tile_base64_length: tileBase64Length });
}

run().catch((failure: unknown) => report({ error: failure instanceof Error ? failure.message : String(failure) }));
