// The GPX 1.1 documents the workspace writes: a route as `<rte>` with its name and its points'
// names, which plotters and planners take as a route to follow, and marks as `<wpt>` with name,
// note and symbol. Reading either back gives the same names and the same numbers.

import type { Mark, RoutePoint } from '../library/libraryDocument';

export const GPX_NAMESPACE = 'http://www.topografix.com/GPX/1/1';

/**
 * The shortest decimal text that reads back as the same double. JavaScript's own number text is
 * exactly that, with an exponent only below 1e-6 (coordinates never reach 1e21), and "0" for -0.
 */
export function formatGpxNumber(value: number): string {
  if (!Number.isFinite(value)) throw new RangeError('GPX coordinates must be finite');
  return String(value);
}

const REMOVED_FROM_NAMES = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g;
const ESCAPES: Readonly<Record<string, string>> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&apos;',
};

/** Removes characters XML cannot hold, then escapes markup; tabs and line breaks stay. */
export function escapeGpxName(name: string): string {
  return name.replace(REMOVED_FROM_NAMES, '').replace(/[&<>"']/g, (character) => ESCAPES[character]!);
}

const HEAD = ['<?xml version="1.0" encoding="UTF-8"?>', `<gpx version="1.1" creator="Skarvel" xmlns="${GPX_NAMESPACE}">`];

const document = (lines: readonly string[]) => `${[...HEAD, ...lines, '</gpx>'].join('\n')}\n`;

const position = (point: { readonly lat: number; readonly lng: number }) =>
  `lat="${formatGpxNumber(point.lat)}" lon="${formatGpxNumber(point.lng)}"`;

/** One route: its name, then one `<rtept>` per point, with the point's name when it has one. */
export function writeGpx(name: string, points: readonly RoutePoint[]): string {
  return document([
    '  <rte>',
    `    <name>${escapeGpxName(name)}</name>`,
    ...points.map((point) =>
      point.name === undefined
        ? `    <rtept ${position(point)} />`
        : `    <rtept ${position(point)}><name>${escapeGpxName(point.name)}</name></rtept>`,
    ),
    '  </rte>',
  ]);
}

/** Marks as waypoints, in GPX's order of fields: name, description (the note), symbol. */
export function writeMarksGpx(marks: readonly Mark[]): string {
  return document(
    marks.flatMap((mark) => [
      `  <wpt ${position(mark)}>`,
      `    <name>${escapeGpxName(mark.name)}</name>`,
      ...(mark.note === undefined ? [] : [`    <desc>${escapeGpxName(mark.note)}</desc>`]),
      `    <sym>${mark.symbol}</sym>`,
      '  </wpt>',
    ]),
  );
}
