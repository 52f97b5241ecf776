import { describe, expect, it } from 'vitest';
import { HARBOR_DATASET } from './harborDataset';

// The page trusts its own copy, so the copy itself is checked here against the format.
describe('the carried harbor dataset', () => {
  it('holds places in id text order with every field, and says what it covers', () => {
    const { places, coverageNote } = HARBOR_DATASET;
    expect(places.length).toBeGreaterThan(0);
    expect(coverageNote.trim()).not.toBe('');
    const ids = places.map((place) => place.id);
    expect(ids).toEqual([...ids].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0)));
    expect(new Set(ids).size).toBe(ids.length);
    for (const place of places) {
      expect(Object.keys(place)).toEqual([
        'id', 'name', 'lat', 'lng', 'kind', 'access', 'accessNote', 'municipality', 'services', 'website', 'source',
        'sourceUrl', 'sourceUpdatedAt',
      ]);
      expect(Math.abs(place.lat)).toBeLessThanOrEqual(90);
      expect(Math.abs(place.lng)).toBeLessThanOrEqual(180);
      for (const service of place.services) {
        if (service.scope === 'nearby') expect(service.distanceM).toBeGreaterThanOrEqual(0);
        else expect(service.distanceM).toBeNull();
      }
    }
  });
});
