// The harbour dataset this page carries: the one place it is imported from.
import dataset from './harborsFixture.json';
import type { HarborDataset } from './harborPlace';

export const harborDataset: HarborDataset = dataset as HarborDataset;
