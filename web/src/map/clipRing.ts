// Cuts a closed ring to a rectangle (Sutherland–Hodgman), for land drawn at zooms where its far
// points lie millions of pixels off the canvas: the graphics library's fixed-point paths overflow
// long before that, and the part outside the rectangle is never seen.

export interface Rectangle {
  readonly minX: number;
  readonly minY: number;
  readonly maxX: number;
  readonly maxY: number;
}

type Edge = (x: number, y: number) => number;

/** The ring's x, y pairs inside the rectangle, closed along its sides; empty when nothing is inside. */
export function clipRing(ring: ArrayLike<number>, box: Rectangle): number[] {
  // Each edge is a signed distance, inside when ≥ 0, and the crossing is found where it is 0.
  const edges: Edge[] = [(x) => x - box.minX, (x) => box.maxX - x, (_, y) => y - box.minY, (_, y) => box.maxY - y];
  let points: ArrayLike<number> = ring;
  for (const edge of edges) {
    const kept: number[] = [];
    const count = points.length / 2;
    if (count === 0) break;
    let previousX = points[(count - 1) * 2] as number;
    let previousY = points[(count - 1) * 2 + 1] as number;
    let previousSide = edge(previousX, previousY);
    for (let index = 0; index < count; index += 1) {
      const x = points[index * 2] as number;
      const y = points[index * 2 + 1] as number;
      const side = edge(x, y);
      if (side >= 0 !== previousSide >= 0) {
        const t = previousSide / (previousSide - side);
        kept.push(previousX + (x - previousX) * t, previousY + (y - previousY) * t);
      }
      if (side >= 0) kept.push(x, y);
      previousX = x;
      previousY = y;
      previousSide = side;
    }
    points = kept;
  }
  return Array.from(points);
}
