// The harbor dataset this page carries: the one place it is imported from. The same file is
// built into the program's injected reference data.
import dataset from '../../../data/harbors.json';
import type { HarborDataset, HarborPlace } from './harborPlace';

export const HARBOR_DATASET: HarborDataset = dataset as HarborDataset;
export const HARBOR_PLACES: readonly HarborPlace[] = HARBOR_DATASET.places;
