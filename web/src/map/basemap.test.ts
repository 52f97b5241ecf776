import { describe, expect, it } from 'vitest';
import basemapMeta from '../../../data/basemap.meta.json';
import { BASEMAP_LEVELS, basemapLevelFor, loadBasemapLevel } from './basemap';

describe('basemap levels', () => {
  it('has a level for each band the data was built for, and the full layer above them', async () => {
    expect(BASEMAP_LEVELS.map((level) => level.maxZoom)).toEqual([...basemapMeta.levels.map((level) => level.maxZoom), Infinity]);
    for (const [index, level] of BASEMAP_LEVELS.entries()) {
      const basemap = await loadBasemapLevel(level);
      const points = basemap.features.flatMap((feature) => feature.geometry.coordinates.flat(2)).length;
      expect(points).toBe(index < basemapMeta.levels.length ? basemapMeta.levels[index]?.pointCount : basemapMeta.pointCount);
    }
  });

  it.each([
    [3, 4],
    [4, 4],
    [4.5, 5.5],
    [5.5, 5.5],
    [6, 7],
    [7, 7],
    [7.5, Infinity],
    [22, Infinity],
  ])('draws zoom %s from the level up to zoom %s', (zoom, maxZoom) => {
    expect(basemapLevelFor(zoom).maxZoom).toBe(maxZoom);
  });
});
