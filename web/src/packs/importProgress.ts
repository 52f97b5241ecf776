// How far a running chart-pack import has come, as `import_progress` answers it, and the text the
// import button shows for it.

import { isPlainObject } from '../plainObject';

export interface ImportProgress {
  readonly stage: 'copying' | 'converting' | 'checking';
  readonly done: number;
  readonly total: number | null;
}

function isCount(value: unknown): value is number {
  return Number.isSafeInteger(value) && (value as number) >= 0;
}

/** Null when no import runs; throws when the answer is not a progress record. */
export function checkImportProgress(answer: unknown): ImportProgress | null {
  if (answer === null) return null;
  if (!isPlainObject(answer)) throw new Error('import_progress answered no record');
  const { stage, done, total } = answer;
  if ((stage !== 'copying' && stage !== 'converting' && stage !== 'checking') || !isCount(done)) {
    throw new Error('import_progress answered an unknown stage or count');
  }
  if (total !== null && !isCount(total)) throw new Error('import_progress answered a bad total');
  return { stage, done, total };
}

const IMPORT_RUNNING_TEXT = 'Kontrollerer kartfilen…';
const wholePercent = new Intl.NumberFormat('nb-NO', { maximumFractionDigits: 0 });
const count = new Intl.NumberFormat('nb-NO');

function percent(done: number, total: number): string {
  return `${wholePercent.format(Math.min(100, Math.floor((done / total) * 100)))} %`;
}

/** The import button's text while an import runs. */
export function importProgressText(progress: ImportProgress | null): string {
  if (progress === null || progress.stage === 'checking') return IMPORT_RUNNING_TEXT;
  if (progress.stage === 'copying') {
    return progress.total !== null && progress.total > 0 ? `Kopierer kartfilen… ${percent(progress.done, progress.total)}` : 'Kopierer kartfilen…';
  }
  if (progress.total !== null && progress.total > 0) {
    return `Gjør om kartfilen… ${count.format(progress.done)} av ${count.format(progress.total)} fliser`;
  }
  return `Gjør om kartfilen… ${count.format(progress.done)} fliser`;
}
