// The harbour dataset this page carries: the one place it is imported from. The same file is
// built into the program's injected reference data.
import dataset from '../../../data/harbors.json';
import type { HarborDataset } from './harborPlace';

export const harborDataset: HarborDataset = dataset as HarborDataset;
