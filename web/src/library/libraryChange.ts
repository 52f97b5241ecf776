// Every change the workspace makes to its library, as a record, and the reducer that applies one
// to the library as it stands when the change is committed (not as it stood when the user began:
// a GPX file may take a while to read, and the library may have changed meanwhile).

import { mergeBackup } from './libraryBackup';
import {
  MAX_FAVORITES,
  MAX_MARKS,
  MAX_ROUTES,
  type BoatProfile,
  type FavoriteHarbor,
  type LibraryDocument,
  type Mark,
  type StoredRoute,
} from './libraryDocument';

export const FAVORITE_LIMIT_MESSAGE = 'Du har nådd grensen på 500 favoritter.';
export const ROUTE_LIMIT_MESSAGE = 'Du har 100 lagrede ruter. Eksporter og fjern en rute før du importerer flere.';
export const MARK_LIMIT_MESSAGE = 'Du har 1 000 merker. Fjern et merke før du legger til flere.';

/** The fields of the boat profile that the boat form edits; the margins stay as stored. */
export type BoatEntries = Pick<BoatProfile, 'name' | 'speed' | 'beamM' | 'draughtM' | 'airDraftM'>;

export type LibraryChange =
  /** New routes, in this order, before the stored ones: all of them or, past the limit, none. */
  | { readonly kind: 'addRoutes'; readonly routes: readonly StoredRoute[] }
  /** What a GPX file brought: routes before the stored ones, marks after; all of them or, past a limit, none. */
  | { readonly kind: 'addImported'; readonly routes: readonly StoredRoute[]; readonly marks: readonly Mark[] }
  /** A drawn or edited route: in its place when its id is stored, else first as a new one. */
  | { readonly kind: 'saveRoute'; readonly route: StoredRoute }
  | { readonly kind: 'removeRoute'; readonly routeId: string }
  /** A mark: in its place when its id is stored, else after the stored ones. */
  | { readonly kind: 'saveMark'; readonly mark: Mark }
  | { readonly kind: 'removeMark'; readonly markId: string }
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
    case 'addImported':
      if (library.routes.length + change.routes.length > MAX_ROUTES) return { ok: false, message: ROUTE_LIMIT_MESSAGE };
      if (library.marks.length + change.marks.length > MAX_MARKS) return { ok: false, message: MARK_LIMIT_MESSAGE };
      return { ok: true, library: { ...library, routes: [...change.routes, ...library.routes], marks: [...library.marks, ...change.marks] } };
    case 'saveRoute': {
      const { route } = change;
      if (library.routes.some((stored) => stored.id === route.id)) {
        return { ok: true, library: { ...library, routes: library.routes.map((stored) => (stored.id === route.id ? route : stored)) } };
      }
      if (library.routes.length >= MAX_ROUTES) return { ok: false, message: ROUTE_LIMIT_MESSAGE };
      return { ok: true, library: { ...library, routes: [route, ...library.routes] } };
    }
    case 'saveMark': {
      const { mark } = change;
      if (library.marks.some((stored) => stored.id === mark.id)) {
        return { ok: true, library: { ...library, marks: library.marks.map((stored) => (stored.id === mark.id ? mark : stored)) } };
      }
      if (library.marks.length >= MAX_MARKS) return { ok: false, message: MARK_LIMIT_MESSAGE };
      return { ok: true, library: { ...library, marks: [...library.marks, mark] } };
    }
    case 'removeMark':
      return { ok: true, library: { ...library, marks: library.marks.filter((mark) => mark.id !== change.markId) } };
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
