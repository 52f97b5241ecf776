// The selected chart pack's tiles, read one by one through `read_tile`: at most six reads in
// flight, the rest waiting in order; tiles scrolled away before their turn are never read.

import L from 'leaflet';
import { invoke } from '../desktop';
import type { Pack } from '../packs/pack';
import type { TileRead } from '../packs/tileResult';

export const MAX_READS_IN_FLIGHT = 6;
export const TILE_READ_FAILED_TEXT = 'Kartpakken kunne ikke leses. GPX-rutene dine er fortsatt tilgjengelige.';
export const TILE_IMAGE_FAILED_TEXT = 'En kartflis kunne ikke vises. Prøv en annen kartpakke.';

interface LoadJob {
  readonly coords: L.Coords;
  readonly image: HTMLImageElement;
  readonly done: L.DoneCallback;
}

/** Zoom steps past a pack's highest zoom over which its deepest tiles are drawn enlarged. */
export const OVERZOOM_STEPS = 3;
/** The map's lowest zoom while no pack asks for a lower one. */
export const MAP_MIN_ZOOM = 3;

export function packBounds(pack: Pack): L.LatLngBounds {
  const [west, south, east, north] = pack.bounds;
  return L.latLngBounds([south, west], [north, east]);
}

/** The zooms at which the pack is drawn: from its lowest zoom to three steps past its highest. */
export function packZoomRange(pack: Pack): { readonly min: number; readonly max: number } {
  return { min: pack.minZoom, max: pack.maxZoom + OVERZOOM_STEPS };
}

/**
 * Shows the whole of the pack's area, `margin` pixels from each edge, at a zoom the pack is drawn
 * at; a pack too small to fill the view at its deepest zoom is centred there.
 */
export function showPackArea(map: L.Map, pack: Pack, margin: L.Point): void {
  const bounds = packBounds(pack);
  const { min, max } = packZoomRange(pack);
  const fitZoom = map.getBoundsZoom(bounds, false, margin);
  map.setView(bounds.getCenter(), Math.min(Math.max(fitZoom, min), max), { animate: false });
}

export class ChartPackLayer extends L.GridLayer {
  private readonly pack: Pack;
  private readonly reportError: (text: string) => void;
  private readonly queue: LoadJob[] = [];
  private readonly unloaded = new WeakSet<HTMLElement>();
  private inFlight = 0;
  private removed = false;
  private reported = false;

  constructor(pack: Pack, reportError: (text: string) => void) {
    super({
      tileSize: 256,
      minZoom: pack.minZoom,
      // Past its highest zoom the layer enlarges its deepest tiles rather than leaving the chart out.
      maxNativeZoom: pack.maxZoom,
      maxZoom: packZoomRange(pack).max,
      noWrap: true,
      bounds: packBounds(pack),
      keepBuffer: 1,
      updateWhenIdle: true,
    });
    this.pack = pack;
    this.reportError = reportError;
    this.on('tileunload', (event: L.TileEvent) => this.unloaded.add(event.tile));
  }

  protected override createTile(coords: L.Coords, done: L.DoneCallback): HTMLElement {
    const image = document.createElement('img');
    image.width = 256;
    image.height = 256;
    image.alt = '';
    image.decoding = 'async';
    this.queue.push({ coords, image, done });
    this.pump();
    return image;
  }

  override onRemove(map: L.Map): this {
    this.removed = true;
    this.queue.length = 0;
    return super.onRemove(map);
  }

  private pump(): void {
    while (this.inFlight < MAX_READS_IN_FLIGHT && this.queue.length > 0) {
      const job = this.queue.shift() as LoadJob;
      if (this.removed || this.unloaded.has(job.image)) continue;
      this.inFlight += 1;
      const { x, y, z } = job.coords;
      invoke('read_tile', { packId: this.pack.id, z, x, y })
        .catch((): TileRead => ({ kind: 'invalid' }))
        .then((read) => {
          this.inFlight -= 1;
          if (!this.removed && !this.unloaded.has(job.image)) this.show(job, read);
          this.pump();
        });
    }
  }

  private show({ image, done }: LoadJob, read: TileRead): void {
    if (read.kind === 'missing') {
      image.classList.add('empty-local-tile');
      done(undefined, image);
      return;
    }
    if (read.kind === 'invalid') {
      this.report(TILE_READ_FAILED_TEXT);
      done(new Error('tile read failed'), image);
      return;
    }
    image.onload = () => {
      image.dataset.localRaster = 'true';
      done(undefined, image);
    };
    image.onerror = () => {
      this.report(TILE_IMAGE_FAILED_TEXT);
      done(new Error('tile image failed'), image);
    };
    image.src = read.source;
  }

  private report(text: string): void {
    if (this.reported || this.removed) return;
    this.reported = true;
    this.reportError(text);
  }
}
