// The basemap's land projected once to the map's pixel plane at zoom 0 (Web Mercator, as Leaflet's
// default CRS places it), so that drawing it at any zoom is a multiplication per point rather than
// a projection and an object per point.

import type { Basemap } from './basemap';
import { projectX, projectY } from './webMercator';

/** One land polygon with its holes: rings of x, y pairs in zoom-0 pixels, and their common box. */
export interface LandPolygon {
  readonly rings: readonly Float64Array[];
  readonly minX: number;
  readonly minY: number;
  readonly maxX: number;
  readonly maxY: number;
}

/** Every polygon of the basemap's multipolygons, projected. */
export function projectLand(basemap: Basemap): LandPolygon[] {
  const polygons: LandPolygon[] = [];
  for (const feature of basemap.features) {
    for (const polygon of feature.geometry.coordinates) {
      let minX = Infinity;
      let minY = Infinity;
      let maxX = -Infinity;
      let maxY = -Infinity;
      const rings = polygon.map((ring) => {
        const projected = new Float64Array(ring.length * 2);
        ring.forEach(([lng, lat], index) => {
          const x = projectX(lng as number);
          const y = projectY(lat as number);
          projected[index * 2] = x;
          projected[index * 2 + 1] = y;
          if (x < minX) minX = x;
          if (x > maxX) maxX = x;
          if (y < minY) minY = y;
          if (y > maxY) maxY = y;
        });
        return projected;
      });
      polygons.push({ rings, minX, minY, maxX, maxY });
    }
  }
  return polygons;
}
