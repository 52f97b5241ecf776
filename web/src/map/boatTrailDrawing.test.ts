import L from 'leaflet';
import { describe, expect, it } from 'vitest';
import { BoatTrail } from '../position/boatTrail';
import { BoatTrailDrawing } from './boatTrailDrawing';

function drawnLines(group: L.LayerGroup): L.LatLng[][] {
  return group.getLayers().map((layer) => (layer as L.Polyline).getLatLngs() as L.LatLng[]);
}

describe('trail drawing', () => {
  it('draws the trail in joined pieces, adding only the new points', () => {
    const group = L.layerGroup();
    const drawing = new BoatTrailDrawing(group);
    const trail = new BoatTrail();
    for (let i = 0; i < 650; i += 1) {
      trail.add(59 + i / 1e4, 10, i * 1000);
      if (i % 100 === 0) drawing.sync(trail);
    }
    drawing.sync(trail);
    const lines = drawnLines(group);
    expect(lines.map((line) => line.length)).toEqual([300, 300, 52]);
    expect(lines[1]![0]!.lat).toBeCloseTo(lines[0]![299]!.lat);
    expect(lines.flat().length).toBe(650 + 2);
  });

  it('drops what aged out of the trail and starts afresh after it was cleared', () => {
    const group = L.layerGroup();
    const drawing = new BoatTrailDrawing(group);
    const trail = new BoatTrail(1000, 400_000);
    const addUpTo = (end: number) => {
      for (let i = trail.endSequence; i < end; i += 1) {
        trail.add(59 + i / 1e4, 10, i * 1000);
        drawing.sync(trail);
      }
    };
    addUpTo(620);
    expect(trail.firstSequence).toBe(219);
    // The first piece has been cut down to the kept points.
    expect(drawnLines(group)[0]![0]!.lat).toBeCloseTo(trail.at(trail.firstSequence).lat);
    addUpTo(900);
    expect(trail.firstSequence).toBe(499);
    // The first piece (points 0–299) aged out as a whole.
    expect(drawnLines(group).flat().length).toBeLessThanOrEqual(trail.length + 2 + 30);
    expect(drawnLines(group)[0]![0]!.lat).toBeGreaterThanOrEqual(trail.at(trail.firstSequence).lat - 30 / 1e4);

    trail.clear();
    drawing.sync(trail);
    expect(group.getLayers()).toHaveLength(0);
    trail.add(60, 10, 800_000);
    drawing.sync(trail);
    expect(drawnLines(group)).toEqual([[L.latLng(60, 10)]]);
  });
});
