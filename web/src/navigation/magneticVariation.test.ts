import { describe, expect, it } from 'vitest';
import { formatVariation, magneticCourse, magneticVariation } from './magneticVariation';

/** A decimal year, as the model's test values give dates, as a time in UTC. */
function decimalYear(year: number): Date {
  const whole = Math.floor(year);
  const start = Date.UTC(whole, 0, 1);
  return new Date(start + (Date.UTC(whole + 1, 0, 1) - start) * (year - whole));
}

describe('magnetic variation from the World Magnetic Model 2025', () => {
  // The model's published test values (WMM2025 report): decimal year, height in km, latitude,
  // longitude, declination in degrees to two decimals.
  it.each([
    [2025.0, 28, 89, -121, -99.77],
    [2025.0, 48, 80, -96, -29.91],
    [2025.0, 54, 82, 87, 54.89],
    [2025.0, 65, 43, 93, 0.5],
    [2025.0, 51, -33, 109, -5.49],
    [2025.0, 39, -59, -8, -15.75],
    [2025.0, 66, 14, 143, -0.19],
    [2025.5, 6, -36, -137, 20.28],
    [2025.5, 8, -66, 17, -33.14],
    [2025.5, 44, 33, -118, 11.1],
  ])('%f, %i km, %f°, %f°: %f°', (year, heightKm, lat, lng, declination) => {
    expect(magneticVariation({ lat, lng }, decimalYear(year), heightKm)).toBeCloseTo(declination, 1);
  });

  it('gives an easterly variation in the Oslofjord in 2026 that grows by the year', () => {
    const variation2026 = magneticVariation({ lat: 59.9, lng: 10.7 }, new Date(Date.UTC(2026, 6, 1)));
    const variation2028 = magneticVariation({ lat: 59.9, lng: 10.7 }, new Date(Date.UTC(2028, 6, 1)));
    expect(variation2026).toBeGreaterThan(3);
    expect(variation2026).toBeLessThan(7);
    expect(variation2028).toBeGreaterThan(variation2026);
  });
});

describe('magnetic course', () => {
  it.each([
    [90, 4.2, 85.8],
    [2, 4.2, 357.8],
    [358, -3.5, 1.5],
    [180, 0, 180],
  ])('true %f° with variation %f° is magnetic %f°', (trueCourse, variation, magnetic) => {
    expect(magneticCourse(trueCourse, variation)).toBeCloseTo(magnetic, 6);
  });

  it('has none for a leg without a course', () => {
    expect(magneticCourse(null, 4)).toBeNull();
  });

  it.each([
    [4.23, '4,2° Ø'],
    [-1.25, '1,3° V'],
    [0.04, '0,0°'],
    [-0.04, '0,0°'],
  ])('writes %f as %s', (variation, text) => {
    expect(formatVariation(variation)).toBe(text);
  });
});
