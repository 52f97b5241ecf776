import type { HarbourPlace } from './harbourPlace';

// The places of the harbour dataset that the workspace offers; the catalogue fills this from the
// embedded dataset.
export const HARBOUR_PLACES: readonly HarbourPlace[] = [];
