// Adding a place to the favourites, or taking it out.

import { MAX_FAVORITES, type FavoriteHarbour, type LibraryDocument } from '../library/libraryDocument';
import type { HarbourPlace } from './harbourPlace';

export const FAVORITE_LIMIT_MESSAGE = 'Du har nådd grensen på 500 favoritter.';

/** The library with the place's favourite removed or appended; null when the limit refuses it. */
export function toggledFavorite(library: LibraryDocument, place: HarbourPlace): LibraryDocument | null {
  if (library.favorites.some((favorite) => favorite.id === place.id)) {
    return { ...library, favorites: library.favorites.filter((favorite) => favorite.id !== place.id) };
  }
  if (library.favorites.length >= MAX_FAVORITES) return null;
  const added: FavoriteHarbour = { id: place.id, name: Array.from(place.name).slice(0, 80).join(''), lat: place.lat, lng: place.lng };
  return { ...library, favorites: [...library.favorites, added] };
}
