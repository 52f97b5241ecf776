// The favorite stored for a harbor place.

import type { FavoriteHarbor } from '../library/libraryDocument';
import { MAX_NAME_LENGTH } from '../library/libraryDocument';
import { cutText } from '../text/cutText';
import type { HarborPlace } from './harborPlace';

export function favoriteOf(place: HarborPlace): FavoriteHarbor {
  return { id: place.id, name: cutText(place.name.trim(), MAX_NAME_LENGTH), lat: place.lat, lng: place.lng };
}
