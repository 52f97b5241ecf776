import { describe, expect, it } from 'vitest';
import { checkImportProgress, importProgressText } from './importProgress';

describe('import progress', () => {
  it('accepts what the program answers and refuses anything else', () => {
    expect(checkImportProgress(null)).toBeNull();
    expect(checkImportProgress({ stage: 'converting', done: 12, total: null })).toEqual({ stage: 'converting', done: 12, total: null });
    for (const answer of [{ stage: 'sleeping', done: 0, total: null }, { stage: 'copying', done: -1, total: 5 }, { stage: 'copying', done: 1, total: 0.5 }, 'copying']) {
      expect(() => checkImportProgress(answer)).toThrow();
    }
  });

  it.each([
    [null, 'Kontrollerer kartfilen…'],
    [{ stage: 'copying', done: 512, total: 2048 }, 'Kopierer kartfilen… 25 %'],
    [{ stage: 'copying', done: 2047, total: 2048 }, 'Kopierer kartfilen… 99 %'],
    [{ stage: 'converting', done: 1234, total: 5000 }, 'Gjør om kartfilen… 1\u00a0234 av 5\u00a0000 fliser'],
    [{ stage: 'converting', done: 40, total: null }, 'Gjør om kartfilen… 40 fliser'],
    [{ stage: 'checking', done: 0, total: null }, 'Kontrollerer kartfilen…'],
  ] as const)('shows %j as %s', (progress, text) => {
    expect(importProgressText(progress)).toBe(text);
  });
});
