// The parts of the stored library document that the panels read and change.

export interface RoutePoint {
  readonly lat: number;
  readonly lng: number;
  readonly name?: string;
}

export interface StoredRoute {
  readonly id: string;
  readonly name: string;
  readonly points: readonly RoutePoint[];
  readonly createdAt: number;
  readonly fromName?: string;
  readonly toName?: string;
  readonly source?: 'calculated' | 'manual' | 'imported' | 'saved';
}

export interface FavoriteHarbor {
  readonly id: string;
  readonly name: string;
  readonly lat: number;
  readonly lng: number;
}

export interface BoatProfile {
  readonly name: string;
  readonly speed: number;
  readonly draughtM: number | null;
  readonly airDraftM: number | null;
  readonly beamM: number | null;
  readonly underKeelMarginM: number;
  readonly overheadMarginM: number;
}

export interface LibraryDocument {
  readonly version: 1;
  readonly boat: BoatProfile;
  readonly routes: readonly StoredRoute[];
  readonly favorites: readonly FavoriteHarbor[];
}

/** Writes a whole new library; false when it was not stored (the storage notice is already shown). */
export type CommitLibrary = (next: LibraryDocument) => boolean;
