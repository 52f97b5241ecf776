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

/** How many times the tiles of the view a drawing of the pack's lowest zoom, scaled down, may cost. */
const SCALED_DOWN_COST = 4;
const TILE_SIZE = 256;

/** The tiles of zoom `zoom` that `bounds` touches. */
function tilesOver(bounds: L.LatLngBounds, zoom: number): number {
  const northWest = L.CRS.EPSG3857.latLngToPoint(bounds.getNorthWest(), zoom).divideBy(TILE_SIZE).floor();
  const southEast = L.CRS.EPSG3857.latLngToPoint(bounds.getSouthEast(), zoom).divideBy(TILE_SIZE).floor();
  const side = 2 ** zoom;
  const columns = Math.min(southEast.x, side - 1) - Math.max(northWest.x, 0) + 1;
  const rows = Math.min(southEast.y, side - 1) - Math.max(northWest.y, 0) + 1;
  return Math.max(columns, 1) * Math.max(rows, 1);
}

/** The tiles a view of `size` pixels needs at `zoom`: a partial tile at each edge, no more than the world has. */
function tilesOfView(size: L.Point, zoom: number): number {
  const side = 2 ** zoom;
  return Math.min(Math.ceil(size.x / TILE_SIZE) + 1, side) * Math.min(Math.ceil(size.y / TILE_SIZE) + 1, side);
}

/**
 * The lowest zoom at which a view of `viewSize` pixels shows the pack: below its own lowest zoom
 * the layer draws that zoom's tiles scaled down, as long as that costs at most four times the
 * tiles the view needs at its own zoom (one zoom step, or more for a pack smaller than the view).
 */
export function lowestDrawnZoom(pack: Pack, viewSize: L.Point): number {
  const packTiles = tilesOver(packBounds(pack), pack.minZoom);
  let zoom = pack.minZoom;
  while (zoom > 0) {
    const viewTiles = tilesOfView(viewSize, zoom - 1);
    const cost = Math.min(packTiles, viewTiles * 4 ** (pack.minZoom - zoom + 1));
    if (cost > SCALED_DOWN_COST * viewTiles) break;
    zoom -= 1;
  }
  return zoom;
}

/** The whole zooms at which a view of `viewSize` pixels draws the pack, from its scaled-down lowest to three steps past its highest. */
export function packZoomRange(pack: Pack, viewSize: L.Point): { readonly min: number; readonly max: number } {
  return { min: lowestDrawnZoom(pack, viewSize), max: pack.maxZoom + OVERZOOM_STEPS };
}

/**
 * Shows the whole of the pack's area, `margin` pixels from each edge, at a zoom the pack is drawn
 * at: a pack too large for the view at its lowest drawn zoom is centred there, one too small to
 * fill it at its deepest zoom is centred there.
 */
export function showPackArea(map: L.Map, pack: Pack, margin: L.Point): void {
  const bounds = packBounds(pack);
  const { min, max } = packZoomRange(pack, map.getSize());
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
      tileSize: TILE_SIZE,
      // Below its lowest zoom the layer scales that zoom's tiles down, as far as `onAdd` finds it cheap enough.
      minNativeZoom: pack.minZoom,
      minZoom: pack.minZoom,
      // Past its highest zoom the layer enlarges its deepest tiles rather than leaving the chart out.
      maxNativeZoom: pack.maxZoom,
      maxZoom: pack.maxZoom + OVERZOOM_STEPS,
      noWrap: true,
      bounds: packBounds(pack),
    });
    this.pack = pack;
    this.reportError = reportError;
    this.reportUnreadable = reportUnreadable;
    const letGo = (event: L.TileEvent) => this.gone.add(event.tile);
    this.on({ tileunload: letGo, tileabort: letGo });
  }

  override onAdd(map: L.Map): this {
    this.fitToView(map);
    map.on('resize', this.onResize, this);
    return super.onAdd(map);
  }

  /** The whole zooms the layer draws at in the map's present size. */
  drawnZooms(map: L.Map): { readonly min: number; readonly max: number } {
    return packZoomRange(this.pack, map.getSize());
  }

  private onResize(): void {
    if (this._map !== undefined && this._map !== null) this.fitToView(this._map);
  }

  // Leaflet asks for tiles at the rounded zoom but removes them by the exact one; a lowest zoom half
  // a step down makes both agree, so that no tile is loaded only to be removed again.
  private fitToView(map: L.Map): void {
    this.options.minZoom = this.drawnZooms(map).min - 0.5;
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
    map.off('resize', this.onResize, this);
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
