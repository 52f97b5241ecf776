// A Leaflet layer that draws itself on one canvas of its own, the size of the view with a margin
// for small moves: drawn afresh whenever a move or zoom ends, and scaled with the map while a zoom
// animates, as Leaflet's own vector renderer does. Subclasses say what to draw; they build no
// layer objects per shape.

import L from 'leaflet';

// How far the canvas reaches past each side of the view, relative to its size.
const PADDING = 0.1;

/** Where the canvas lies: its size in CSS pixels and its corner in whole-world pixels. */
export interface CanvasFrame {
  readonly width: number;
  readonly height: number;
  /** Pixels at the drawn zoom per zoom-0 pixel. */
  readonly scale: number;
  readonly origin: L.Point;
}

/** Leaflet's internal for where a point lands at the end of a zoom animation. */
interface AnimatingMap {
  _getNewPixelOrigin(center: L.LatLng, zoom: number): L.Point;
}

export abstract class PaddedCanvasLayer extends L.Layer {
  private canvas: HTMLCanvasElement | null = null;
  // The zoom the canvas was last drawn at, and where it lies there.
  private drawnZoom = 0;
  private drawnFrame: CanvasFrame | null = null;

  constructor(options: L.LayerOptions) {
    super();
    L.Util.setOptions(this, options);
  }

  /** Draws the whole layer on a cleared canvas; the context's units are CSS pixels. */
  protected abstract draw(context: CanvasRenderingContext2D, frame: CanvasFrame): void;

  override onAdd(): this {
    const canvas = L.DomUtil.create('canvas', 'leaflet-zoom-animated');
    this.canvas = canvas;
    this.getPane()?.appendChild(canvas);
    this.redraw();
    return this;
  }

  override onRemove(): this {
    this.canvas?.remove();
    this.canvas = null;
    this.drawnFrame = null;
    return this;
  }

  override getEvents(): Record<string, L.LeafletEventHandlerFn> {
    return {
      viewreset: () => this.redraw(),
      moveend: () => this.redraw(),
      zoom: () => this.scaleTo(this._map.getCenter(), this._map.getZoom()),
      zoomanim: (event) => {
        const { center, zoom } = event as L.ZoomAnimEvent;
        this.scaleTo(center, zoom);
      },
    };
  }

  /** The canvas as last drawn, to add to without drawing it all again; null while off the map. */
  protected drawnCanvas(): { context: CanvasRenderingContext2D; frame: CanvasFrame } | null {
    const context = this.canvas?.getContext('2d');
    if (this.drawnFrame === null || context === null || context === undefined) return null;
    return { context, frame: this.drawnFrame };
  }

  protected redraw(): void {
    const map = this._map;
    const canvas = this.canvas;
    const context = canvas?.getContext('2d');
    if (!map || canvas === null || context === null || context === undefined) return;
    const size = map.getSize();
    const topLeft = map.containerPointToLayerPoint(size.multiplyBy(-PADDING)).round();
    const width = Math.round(size.x * (1 + 2 * PADDING));
    const height = Math.round(size.y * (1 + 2 * PADDING));
    const ratio = Math.max(1, window.devicePixelRatio || 1);
    // Setting the size clears the canvas, even to the size it has.
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    L.DomUtil.setPosition(canvas, topLeft);

    const zoom = map.getZoom();
    this.drawnZoom = zoom;
    this.drawnFrame = { width, height, scale: map.getZoomScale(zoom, 0), origin: topLeft.add(map.getPixelOrigin()) };
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    this.draw(context, this.drawnFrame);
  }

  // Where the drawn canvas goes, and how large, while the map animates toward `center` at `zoom`:
  // its corner, in whole-world pixels at the drawn zoom, scaled to the new zoom and placed against
  // the pixel origin the map will have there.
  private scaleTo(center: L.LatLng, zoom: number): void {
    if (this.canvas === null || this.drawnFrame === null) return;
    const map = this._map;
    const scale = map.getZoomScale(zoom, this.drawnZoom);
    const offset = this.drawnFrame.origin.multiplyBy(scale).subtract((map as unknown as AnimatingMap)._getNewPixelOrigin(center, zoom));
    L.DomUtil.setTransform(this.canvas, offset, scale);
  }
}
