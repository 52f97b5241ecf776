import { describe, expect, it } from 'vitest';
import { fixAge } from './fixAge';

describe('fix age', () => {
  const now = 1_800_000_000_000;
  it.each([
    ['just measured', now - 400, now - 100, false, 'Posisjon målt for 0 s siden'],
    ['measured 3 s ago', now - 3_000, now - 1_000, false, 'Posisjon målt for 3 s siden'],
    ['receiver clock ahead', now + 2_000, now - 1_000, false, 'Posisjon målt for 0 s siden'],
    ['old fix still arriving', now - 125_000, now, false, 'Posisjon målt for 2 min siden'],
    ['9.9 s without a fix', now - 9_900, now - 9_900, false, 'Posisjon målt for 9 s siden'],
    ['10 s without a fix', now - 10_000, now - 10_000, true, 'Ingen ny posisjon på 10 s'],
    ['minutes without a fix', now - 190_000, now - 190_000, true, 'Ingen ny posisjon på 3 min'],
    ['hours without a fix', now - 7_200_000, now - 7_200_000, true, 'Ingen ny posisjon på over en time'],
  ])('%s', (_case, measuredAt, receivedAt, stale, text) => {
    expect(fixAge(measuredAt, receivedAt, now)).toEqual({ stale, text });
  });
});
