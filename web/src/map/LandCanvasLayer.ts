// The basemap's land on a canvas of its own, drawn from the projected land: no layer objects per
// polygon, and polygons off the view skipped, so the first drawing and every redraw after a move
// cost little more than the strokes themselves.

import type L from 'leaflet';
import { clipRing } from './clipRing';
import { PaddedCanvasLayer, type CanvasFrame } from './PaddedCanvasLayer';
import type { LandPolygon } from './projectedLand';

const LAND_COLOR = '#e4e8d7';

// Paths are cut to the canvas when a polygon reaches farther off it than this, in pixels.
const UNCLIPPED_REACH = 100_000;

export class LandCanvasLayer extends PaddedCanvasLayer {
  private readonly land: readonly LandPolygon[];

  constructor(land: readonly LandPolygon[], options: L.LayerOptions) {
    super(options);
    this.land = land;
  }

  protected override draw(context: CanvasRenderingContext2D, { width, height, scale, origin }: CanvasFrame): void {
    const view = {
      minX: origin.x / scale,
      minY: origin.y / scale,
      maxX: (origin.x + width) / scale,
      maxY: (origin.y + height) / scale,
    };
    const reach = UNCLIPPED_REACH / scale;
    const canvasBox = { minX: -1, minY: -1, maxX: width + 1, maxY: height + 1 };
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
}

function traceRing(context: CanvasRenderingContext2D, points: ArrayLike<number>): void {
  if (points.length < 6) return;
  context.moveTo(points[0] as number, points[1] as number);
  for (let index = 2; index < points.length; index += 2) {
    context.lineTo(points[index] as number, points[index + 1] as number);
  }
  context.closePath();
}
