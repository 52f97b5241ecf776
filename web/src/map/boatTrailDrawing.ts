import L from 'leaflet';
import type { BoatTrail } from '../position/boatTrail';

/**
 * Points per polyline. A new fix touches only the last piece, so its cost does not grow with the
 * hour's trail; the oldest piece goes as a whole once it has aged out, or is cut down now and then.
 */
const PIECE_POINTS = 300;
const TRIM_STEP = 30;
const TRAIL_STYLE: L.PolylineOptions = { color: '#d9480f', weight: 3, opacity: 1, interactive: false };

interface Piece {
  /** Sequence number of the piece's first point. */
  from: number;
  line: L.Polyline;
  points: number;
}

/** The trail on the map, kept in step with a `BoatTrail` by drawing only what changed. */
export class BoatTrailDrawing {
  private readonly pieces: Piece[] = [];
  private drawnEnd = 0;

  /**
   * A canvas of the trail's own: a new point then redraws only trail pieces, not the basemap's
   * coastline that shares the map's default canvas.
   */
  private readonly renderer = L.canvas({ padding: 0.1 });

  constructor(private readonly group: L.LayerGroup) {}

  sync(trail: BoatTrail): void {
    if (trail.endSequence < this.drawnEnd || trail.length === 0) this.clear();
    if (trail.length === 0) {
      this.drawnEnd = trail.endSequence;
      return;
    }
    this.dropAged(trail);
    for (let sequence = Math.max(this.drawnEnd, trail.firstSequence); sequence < trail.endSequence; sequence += 1) {
      const point = trail.at(sequence);
      const last = this.pieces.at(-1);
      if (last === undefined || last.points >= PIECE_POINTS) {
        // Each piece starts where the last one ended, so the line has no gaps.
        const start = last === undefined || sequence === trail.firstSequence ? [] : [trail.at(sequence - 1)];
        const line = L.polyline([...start, point], { ...TRAIL_STYLE, renderer: this.renderer });
        this.group.addLayer(line);
        this.pieces.push({ from: sequence - start.length, line, points: start.length + 1 });
      } else {
        last.line.addLatLng(point);
        last.points += 1;
      }
    }
    this.drawnEnd = trail.endSequence;
  }

  clear(): void {
    for (const piece of this.pieces) this.group.removeLayer(piece.line);
    this.pieces.length = 0;
  }

  private dropAged(trail: BoatTrail): void {
    while (this.pieces.length > 0) {
      const first = this.pieces[0]!;
      const end = first.from + first.points;
      if (end <= trail.firstSequence) {
        this.group.removeLayer(first.line);
        this.pieces.shift();
        continue;
      }
      if (trail.firstSequence - first.from >= TRIM_STEP) {
        first.line.setLatLngs(trail.slice(trail.firstSequence, end));
        first.points = end - trail.firstSequence;
        first.from = trail.firstSequence;
      }
      return;
    }
  }
}
