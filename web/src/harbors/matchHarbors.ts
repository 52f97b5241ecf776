// Catalogue search: a linear scan in dataset order, no ranking. Typing on searches only the
// previous matches.

import { distanceMetres, type LatLng } from '../routes/routeDistance';
import { foldCatalogueText, foldQuery } from './foldSearchText';
import type { HarborPlace } from './harborPlace';

export const HARBOR_LIST_LIMIT = 40;

export interface HarborMatches {
  readonly count: number;
  /** The first `HARBOR_LIST_LIMIT` matches, in dataset order or nearest first. */
  readonly shown: readonly HarborPlace[];
}

const searchTexts = new WeakMap<readonly HarborPlace[], readonly string[]>();

/** Each place's "name municipality" folded for search, worked out once per place list. */
function searchTextsOf(places: readonly HarborPlace[]): readonly string[] {
  let texts = searchTexts.get(places);
  if (texts === undefined) {
    texts = places.map((place) => foldCatalogueText(`${place.name} ${place.municipality ?? ''}`));
    searchTexts.set(places, texts);
  }
  return texts;
}

/** The places one search matched, kept so that the next keystroke can search within them. */
interface PreviousSearch {
  readonly query: string;
  readonly favoritesOnly: boolean;
  readonly favoriteIds: ReadonlySet<string>;
  /** Indices into the place list, in order; null when every place matched. */
  readonly matched: Int32Array | null;
}

const previousSearches = new WeakMap<readonly HarborPlace[], PreviousSearch>();

/**
 * The indices worth testing: when the query only grew (typing on), every match contains the
 * previous query, so only the previous matches need testing; otherwise every place.
 */
function candidatesOf(
  places: readonly HarborPlace[],
  query: string,
  favoritesOnly: boolean,
  favoriteIds: ReadonlySet<string>,
): Int32Array | null {
  const previous = previousSearches.get(places);
  if (previous === undefined || previous.favoritesOnly !== favoritesOnly || previous.favoriteIds !== favoriteIds) return null;
  return query.includes(previous.query) ? previous.matched : null;
}

/** The matched places nearest `from` first; places equally far keep their dataset order. */
function nearestFirst(places: readonly HarborPlace[], matched: Int32Array, from: LatLng): HarborPlace[] {
  const distances = Array.from(matched, (index) => ({ index, metres: distanceMetres(from, places[index]!) }));
  distances.sort((a, b) => a.metres - b.metres || a.index - b.index);
  return distances.slice(0, HARBOR_LIST_LIMIT).map(({ index }) => places[index]!);
}

/** The places that match, in dataset order, or nearest `near` first when it is given. */
export function matchHarbors(
  places: readonly HarborPlace[],
  searchText: string,
  favoritesOnly: boolean,
  favoriteIds: ReadonlySet<string>,
  near: LatLng | null = null,
): HarborMatches {
  const query = foldQuery(searchText);
  if (query === '' && !favoritesOnly && near === null) {
    previousSearches.set(places, { query, favoritesOnly, favoriteIds, matched: null });
    return { count: places.length, shown: places.slice(0, HARBOR_LIST_LIMIT) };
  }
  const texts = searchTextsOf(places);
  const candidates = candidatesOf(places, query, favoritesOnly, favoriteIds);
  const candidateCount = candidates === null ? places.length : candidates.length;
  const matched = new Int32Array(candidateCount);
  const shown: HarborPlace[] = [];
  let count = 0;
  for (let candidate = 0; candidate < candidateCount; candidate += 1) {
    const index = candidates === null ? candidate : candidates[candidate]!;
    const place = places[index]!;
    if (favoritesOnly && !favoriteIds.has(place.id)) continue;
    if (query !== '' && !texts[index]!.includes(query)) continue;
    matched[count] = index;
    count += 1;
    if (shown.length < HARBOR_LIST_LIMIT) shown.push(place);
  }
  const matches = matched.subarray(0, count);
  previousSearches.set(places, { query, favoritesOnly, favoriteIds, matched: matches });
  return { count, shown: near === null ? shown : nearestFirst(places, matches, near) };
}
