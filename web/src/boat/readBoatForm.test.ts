import { describe, expect, it } from 'vitest';
import { entryFromMeasure, readBoatForm, readDecimalEntry, type BoatFormEntries } from './readBoatForm';

const valid: BoatFormEntries = { name: 'Sjøstjerna', speed: '6', beam: '', draught: '', airDraft: '' };

describe('decimal entries', () => {
  it.each([
    ['5,5', 5.5],
    [',5', 0.5],
    ['.5', 0.5],
    [' 12.25 ', 12.25],
    ['80', 80],
    ['1e1', null],
    ['-3', null],
    ['+3', null],
    ['5,', null],
    ['5,5,5', null],
    ['1 000', null],
    ['', null],
  ])('%j reads as %s', (entry, value) => {
    expect(readDecimalEntry(entry)).toBe(value);
  });
});

describe('boat form', () => {
  it.each([
    [{ speed: '5,5' }, null],
    [{ speed: ',5' }, 'Marsjfart må være mellom 1 og 80 knop.'],
    [{ speed: '1e1' }, 'Marsjfart må være mellom 1 og 80 knop.'],
    [{ speed: '-3' }, 'Marsjfart må være mellom 1 og 80 knop.'],
    [{ speed: '0.9' }, 'Marsjfart må være mellom 1 og 80 knop.'],
    [{ speed: '80' }, null],
    [{ speed: '80.5' }, 'Marsjfart må være mellom 1 og 80 knop.'],
    [{ name: '   ' }, 'Skriv et båtnavn på 1–40 tegn.'],
    [{ name: 'x'.repeat(41) }, 'Skriv et båtnavn på 1–40 tegn.'],
    [{ name: ` ${'x'.repeat(40)} ` }, null],
    [{ name: 'a\tb' }, 'Skriv et båtnavn på 1–40 tegn.'],
    [{ beam: '0' }, 'Bredde må være større enn 0 og høyst 50 meter.'],
    [{ beam: '50,5' }, 'Bredde må være større enn 0 og høyst 50 meter.'],
    [{ draught: '31' }, 'Dypgående må være større enn 0 og høyst 30 meter.'],
    [{ airDraft: 'høy' }, 'Høyde over vann må være større enn 0 og høyst 100 meter.'],
    // The first failing rule wins.
    [{ name: '', speed: '0', beam: '0' }, 'Skriv et båtnavn på 1–40 tegn.'],
    [{ speed: '0', beam: '0' }, 'Marsjfart må være mellom 1 og 80 knop.'],
    [{ beam: '0', draught: '0', airDraft: '0' }, 'Bredde må være større enn 0 og høyst 50 meter.'],
    [{ draught: '0', airDraft: '0' }, 'Dypgående må være større enn 0 og høyst 30 meter.'],
  ])('%o gives %s', (change, message) => {
    const reading = readBoatForm({ ...valid, ...change });
    expect(reading.ok ? null : reading.message).toBe(message);
  });

  it('reads the profile with blanks as null', () => {
    expect(readBoatForm({ name: ' Måke ', speed: '5,5', beam: ' 3,2 ', draught: '', airDraft: '12' })).toEqual({
      ok: true,
      profile: { name: 'Måke', speed: 5.5, beamM: 3.2, draughtM: null, airDraftM: 12 },
    });
  });

  it('fills the fields with the decimal comma, and reads them back to the same numbers', () => {
    const stored = [null, 2.5, 30, 3.2, 0.125];
    const entries = stored.map(entryFromMeasure);
    expect(entries).toEqual(['', '2,5', '30', '3,2', '0,125']);
    expect(entries.slice(1).map(readDecimalEntry)).toEqual(stored.slice(1));
  });
});
