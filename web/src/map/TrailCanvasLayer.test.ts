import L from 'leaflet';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BoatTrail } from '../position/boatTrail';
import { TrailCanvasLayer, trailDrawingStep } from './TrailCanvasLayer';

describe('what brings the trail drawing up to date', () => {
  const trail = (first: number, end: number) => ({ firstSequence: first, endSequence: end, length: end - first });
  it.each([
    ['nothing new', { first: 0, end: 10 }, trail(0, 10), 'none'],
    ['a new fix', { first: 0, end: 10 }, trail(0, 11), 'extend'],
    ['many new fixes at once', { first: 0, end: 10 }, trail(0, 900), 'extend'],
    ['an hour full, the aged points under a 360th of it', { first: 0, end: 36_000 }, trail(100, 36_100), 'extend'],
    ['an hour full, the aged points over a 360th of it', { first: 0, end: 36_000 }, trail(101, 36_101), 'redraw'],
    ['a short trail that lost a point', { first: 0, end: 300 }, trail(1, 301), 'redraw'],
    ['the trail cleared', { first: 0, end: 10 }, trail(10, 10), 'redraw'],
    ['all drawn points aged out during a gap', { first: 0, end: 10 }, trail(10, 12), 'redraw'],
    ['nothing drawn and nothing kept', { first: 10, end: 10 }, trail(10, 10), 'none'],
  ] as const)('%s', (_case, drawn, kept, step) => {
    expect(trailDrawingStep(drawn, kept)).toBe(step);
  });
});

describe('trail canvas', () => {
  // The strokes the layer makes, each as the moves and lines of its path.
  type Command = ['M' | 'L', number, number];
  let strokes: Command[][];
  let clears: number;

  beforeEach(() => {
    strokes = [];
    clears = 0;
    let path: Command[] = [];
    const context = {
      setTransform: () => undefined,
      beginPath: () => {
        path = [];
      },
      moveTo: (x: number, y: number) => path.push(['M', x, y]),
      lineTo: (x: number, y: number) => path.push(['L', x, y]),
      stroke: () => strokes.push(path),
    };
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(context as unknown as CanvasRenderingContext2D);
    // Setting a canvas's size clears it.
    vi.spyOn(HTMLCanvasElement.prototype, 'width', 'set').mockImplementation(() => {
      clears += 1;
    });
    // A view of 200 × 100 px: the canvas, a tenth larger on each side, is 240 × 120.
    vi.spyOn(L.Map.prototype, 'getSize').mockImplementation(() => L.point(200, 100));
  });
  afterEach(() => vi.restoreAllMocks());

  function onMap(trail: BoatTrail): TrailCanvasLayer {
    const map = L.map(document.createElement('div'), { center: [59.9, 10.7], zoom: 15 });
    return new TrailCanvasLayer(trail, { pane: 'overlayPane' }).addTo(map);
  }

  it('adds one stroke from the last point drawn for each new fix', () => {
    const trail = new BoatTrail();
    for (let i = 0; i < 5; i += 1) trail.add(59.9 - i / 1e4, 10.7, i * 100);
    const layer = onMap(trail);
    expect(strokes).toHaveLength(1);
    // The whole trail, from its first point again so that a lone point shows.
    expect(strokes[0]!.map(([command]) => command).join('')).toBe('MLLLLL');

    trail.add(59.9 - 5 / 1e4, 10.7, 500);
    layer.sync();
    expect(clears).toBe(1);
    expect(strokes).toHaveLength(2);
    const [last, added] = [strokes[0]!.at(-1)!, strokes[1]!];
    expect(added).toEqual([['M', last[1], last[2]], ['L', last[1], last[2]], ['L', last[1], expect.closeTo(last[2] + 4.6, 1)]]);

    layer.sync();
    expect(strokes).toHaveLength(2);

    // A twentieth of a pixel on: nothing to draw yet; a pixel on, drawn from the last point drawn.
    trail.add(59.9 - 5.001 / 1e4, 10.7, 600);
    layer.sync();
    expect(strokes).toHaveLength(2);
    trail.add(59.9 - 6 / 1e4, 10.7, 700);
    layer.sync();
    expect(strokes).toHaveLength(3);
    const [, lastX, lastY] = added.at(-1)!;
    expect(strokes[2]![0]).toEqual(['M', lastX, lastY]);
    expect(strokes[2]!.at(-1)![2]).toBeCloseTo(lastY + 4.6, 1);
  });

  it('draws the whole trail again once enough of it aged out, and clears it when it is emptied', () => {
    const trail = new BoatTrail(1000, 10_000);
    // To and fro over 20 px.
    for (let i = 0; i < 100; i += 1) trail.add(59.9, 10.7 + (i % 10) / 1e4, i * 100);
    const layer = onMap(trail);
    // Ten seconds on, the first point is past the span.
    trail.add(59.9, 10.7, 10_001);
    layer.sync();
    expect(clears).toBe(2);
    expect(strokes.at(-1)).toHaveLength(trail.length + 1);

    trail.clear();
    layer.sync();
    expect(clears).toBe(3);
    expect(strokes).toHaveLength(2);
  });

  it('traces neither points closer than a pixel nor pieces beyond one edge, but every piece across the canvas', () => {
    const trail = new BoatTrail();
    const fixes: [number, number][] = [
      // Far north of the view, coming south into it: only the last piece before it is traced.
      [59.95, 10.7],
      [59.94, 10.7],
      [59.93, 10.7],
      [59.9, 10.7],
      // A tenth of a pixel on.
      [59.900001, 10.7],
      // Off to the west, then in one leg across the canvas to the east.
      [59.9, 10.6],
      [59.9, 10.5],
      [59.9, 10.9],
    ];
    fixes.forEach(([lat, lng], index) => trail.add(lat, lng, index * 100));
    onMap(trail);
    const project = (lat: number, lng: number) => L.CRS.EPSG3857.latLngToPoint(L.latLng(lat, lng), 15);
    const corner = project(59.9, 10.7).subtract(L.point(120, 60));
    const at = (command: 'M' | 'L', lat: number, lng: number): Command => {
      const point = project(lat, lng).subtract(corner);
      return [command, expect.closeTo(point.x, 0), expect.closeTo(point.y, 0)] as unknown as Command;
    };
    expect(strokes[0]).toEqual([
      at('M', 59.95, 10.7),
      at('L', 59.95, 10.7),
      at('M', 59.93, 10.7),
      at('L', 59.9, 10.7),
      at('L', 59.9, 10.6),
      at('M', 59.9, 10.5),
      at('L', 59.9, 10.9),
    ]);
  });

  it('breaks the line where fixes are over a minute apart, whole or added fix by fix', () => {
    const trail = new BoatTrail();
    // Southward, 4.6 px a fix; silence for 61 s, then on from further south.
    trail.add(59.9, 10.7, 0);
    trail.add(59.8999, 10.7, 1_000);
    trail.add(59.8998, 10.7, 62_000);
    trail.add(59.8997, 10.7, 63_000);
    const layer = onMap(trail);
    expect(strokes[0]!.map(([command]) => command).join('')).toBe('MLLMLL');

    trail.add(59.8996, 10.7, 124_000);
    layer.sync();
    expect(strokes[1]!.map(([command]) => command).join('')).toBe('MLML');
    trail.add(59.8995, 10.7, 184_000);
    layer.sync();
    expect(strokes[2]!.map(([command]) => command).join('')).toBe('MLL');
  });
});
