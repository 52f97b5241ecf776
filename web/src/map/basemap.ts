// The overview basemap the page carries (land of the Nordic countries in detail, the world in
// outline) and its metadata record. Every user of the basemap imports it from here.

import type { FeatureCollection, MultiPolygon } from 'geojson';
import basemap from '../../../data/basemap.json';
import basemapMeta from '../../../data/basemap.meta.json';

export interface BasemapMeta {
  readonly name: string;
  /** Shown in the map's attribution bar. */
  readonly attribution: string;
  /** Shown in the about dialog. */
  readonly scale: string;
}

export const BASEMAP = basemap as FeatureCollection<MultiPolygon, { layer: string }>;
export const BASEMAP_META: BasemapMeta = basemapMeta;
