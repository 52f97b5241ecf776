// The harbour dataset the page carries (OpenStreetMap places with their services), as the map and
// the catalogue use it.

export interface HarbourService {
  readonly type: string;
  readonly label: string;
  readonly scope: 'onsite' | 'nearby';
  readonly distanceM: number | null;
  readonly sourceUrl: string;
}

export interface HarbourPlace {
  readonly id: string;
  readonly name: string;
  readonly lat: number;
  readonly lng: number;
  readonly kind: string;
  readonly access: string;
  readonly accessNote: string;
  readonly municipality: string | null;
  readonly services: readonly HarbourService[];
  readonly website: string | null;
  readonly source: string;
  readonly sourceUrl: string;
  readonly sourceUpdatedAt: string;
}

export interface HarbourDataset {
  readonly places: readonly HarbourPlace[];
  readonly datasetDate: string;
  readonly generatedAt: string;
  readonly source: string;
  readonly sourceUrl: string;
  readonly attribution: string;
  readonly coverageNote: string;
}
