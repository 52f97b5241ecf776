// A place of the harbour dataset as the map and the catalogue use it.
export interface HarbourPlace {
  readonly id: string;
  readonly name: string;
  readonly lat: number;
  readonly lng: number;
}
