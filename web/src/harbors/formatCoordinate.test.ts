import { describe, expect, it } from 'vitest';
import { formatCoordinate } from './formatCoordinate';
import type { HarborService } from './harborPlace';
import { kindLabel, serviceScopeText } from './placeTexts';

describe('coordinate format', () => {
  it.each([
    [59.898227, 'latitude', '59° 53.894′ N'],
    [11.112228, 'longitude', '011° 06.734′ E'],
    [89.9999999, 'latitude', '90° 00.000′ N'],
    [-0.5, 'longitude', '000° 30.000′ W'],
    [-33.5, 'latitude', '33° 30.000′ S'],
    [0, 'latitude', '00° 00.000′ N'],
    [-180, 'longitude', '180° 00.000′ W'],
    [90.0000001, 'latitude', '—'],
    [180.5, 'longitude', '—'],
    [Number.NaN, 'latitude', '—'],
  ] as const)('%f as %s is %s', (value, axis, text) => {
    expect(formatCoordinate(value, axis)).toBe(text);
  });
});

describe('place texts', () => {
  it.each([
    ['guest_harbor', 'Gjestehavn'],
    ['fuel_dock', 'Drivstoff'],
    ['industrial', 'Industrihavn'],
    ['slipway', 'Havnepunkt'],
    ['toString', 'Havnepunkt'],
  ])('kind %s is labelled %s', (kind, label) => {
    expect(kindLabel(kind)).toBe(label);
  });

  const service = (scope: 'onsite' | 'nearby', distanceM: number | null): HarborService => ({
    type: 'food', label: 'Kafé', scope, distanceM, sourceUrl: '',
  });
  it.each([
    [service('nearby', 0), 'I nærheten'],
    [service('nearby', null), 'I nærheten'],
    [service('nearby', 75), 'I nærheten · ca. 75 m'],
    [service('onsite', null), 'Registrert på stedet'],
  ])('service %o reads %s', (entry, text) => {
    expect(serviceScopeText(entry)).toBe(text);
  });
});
