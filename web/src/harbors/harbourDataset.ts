// The harbour dataset this page carries: the one place it is imported from. The same file is
// built into the program's injected reference data.
import dataset from '../../../data/harbors.json';
import type { HarbourDataset, HarbourPlace } from './harbourPlace';

export const HARBOUR_DATASET: HarbourDataset = dataset as HarbourDataset;
export const HARBOUR_PLACES: readonly HarbourPlace[] = HARBOUR_DATASET.places;
