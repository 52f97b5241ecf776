// Whether what the page stores outlives the run. The program finds out at start whether the
// folder that holds the page's storage can be written; when it cannot, the page still runs, with
// storage that lives in memory only, and the program marks it before the page's scripts start.
// Only the program's own page gets that mark.

declare global {
  interface Window {
    __SKARVEL_STORAGE_LOST__?: unknown;
  }
}

export const WEBSITE_DATA_LOST_TEXT =
  'Skarvel får ikke lagret noe på denne maskinen nå: mappen for appens data kan ikke skrives til. ' +
  'Ruter, favoritter og båtprofil blir borte når appen lukkes. Eksporter viktige ruter som GPX.';

/** False when the program found at start that nothing the page stores can be kept. */
export function websiteDataKept(): boolean {
  return window.__SKARVEL_STORAGE_LOST__ !== true;
}
