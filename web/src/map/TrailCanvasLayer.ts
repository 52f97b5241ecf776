// The followed boat's trail on a canvas of its own. A new fix adds one stroke, from the last point
// drawn to the new one, to what is on the canvas; the whole trail is drawn again only when the view
// moves or zooms, or once the points that aged out of the trail reach a small share of it. So a
// fix costs the same with an hour behind the boat as with a minute. A gap of over a minute between
// two fixes is a break in the line, not a leg.

import type L from 'leaflet';
import type { BoatTrail } from '../position/boatTrail';
import { PaddedCanvasLayer, type CanvasFrame } from './PaddedCanvasLayer';
import { projectX, projectY } from './webMercator';

const TRAIL_COLOR = '#d9480f';
const TRAIL_WIDTH = 3;
/**
 * Points that aged out stay drawn until they make up this share of the trail: the end of an hour's
 * trail may show up to ten seconds too much, and is then drawn again.
 */
const AGED_SHARE = 1 / 360;
/** Pixels a point must lie from the last one traced to be traced. */
const MIN_STEP = 1;

/** The trail's points from `first` up to (not including) `end`, by sequence number. */
export interface DrawnSpan {
  readonly first: number;
  readonly end: number;
}

export type TrailDrawingStep = 'none' | 'extend' | 'redraw';

/** What brings a drawing of `drawn` up to the trail's kept points. */
export function trailDrawingStep(drawn: DrawnSpan, trail: Pick<BoatTrail, 'firstSequence' | 'endSequence' | 'length'>): TrailDrawingStep {
  const agedOut = trail.firstSequence - drawn.first;
  if (agedOut > 0 && (trail.length === 0 || agedOut > Math.floor(trail.length * AGED_SHARE))) return 'redraw';
  return trail.endSequence > drawn.end ? 'extend' : 'none';
}

export class TrailCanvasLayer extends PaddedCanvasLayer {
  private drawn: DrawnSpan;
  // Each kept point in zoom-0 pixels, by its place in the trail's ring, projected once.
  private readonly xs: Float64Array;
  private readonly ys: Float64Array;
  private projectedEnd: number;

  constructor(
    private readonly trail: BoatTrail,
    options: L.LayerOptions,
  ) {
    super(options);
    this.drawn = { first: trail.firstSequence, end: trail.firstSequence };
    this.xs = new Float64Array(trail.capacity);
    this.ys = new Float64Array(trail.capacity);
    this.projectedEnd = trail.firstSequence;
  }

  /** Brings the canvas up to the trail's points. */
  sync(): void {
    const step = trailDrawingStep(this.drawn, this.trail);
    const canvas = this.drawnCanvas();
    if (step === 'none' || canvas === null) return;
    if (step === 'redraw') {
      this.redraw();
      return;
    }
    // The new stroke starts at the last point drawn, so the line has no gaps. Fixes that lie within
    // a pixel of that point add nothing to the picture yet: they are drawn with the first that
    // does not.
    const from = Math.max(this.drawn.end - 1, this.trail.firstSequence);
    this.project();
    const [fromX, fromY] = this.canvasPoint(from, canvas.frame);
    const [toX, toY] = this.canvasPoint(this.trail.endSequence - 1, canvas.frame);
    if (Math.abs(toX - fromX) < MIN_STEP && Math.abs(toY - fromY) < MIN_STEP) return;
    this.stroke(canvas.context, canvas.frame, from);
    this.drawn = { first: this.drawn.first, end: this.trail.endSequence };
  }

  protected override draw(context: CanvasRenderingContext2D, frame: CanvasFrame): void {
    this.stroke(context, frame, this.trail.firstSequence);
    this.drawn = { first: this.trail.firstSequence, end: this.trail.endSequence };
  }

  private stroke(context: CanvasRenderingContext2D, frame: CanvasFrame, from: number): void {
    const trail = this.trail;
    if (from >= trail.endSequence) return;
    context.strokeStyle = TRAIL_COLOR;
    context.lineWidth = TRAIL_WIDTH;
    context.lineCap = 'round';
    context.lineJoin = 'round';
    this.project();
    context.beginPath();
    // Fixes come far closer together than a pixel at most zooms: a point nearer than that to the
    // last one traced adds nothing to the picture. A piece wholly beyond one edge of the canvas is
    // not traced either.
    let lastX = Number.NaN;
    let lastY = Number.NaN;
    let lastSides = 0;
    let penDown = false;
    for (let sequence = from; sequence < trail.endSequence; sequence += 1) {
      const slot = sequence % trail.capacity;
      const x = (this.xs[slot] as number) * frame.scale - frame.origin.x;
      const y = (this.ys[slot] as number) * frame.scale - frame.origin.y;
      const breaks = trail.breaksBefore(sequence);
      if (!breaks && sequence !== trail.endSequence - 1 && Math.abs(x - lastX) < MIN_STEP && Math.abs(y - lastY) < MIN_STEP) continue;
      const sides = sidesBeyond(x, y, frame.width, frame.height);
      if (Number.isNaN(lastX) || breaks) {
        // A lone point, or the first after a gap, shows as a dot of the line's width.
        context.moveTo(x, y);
        context.lineTo(x, y);
        penDown = true;
      } else if ((sides & lastSides) !== 0) {
        penDown = false;
      } else {
        if (!penDown) context.moveTo(lastX, lastY);
        context.lineTo(x, y);
        penDown = true;
      }
      lastX = x;
      lastY = y;
      lastSides = sides;
    }
    context.stroke();
  }

  /** A projected point's place on the canvas. */
  private canvasPoint(sequence: number, { scale, origin }: CanvasFrame): [number, number] {
    const slot = sequence % this.trail.capacity;
    return [(this.xs[slot] as number) * scale - origin.x, (this.ys[slot] as number) * scale - origin.y];
  }

  private project(): void {
    const trail = this.trail;
    for (let sequence = Math.max(this.projectedEnd, trail.firstSequence); sequence < trail.endSequence; sequence += 1) {
      const { lat, lng } = trail.at(sequence);
      const slot = sequence % trail.capacity;
      this.xs[slot] = projectX(lng);
      this.ys[slot] = projectY(lat);
    }
    this.projectedEnd = trail.endSequence;
  }
}

/** Which edges of the canvas, with the line's width around it, the point lies beyond: one bit each. */
function sidesBeyond(x: number, y: number, width: number, height: number): number {
  return (x < -TRAIL_WIDTH ? 1 : 0) | (x > width + TRAIL_WIDTH ? 2 : 0) | (y < -TRAIL_WIDTH ? 4 : 0) | (y > height + TRAIL_WIDTH ? 8 : 0);
}
