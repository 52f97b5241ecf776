// The selected chart pack's tiles, loaded as images the engine fetches and decodes itself from the
// program's local origin, the way Leaflet's own tile layer loads a tile server's: every tile the
// view needs is asked for at once (the program's six read lanes queue them), and a tile that goes
// away before it has loaded is cancelled. A tile that does not load is asked of `read_tile`, which
// tells a tile the pack does not hold (left empty) from a failed read (reported).

import L from 'leaflet';
import { invoke, tileImageUrl } from '../desktop';
import type { Pack } from '../packs/pack';
import type { TileRead } from '../packs/tileResult';

export const TILE_READ_FAILED_TEXT = 'Kartpakken kunne ikke leses. GPX-rutene dine er fortsatt tilgjengelige.';
/** What the map and the pack's card say of a pack whose file the program cannot read. */
export const UNREADABLE_PACK_TEXT = 'Filen er skadet eller endret siden importen. Fjern kartpakken og importer den på nytt.';
export const TILE_IMAGE_FAILED_TEXT = 'En kartflis kunne ikke vises. Prøv en annen kartpakke.';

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

export class ChartPackLayer extends L.TileLayer {
  private readonly pack: Pack;
  private readonly reportError: (text: string) => void;
  private readonly reportUnreadable: () => void;
  // Tiles the layer let go of (scrolled away, or cancelled by a zoom): a late answer for one is dropped.
  private readonly gone = new WeakSet<HTMLElement>();
  private removed = false;
  private reported = false;

  constructor(pack: Pack, reportError: (text: string) => void, reportUnreadable: () => void) {
    // The address of each tile comes from getTileUrl.
    super('', {
      tileSize: 256,
      minZoom: pack.minZoom,
      // Past its highest zoom the layer enlarges its deepest tiles rather than leaving the chart out.
      maxNativeZoom: pack.maxZoom,
      maxZoom: packZoomRange(pack).max,
      noWrap: true,
      bounds: packBounds(pack),
    });
    this.pack = pack;
    this.reportError = reportError;
    this.reportUnreadable = reportUnreadable;
    const letGo = (event: L.TileEvent) => this.gone.add(event.tile);
    this.on({ tileunload: letGo, tileabort: letGo });
  }

  override getTileUrl(coords: L.Coords): string {
    return tileImageUrl(this.pack.id, coords.z, coords.x, coords.y);
  }

  protected override createTile(coords: L.Coords, done: L.DoneCallback): HTMLElement {
    const image: HTMLImageElement = super.createTile(coords, (error, tile) => {
      if (this.isGone(image)) return;
      if (error === undefined || error === null) {
        image.dataset.localRaster = 'true';
        done(undefined, tile);
        return;
      }
      image.removeAttribute('src');
      void this.explainFailure(coords, image, done);
    }) as HTMLImageElement;
    // The engine may decode the tile off the page's thread rather than while it paints.
    image.decoding = 'async';
    return image;
  }

  override onRemove(map: L.Map): this {
    this.removed = true;
    return super.onRemove(map);
  }

  private isGone(image: HTMLImageElement): boolean {
    return this.removed || this.gone.has(image);
  }

  /** Why a tile did not load: not in the pack (left empty), a failed read, or an image that does not decode. */
  private async explainFailure(coords: L.Coords, image: HTMLImageElement, done: L.DoneCallback): Promise<void> {
    const { x, y, z } = coords;
    const read = await invoke('read_tile', { packId: this.pack.id, z, x, y }).catch((): TileRead => ({ kind: 'invalid' }));
    if (this.isGone(image)) return;
    if (read.kind === 'missing') {
      image.classList.add('empty-local-tile');
      done(undefined, image);
      return;
    }
    if (read.kind === 'invalid' && !this.removed) this.reportUnreadable();
    this.report(read.kind === 'invalid' ? TILE_READ_FAILED_TEXT : TILE_IMAGE_FAILED_TEXT);
    done(new Error(read.kind === 'invalid' ? 'tile read failed' : 'tile image failed'), image);
  }

  private report(text: string): void {
    if (this.reported || this.removed) return;
    this.reported = true;
    this.reportError(text);
  }
}
