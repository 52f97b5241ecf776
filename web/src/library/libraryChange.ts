// Every change the workspace makes to its library, as a record, and the reducer that applies one
// to the library as it stands when the change is committed (not as it stood when the user began:
// a GPX file may take a while to read, and the library may have changed meanwhile).

import { mergeBackup } from './libraryBackup';
import {
  MAX_FAVORITES,
  MAX_ROUTES,
  type BoatProfile,
  type FavoriteHarbor,
  type LibraryDocument,
  type StoredRoute,
} from './libraryDocument';

export const FAVORITE_LIMIT_MESSAGE = 'Du har nådd grensen på 500 favoritter.';
export const ROUTE_LIMIT_MESSAGE = 'Du har 100 lagrede ruter. Eksporter og fjern en rute før du importerer flere.';

/** The fields of the boat profile that the boat form edits; the margins stay as stored. */
export type BoatEntries = Pick<BoatProfile, 'name' | 'speed' | 'beamM' | 'draughtM' | 'airDraftM'>;

export type LibraryChange =
  /** New routes, in this order, before the stored ones: all of them or, past the limit, none. */
  | { readonly kind: 'addRoutes'; readonly routes: readonly StoredRoute[] }
  | { readonly kind: 'removeRoute'; readonly routeId: string }
  | { readonly kind: 'renameRoute'; readonly routeId: string; readonly name: string }
  | { readonly kind: 'toggleFavorite'; readonly favorite: FavoriteHarbor }
  | { readonly kind: 'saveBoat'; readonly boat: BoatEntries }
  /** The library inside a backup, as `readBackup` answers it; merged without replacing anything stored. */
  | { readonly kind: 'restoreBackup'; readonly backup: Readonly<Record<string, unknown>> };

export type ChangeResult =
  | { readonly ok: true; readonly library: LibraryDocument }
  | { readonly ok: false; readonly message: string };

export function applyLibraryChange(library: LibraryDocument, change: LibraryChange): ChangeResult {
  switch (change.kind) {
    case 'addRoutes':
      if (library.routes.length + change.routes.length > MAX_ROUTES) return { ok: false, message: ROUTE_LIMIT_MESSAGE };
      return { ok: true, library: { ...library, routes: [...change.routes, ...library.routes] } };
    case 'removeRoute':
      return { ok: true, library: { ...library, routes: library.routes.filter((route) => route.id !== change.routeId) } };
    case 'renameRoute':
      return {
        ok: true,
        library: {
          ...library,
          routes: library.routes.map((route) => (route.id === change.routeId ? { ...route, name: change.name } : route)),
        },
      };
    case 'toggleFavorite': {
      const { favorites } = library;
      if (favorites.some((favorite) => favorite.id === change.favorite.id)) {
        return { ok: true, library: { ...library, favorites: favorites.filter((favorite) => favorite.id !== change.favorite.id) } };
      }
      if (favorites.length >= MAX_FAVORITES) return { ok: false, message: FAVORITE_LIMIT_MESSAGE };
      return { ok: true, library: { ...library, favorites: [...favorites, change.favorite] } };
    }
    case 'saveBoat':
      return { ok: true, library: { ...library, boat: { ...library.boat, ...change.boat } } };
    case 'restoreBackup':
      return { ok: true, library: mergeBackup(library, change.backup).library };
  }
}
