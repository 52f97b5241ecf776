// The overview basemap the page carries (land of the Nordic countries in detail, the world in
// outline) and its metadata record. Every user of the basemap imports it from here.
//
// The map draws a simplified level of the basemap for its zoom (data/build_basemap.py builds them,
// each within a pixel of the full layer at its highest zoom). The level of the start view is part
// of the page's script; the others, and the full layer for the zooms above them, are loaded the
// first time a zoom needs them.

import type { FeatureCollection, MultiPolygon } from 'geojson';
import startLevel from '../../../data/basemap-zoom5.5.json';
import basemapMeta from '../../../data/basemap.meta.json';

export type Basemap = FeatureCollection<MultiPolygon, { layer: string }>;

export interface BasemapMeta {
  readonly name: string;
  /** Shown in the map's attribution bar. */
  readonly attribution: string;
  /** Shown in the about dialog. */
  readonly scale: string;
}

export const BASEMAP_META: BasemapMeta = basemapMeta;

export interface BasemapLevel {
  /** The highest zoom the level is drawn at. */
  readonly maxZoom: number;
  readonly load: () => Promise<Basemap>;
}

const FULL_LAYER: BasemapLevel = {
  maxZoom: Infinity,
  load: async () => (await import('../../../data/basemap.json')).default as Basemap,
};

const START_LEVEL: BasemapLevel = { maxZoom: 5.5, load: () => Promise.resolve(startLevel as Basemap) };

/** The levels by zoom band, the full layer last for every zoom above the others. */
export const BASEMAP_LEVELS: readonly BasemapLevel[] = [
  { maxZoom: 4, load: async () => (await import('../../../data/basemap-zoom4.json')).default as Basemap },
  START_LEVEL,
  { maxZoom: 7, load: async () => (await import('../../../data/basemap-zoom7.json')).default as Basemap },
  FULL_LAYER,
];

/** The level drawn at the zoom. */
export function basemapLevelFor(zoom: number): BasemapLevel {
  return BASEMAP_LEVELS.find((level) => zoom <= level.maxZoom) ?? FULL_LAYER;
}

const loads = new Map<BasemapLevel, Promise<Basemap>>();
const loaded = new Map<BasemapLevel, Basemap>([[START_LEVEL, startLevel as Basemap]]);

/** The level's land if it is at hand already, as the start level always is. */
export function loadedBasemapLevel(level: BasemapLevel): Basemap | undefined {
  return loaded.get(level);
}

/** The level's land, loaded once. */
export function loadBasemapLevel(level: BasemapLevel): Promise<Basemap> {
  let load = loads.get(level);
  if (load === undefined) {
    load = level.load().then((basemap) => {
      loaded.set(level, basemap);
      return basemap;
    });
    loads.set(level, load);
  }
  return load;
}
