// Catalogue search: a linear scan in dataset order, no ranking. Typing on searches only the
// previous matches.

import { foldCatalogueText, foldQuery } from './foldSearchText';
import type { HarbourPlace } from './harbourPlace';

export const HARBOR_LIST_LIMIT = 40;

export interface HarborMatches {
  readonly count: number;
  /** The first `HARBOR_LIST_LIMIT` matches, in dataset order. */
  readonly shown: readonly HarbourPlace[];
}

const searchTexts = new WeakMap<readonly HarbourPlace[], readonly string[]>();

/** Each place's "name municipality" folded for search, worked out once per place list. */
function searchTextsOf(places: readonly HarbourPlace[]): readonly string[] {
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
  readonly favouritesOnly: boolean;
  readonly favouriteIds: ReadonlySet<string>;
  /** Indices into the place list, in order; null when every place matched. */
  readonly matched: Int32Array | null;
}

const previousSearches = new WeakMap<readonly HarbourPlace[], PreviousSearch>();

/**
 * The indices worth testing: when the query only grew (typing on), every match contains the
 * previous query, so only the previous matches need testing; otherwise every place.
 */
function candidatesOf(
  places: readonly HarbourPlace[],
  query: string,
  favouritesOnly: boolean,
  favouriteIds: ReadonlySet<string>,
): Int32Array | null {
  const previous = previousSearches.get(places);
  if (previous === undefined || previous.favouritesOnly !== favouritesOnly || previous.favouriteIds !== favouriteIds) return null;
  return query.includes(previous.query) ? previous.matched : null;
}

export function matchHarbors(
  places: readonly HarbourPlace[],
  searchText: string,
  favouritesOnly: boolean,
  favouriteIds: ReadonlySet<string>,
): HarborMatches {
  const query = foldQuery(searchText);
  if (query === '' && !favouritesOnly) {
    previousSearches.set(places, { query, favouritesOnly, favouriteIds, matched: null });
    return { count: places.length, shown: places.slice(0, HARBOR_LIST_LIMIT) };
  }
  const texts = searchTextsOf(places);
  const candidates = candidatesOf(places, query, favouritesOnly, favouriteIds);
  const candidateCount = candidates === null ? places.length : candidates.length;
  const matched = new Int32Array(candidateCount);
  const shown: HarbourPlace[] = [];
  let count = 0;
  for (let candidate = 0; candidate < candidateCount; candidate += 1) {
    const index = candidates === null ? candidate : candidates[candidate]!;
    const place = places[index]!;
    if (favouritesOnly && !favouriteIds.has(place.id)) continue;
    if (query !== '' && !texts[index]!.includes(query)) continue;
    matched[count] = index;
    count += 1;
    if (shown.length < HARBOR_LIST_LIMIT) shown.push(place);
  }
  previousSearches.set(places, { query, favouritesOnly, favouriteIds, matched: matched.subarray(0, count) });
  return { count, shown };
}
