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

  it('draws the same lines whether it follows every fix or catches up on many at once', () => {
    const fixes = (trail: BoatTrail, from: number, to: number, drawing?: BoatTrailDrawing) => {
      for (let i = from; i < to; i += 1) {
        trail.add(59 + i / 1e4, 10 + i / 2e4, i * 1000);
        drawing?.sync(trail);
      }
    };
    const everyFix = { group: L.layerGroup(), trail: new BoatTrail(1000, 400_000) };
    const caughtUp = { group: L.layerGroup(), trail: new BoatTrail(1000, 400_000) };
    const followed = new BoatTrailDrawing(everyFix.group);
    const late = new BoatTrailDrawing(caughtUp.group);
    // Catching up from nothing, in the middle of a piece and after points aged out.
    for (const end of [437, 450, 1312, 1313, 1900]) {
      fixes(everyFix.trail, everyFix.trail.endSequence, end, followed);
      fixes(caughtUp.trail, caughtUp.trail.endSequence, end);
      late.sync(caughtUp.trail);
      // The picture: the way drawn from the oldest kept point on, whatever the pieces' joints.
      const picture = (group: L.LayerGroup) =>
        drawnLines(group)
          .flat()
          .filter((point, index, points) => point.lat >= 59 + caughtUp.trail.firstSequence / 1e4 - 1e-9 && !point.equals(points[index - 1] ?? L.latLng(0, 0), 0));
      expect(picture(caughtUp.group)).toEqual(picture(everyFix.group));
      expect(picture(caughtUp.group)).toHaveLength(caughtUp.trail.length);
      expect(drawnLines(caughtUp.group).at(-1)!.at(-1)).toEqual(L.latLng(caughtUp.trail.at(end - 1)));
    }
  });
});
