import { describe, expect, it } from 'vitest';
import { acceptFix, fixMeasuredNotice, remainingFixLife } from './positionFix';

const now = 1_800_000_000_000;
const answer = (change: Partial<{ latitude: number; longitude: number; accuracy: number }>, timestamp = now - 1000) => ({
  coords: { latitude: 59.9, longitude: 10.7, accuracy: 25, ...change },
  timestamp,
});

describe('position fix', () => {
  it.each([
    ['a fresh fix', answer({}), true],
    ['one 60 s old', answer({}, now - 60_000), true],
    ['one 61 s old', answer({}, now - 61_000), false],
    ['one 5 s ahead', answer({}, now + 5_000), true],
    ['one 5.001 s ahead', answer({}, now + 5_001), false],
    ['accuracy 0', answer({ accuracy: 0 }), false],
    ['accuracy NaN', answer({ accuracy: Number.NaN }), false],
    ['latitude 91', answer({ latitude: 91 }), false],
    ['longitude -181', answer({ longitude: -181 }), false],
    ['timestamp NaN', answer({}, Number.NaN), false],
  ])('%s accepted: %s', (_case, measured, accepted) => {
    expect(acceptFix(measured, now) !== null).toBe(accepted);
  });

  it('lives until 60 s after it was measured', () => {
    const fix = acceptFix(answer({}, now - 15_000), now)!;
    expect(remainingFixLife(fix, now)).toBe(45_000);
    expect(remainingFixLife(fix, now + 100_000)).toBe(0);
  });

  it('names its source and reports the accuracy in whole metres', () => {
    const fix = acceptFix(answer({ accuracy: 12.5 }), now)!;
    expect(fixMeasuredNotice(fix, 'receiver')).toBe('Enhetens posisjon er målt av GPS-mottakeren (via gpsd), med oppgitt nøyaktighet ±13 m.');
    expect(fixMeasuredNotice(fix, 'desktop')).toBe(
      'Enhetens posisjon er målt av skrivebordets posisjonstjeneste, med oppgitt nøyaktighet ±13 m. Den kan være omtrentlig og erstatter ikke en GPS-mottaker.',
    );
  });
});
