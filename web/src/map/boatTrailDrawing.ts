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
    // Points are handed to Leaflet a piece at a time: each hand-over projects the whole piece
    // again, so a trail drawn after a while (the first fix, a long gap) costs one projection per
    // piece rather than one per point.
    let sequence = Math.max(this.drawnEnd, trail.firstSequence);
    while (sequence < trail.endSequence) {
      const last = this.pieces.at(-1);
      if (last !== undefined && last.points < PIECE_POINTS) {
        const end = Math.min(trail.endSequence, sequence + PIECE_POINTS - last.points);
        if (end - sequence === 1) last.line.addLatLng(trail.at(sequence));
        else last.line.setLatLngs([...(last.line.getLatLngs() as L.LatLng[]), ...trail.slice(sequence, end)]);
        last.points += end - sequence;
        sequence = end;
        continue;
      }
      // Each piece starts where the last one ended, so the line has no gaps.
      const from = last === undefined || sequence === trail.firstSequence ? sequence : sequence - 1;
      const end = Math.min(trail.endSequence, from + PIECE_POINTS);
      const line = L.polyline(trail.slice(from, end), { ...TRAIL_STYLE, renderer: this.renderer });
      this.group.addLayer(line);
      this.pieces.push({ from, line, points: end - from });
      sequence = end;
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
