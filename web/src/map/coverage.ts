// Whether the selected pack covers what the map shows: none when it does, else why not.

import type L from 'leaflet';
import type { Pack } from '../packs/pack';
import { packBounds, packZoomRange } from './chartPackLayer';

export type Coverage = null | 'outside' | 'zoom' | 'empty';

function overlaps(a: DOMRect, b: DOMRect): boolean {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

export function coverageOf(map: L.Map, pack: Pack, layer: L.GridLayer): Coverage {
  if (!map.getBounds().intersects(packBounds(pack))) return 'outside';
  const zoom = map.getZoom();
  const drawn = packZoomRange(pack);
  if (zoom < drawn.min || zoom > drawn.max) return 'zoom';
  if (layer.isLoading()) return null;
  const container = map.getContainer();
  const area = container.getBoundingClientRect();
  for (const image of container.querySelectorAll<HTMLImageElement>('img[data-local-raster="true"]')) {
    if (image.complete && image.naturalWidth > 0 && overlaps(image.getBoundingClientRect(), area)) return null;
  }
  return 'empty';
}
