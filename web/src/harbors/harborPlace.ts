// The harbor dataset the page carries (OpenStreetMap places with their services), as the map and
// the catalogue use it.

export interface HarborService {
  readonly type: string;
  readonly label: string;
  readonly scope: 'onsite' | 'nearby';
  readonly distanceM: number | null;
  readonly sourceUrl: string;
}

export interface HarborPlace {
  readonly id: string;
  readonly name: string;
  readonly lat: number;
  readonly lng: number;
  readonly kind: string;
  readonly access: string;
  readonly accessNote: string;
  readonly municipality: string | null;
  readonly services: readonly HarborService[];
  readonly website: string | null;
  readonly source: string;
  readonly sourceUrl: string;
  readonly sourceUpdatedAt: string;
}

export interface HarborDataset {
  readonly places: readonly HarborPlace[];
  readonly datasetDate: string;
  readonly generatedAt: string;
  readonly source: string;
  readonly sourceUrl: string;
  readonly attribution: string;
  readonly coverageNote: string;
}
