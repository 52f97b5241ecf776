// The GPX 1.1 document the workspace writes: one track, one segment, the points and the name.

import type { LatLng } from '../routes/routeDistance';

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

export function writeGpx(name: string, points: readonly LatLng[]): string {
  const lines = [
    '<?xml version="1.0" encoding="UTF-8"?>',
    `<gpx version="1.1" creator="Skarvel" xmlns="${GPX_NAMESPACE}">`,
    '  <trk>',
    `    <name>${escapeGpxName(name)}</name>`,
    '    <trkseg>',
    ...points.map((point) => `      <trkpt lat="${formatGpxNumber(point.lat)}" lon="${formatGpxNumber(point.lng)}" />`),
    '    </trkseg>',
    '  </trk>',
    '</gpx>',
  ];
  return `${lines.join('\n')}\n`;
}
