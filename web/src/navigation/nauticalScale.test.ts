import { describe, expect, it } from 'vitest';
import { nauticalScaleStep } from './nauticalScale';

describe('nautical scale step', () => {
  it.each([
    [1_000_000, '500 nm', 500 * 1852],
    [1852 * 10, '10 nm', 18_520],
    [1852 * 9.99, '5 nm', 9260],
    [1852 * 2.5, '2 nm', 3704],
    [1852, '1 nm', 1852],
    [1851, '5 kbl', 926],
    [400, '2 kbl', 370.4],
    [185.2, '1 kbl', 185.2],
    [185, '100 m', 100],
    [1000 / 3, '1 kbl', 185.2],
    [12, '10 m', 10],
    [1, '1 m', 1],
  ])('a bar of at most %f m shows %j', (maxMetres, label, metres) => {
    const step = nauticalScaleStep(maxMetres)!;
    expect(step.label).toBe(label);
    expect(step.metres).toBeCloseTo(metres, 6);
  });

  it.each([
    [1852 * 25, 1852 * 21, '50 nm'],
    [1852 * 25, 1852 * 20, '20 nm'],
    [1851, 1000, '1 nm'],
    [150, 120, '1 kbl'],
    [12, 40, '50 m'],
  ])('a bar of at most %f m whose label needs %f m shows %j', (maxMetres, minMetres, label) => {
    const step = nauticalScaleStep(maxMetres, minMetres)!;
    expect(step.label).toBe(label);
    expect(step.metres).toBeGreaterThanOrEqual(minMetres);
  });

  it.each([0.5, 0, Number.NaN, Number.POSITIVE_INFINITY])('has no step for %f m', (maxMetres) => {
    expect(nauticalScaleStep(maxMetres)).toBeNull();
  });
});
