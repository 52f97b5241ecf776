// The basemap's land as a Leaflet layer of its own: one canvas the size of the view (with a margin
// for small moves), drawn from the projected land whenever a move or zoom ends, and scaled with the
// map while a zoom animates, as Leaflet's own vector renderer does. It builds no layer objects per
// polygon, and skips polygons off the view, so the first drawing and every redraw after a move cost
// little more than the strokes themselves.

import L from 'leaflet';
import { clipRing } from './clipRing';
import type { LandPolygon } from './projectedLand';

const LAND_COLOR = '#e4e8d7';

// How far the canvas reaches past each side of the view, relative to its size.
const PADDING = 0.1;
// Paths are cut to the canvas when a polygon reaches farther off it than this, in pixels.
const UNCLIPPED_REACH = 100_000;

/** Leaflet's internal for where a point lands at the end of a zoom animation. */
interface AnimatingMap {
  _getNewPixelOrigin(center: L.LatLng, zoom: number): L.Point;
}

export class LandCanvasLayer extends L.Layer {
  private readonly land: readonly LandPolygon[];
  private canvas: HTMLCanvasElement | null = null;
  // The zoom the canvas was last drawn at, and its corner there in whole-world pixels.
  private drawnZoom = 0;
  private drawnOrigin = L.point(0, 0);

  constructor(land: readonly LandPolygon[], options: L.LayerOptions) {
    super();
    L.Util.setOptions(this, options);
    this.land = land;
  }

  override onAdd(map: L.Map): this {
    const canvas = L.DomUtil.create('canvas', 'leaflet-zoom-animated');
    this.canvas = canvas;
    this.getPane()?.appendChild(canvas);
    this.redraw(map);
    return this;
  }

  override onRemove(): this {
    this.canvas?.remove();
    this.canvas = null;
    return this;
  }

  override getEvents(): Record<string, L.LeafletEventHandlerFn> {
    return {
      viewreset: () => this.redraw(this._map),
      moveend: () => this.redraw(this._map),
      zoom: () => this.scaleTo(this._map.getCenter(), this._map.getZoom()),
      zoomanim: (event) => {
        const { center, zoom } = event as L.ZoomAnimEvent;
        this.scaleTo(center, zoom);
      },
    };
  }

  private redraw(map: L.Map): void {
    const canvas = this.canvas;
    const context = canvas?.getContext('2d');
    if (canvas === null || context === null || context === undefined) return;
    const size = map.getSize();
    const topLeft = map.containerPointToLayerPoint(size.multiplyBy(-PADDING)).round();
    const width = Math.round(size.x * (1 + 2 * PADDING));
    const height = Math.round(size.y * (1 + 2 * PADDING));
    const ratio = Math.max(1, window.devicePixelRatio || 1);
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    L.DomUtil.setPosition(canvas, topLeft);

    // Pixels at this zoom are zoom-0 pixels times the scale; the canvas starts at `origin`.
    const zoom = map.getZoom();
    const scale = map.getZoomScale(zoom, 0);
    const origin = topLeft.add(map.getPixelOrigin());
    this.drawnZoom = zoom;
    this.drawnOrigin = origin;
    const view = {
      minX: origin.x / scale,
      minY: origin.y / scale,
      maxX: (origin.x + width) / scale,
      maxY: (origin.y + height) / scale,
    };
    const reach = UNCLIPPED_REACH / scale;
    const canvasBox = { minX: -1, minY: -1, maxX: width + 1, maxY: height + 1 };
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.fillStyle = LAND_COLOR;
    for (const polygon of this.land) {
      if (polygon.maxX < view.minX || polygon.minX > view.maxX || polygon.maxY < view.minY || polygon.minY > view.maxY) {
        continue;
      }
      const clipped =
        polygon.minX < view.minX - reach || polygon.maxX > view.maxX + reach || polygon.minY < view.minY - reach || polygon.maxY > view.maxY + reach;
      context.beginPath();
      for (const ring of polygon.rings) {
        const points = new Float64Array(ring.length);
        for (let index = 0; index < ring.length; index += 2) {
          points[index] = (ring[index] as number) * scale - origin.x;
          points[index + 1] = (ring[index + 1] as number) * scale - origin.y;
        }
        traceRing(context, clipped ? clipRing(points, canvasBox) : points);
      }
      context.fill('evenodd');
    }
  }

  // Where the drawn canvas goes, and how large, while the map animates toward `center` at `zoom`:
  // its corner, in whole-world pixels at the drawn zoom, scaled to the new zoom and placed against
  // the pixel origin the map will have there.
  private scaleTo(center: L.LatLng, zoom: number): void {
    if (this.canvas === null) return;
    const map = this._map;
    const scale = map.getZoomScale(zoom, this.drawnZoom);
    const offset = this.drawnOrigin.multiplyBy(scale).subtract((map as unknown as AnimatingMap)._getNewPixelOrigin(center, zoom));
    L.DomUtil.setTransform(this.canvas, offset, scale);
  }
}

function traceRing(context: CanvasRenderingContext2D, points: ArrayLike<number>): void {
  if (points.length < 6) return;
  context.moveTo(points[0] as number, points[1] as number);
  for (let index = 2; index < points.length; index += 2) {
    context.lineTo(points[index] as number, points[index + 1] as number);
  }
  context.closePath();
}
