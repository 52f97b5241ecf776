import { describe, expect, it } from 'vitest';
import { clipRing } from './clipRing';
import { projectLand } from './projectedLand';
import { projectX, projectY } from './webMercator';

describe('projected land', () => {
  it('keeps every polygon of every feature with its holes and a box around all its rings', () => {
    const square = (west: number, south: number, size: number) => [
      [west, south],
      [west + size, south],
      [west + size, south + size],
      [west, south + size],
      [west, south],
    ];
    const land = projectLand({
      type: 'FeatureCollection',
      features: [
        {
          type: 'Feature',
          properties: { layer: 'land' },
          geometry: { type: 'MultiPolygon', coordinates: [[square(0, 50, 10), square(2, 52, 2)], [square(20, 60, 1)]] },
        },
        { type: 'Feature', properties: { layer: 'land' }, geometry: { type: 'MultiPolygon', coordinates: [[square(-5, -5, 2)]] } },
      ],
    });
    expect(land.map((polygon) => polygon.rings.map((ring) => ring.length))).toEqual([[10, 10], [10], [10]]);
    const [first] = land;
    expect(first?.minX).toBeCloseTo(projectX(0), 12);
    expect(first?.maxX).toBeCloseTo(projectX(10), 12);
    expect(first?.minY).toBeCloseTo(projectY(60), 12);
    expect(first?.maxY).toBeCloseTo(projectY(50), 12);
  });
});

/** Twice the signed area of a ring of x, y pairs. */
function doubleArea(points: readonly number[]): number {
  let sum = 0;
  for (let index = 0; index < points.length; index += 2) {
    const next = (index + 2) % points.length;
    sum += (points[index] as number) * (points[next + 1] as number) - (points[next] as number) * (points[index + 1] as number);
  }
  return Math.abs(sum);
}

describe('clipping a ring to a rectangle', () => {
  const box = { minX: 0, minY: 0, maxX: 100, maxY: 100 };
  it.each([
    ['inside, unchanged', [10, 10, 90, 10, 90, 90, 10, 90], 2 * 80 * 80],
    ['outside', [200, 200, 300, 200, 300, 300], 0],
    ['around the whole rectangle, becoming it', [-1e7, -1e7, 1e7, -1e7, 1e7, 1e7, -1e7, 1e7], 2 * 100 * 100],
    ['over one side, cut along it', [50, 20, 150, 20, 150, 80, 50, 80], 2 * 50 * 60],
    ['a triangle over a corner, cut to the square it covers', [50, 50, 150, 50, 50, 150], 2 * 50 * 50],
    ['a triangle whose side cuts a corner off', [-50, 100, 100, -50, 300, 300], 2 * (100 * 100 - (50 * 50) / 2)],
  ])('a ring %s', (_, ring, area) => {
    const clipped = clipRing(ring, box);
    expect(doubleArea(clipped)).toBeCloseTo(area, 6);
    const slack = 1e-9;
    for (let index = 0; index < clipped.length; index += 2) {
      expect(clipped[index]).toBeGreaterThanOrEqual(box.minX - slack);
      expect(clipped[index]).toBeLessThanOrEqual(box.maxX + slack);
      expect(clipped[index + 1]).toBeGreaterThanOrEqual(box.minY - slack);
      expect(clipped[index + 1]).toBeLessThanOrEqual(box.maxY + slack);
    }
  });
});
