// Reading and checking the boat form. The first failing rule is the one message shown.

export interface BoatFormEntries {
  readonly name: string;
  readonly speed: string;
  readonly beam: string;
  readonly draught: string;
  readonly airDraft: string;
}

export interface BoatProfileEdit {
  readonly name: string;
  readonly speed: number;
  readonly beamM: number | null;
  readonly draughtM: number | null;
  readonly airDraftM: number | null;
}

export type BoatFormReading = { readonly ok: true; readonly profile: BoatProfileEdit } | { readonly ok: false; readonly message: string };

const DECIMAL_ENTRY = /^(\d+([.,]\d+)?|[.,]\d+)$/;
const CONTROL_CHARACTERS = /[\u0000-\u001F\u007F]/;

/** Digits with "." or "," as the decimal separator; anything else (signs, exponents) is not a number. */
export function readDecimalEntry(entry: string): number | null {
  const trimmed = entry.trim();
  return DECIMAL_ENTRY.test(trimmed) ? Number(trimmed.replace(',', '.')) : null;
}

const MEASURES = [
  { field: 'beam', label: 'Bredde', limit: 50 },
  { field: 'draught', label: 'Dypgående', limit: 30 },
  { field: 'airDraft', label: 'Høyde over vann', limit: 100 },
] as const;

export function readBoatForm(entries: BoatFormEntries): BoatFormReading {
  const name = entries.name.trim();
  if (name.length < 1 || name.length > 40 || CONTROL_CHARACTERS.test(name)) {
    return { ok: false, message: 'Skriv et båtnavn på 1–40 tegn.' };
  }
  const speed = readDecimalEntry(entries.speed);
  if (speed === null || speed < 1 || speed > 80) {
    return { ok: false, message: 'Marsjfart må være mellom 1 og 80 knop.' };
  }
  const measured: Record<(typeof MEASURES)[number]['field'], number | null> = { beam: null, draught: null, airDraft: null };
  for (const { field, label, limit } of MEASURES) {
    const entry = entries[field];
    if (entry.trim() === '') continue;
    const value = readDecimalEntry(entry);
    if (value === null || value <= 0 || value > limit) {
      return { ok: false, message: `${label} må være større enn 0 og høyst ${limit} meter.` };
    }
    measured[field] = value;
  }
  return {
    ok: true,
    profile: { name, speed, beamM: measured.beam, draughtM: measured.draught, airDraftM: measured.airDraft },
  };
}

/** A stored measure as the form shows it: plain decimal text with a point, empty when not given. */
/** A stored number as the form shows it: with the decimal comma, as "nb-NO" writes it, and every digit kept. */
export function entryFromMeasure(value: number | null): string {
  return value === null ? '' : String(value).replace('.', ',');
}
