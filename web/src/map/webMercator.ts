// Points in the map's pixel plane at zoom 0, where Leaflet's default CRS places them: a multiplication
// turns them into pixels at any zoom, so layers that draw many points project each point once.

// Leaflet's EPSG:3857: spherical Mercator on the WGS 84 radius, cut at the latitude that makes the
// world square, then scaled so that the world is 256 px wide at zoom 0.
const EARTH_RADIUS = 6378137;
const MAX_LATITUDE = 85.0511287798;
const DEGREE = Math.PI / 180;
const WORLD_AT_ZOOM_0 = 256;

export function projectX(lng: number): number {
  return WORLD_AT_ZOOM_0 * (0.5 + (lng * DEGREE) / (2 * Math.PI));
}

export function projectY(lat: number): number {
  const sin = Math.sin(Math.max(Math.min(MAX_LATITUDE, lat), -MAX_LATITUDE) * DEGREE);
  const mercator = (EARTH_RADIUS * Math.log((1 + sin) / (1 - sin))) / 2;
  return WORLD_AT_ZOOM_0 * (0.5 - mercator / (2 * Math.PI * EARTH_RADIUS));
}
