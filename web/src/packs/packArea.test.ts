import { describe, expect, it } from 'vitest';
import type { HarborPlace } from '../harbors/harborPlace';
import type { Pack } from './pack';
import { packArea } from './packArea';

const place = (name: string, lat: number, lng: number) => ({ id: `osm:node/${name}`, name, lat, lng }) as HarborPlace;
const PLACES = [
  place('Marina (navn ikke registrert)', 59.909, 10.7268),
  place('Tjuvholmen', 59.909, 10.7238),
  place('Rådhusbrygge 3', 59.9103, 10.7315),
];
const pack = (bounds: Pack['bounds']) => ({ bounds }) as Pack;

describe('packArea', () => {
  it.each([
    ['the named harbour nearest the centre', [10.72, 59.89, 10.74, 59.93], 'ved Rådhusbrygge 3'],
    ['a harbour inside rather than a nearer one outside', [10.72, 59.90, 10.725, 59.92], 'ved Tjuvholmen'],
    ['no unnamed place, and the centre where no named harbour lies inside', [10.726, 59.905, 10.728, 59.91], '59° 54.450′ N, 010° 43.620′ E'],
    ['the centre of a pack far from every harbour', [-10, -20, 30, 40], '10° 00.000′ N, 010° 00.000′ E'],
    ['the centre of a large pack whose harbours lie far from it', [-25, 34, 45, 72], '53° 00.000′ N, 010° 00.000′ E'],
  ] as const)('names %s', (_case, bounds, area) => {
    expect(packArea(pack(bounds), PLACES)).toBe(area);
  });
});
