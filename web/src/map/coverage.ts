// Whether the selected pack covers what the map shows: none when it does, else why not.

import type L from 'leaflet';
import type { Pack } from '../packs/pack';
import { packBounds, type ChartPackLayer } from './chartPackLayer';

/** `zoomIn`: the view lies below the lowest zoom the pack is drawn at; `zoomOut`: past its deepest enlarged zoom. */
export type Coverage = null | 'outside' | 'zoomIn' | 'zoomOut' | 'empty';

function overlaps(a: DOMRect, b: DOMRect): boolean {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

export function coverageOf(map: L.Map, pack: Pack, layer: ChartPackLayer): Coverage {
  if (!map.getBounds().intersects(packBounds(pack))) return 'outside';
  // The layer draws the tiles of the rounded zoom.
  const zoom = Math.round(map.getZoom());
  const drawn = layer.drawnZooms(map);
  if (zoom < drawn.min) return 'zoomIn';
  if (zoom > drawn.max) return 'zoomOut';
  if (layer.isLoading()) return null;
  const container = map.getContainer();
  const area = container.getBoundingClientRect();
  for (const image of container.querySelectorAll<HTMLImageElement>('img[data-local-raster="true"]')) {
    if (image.complete && image.naturalWidth > 0 && overlaps(image.getBoundingClientRect(), area)) return null;
  }
  return 'empty';
}
