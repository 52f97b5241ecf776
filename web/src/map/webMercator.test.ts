import L from 'leaflet';
import { describe, expect, it } from 'vitest';
import { projectX, projectY } from './webMercator';

describe('web mercator at zoom 0', () => {
  it.each([
    [0, 0],
    [59.91, 10.75],
    [-33.9, 151.2],
    [78.5, 18],
    [89.9, -179.9],
    [-89.9, 179.9],
  ])('places %f, %f where Leaflet projects it at zoom 0', (lat, lng) => {
    const leaflet = L.CRS.EPSG3857.latLngToPoint(L.latLng(lat, lng), 0);
    expect(projectX(lng)).toBeCloseTo(leaflet.x, 9);
    expect(projectY(lat)).toBeCloseTo(leaflet.y, 9);
  });
});
