// Catalogue search: a linear scan in dataset order, no ranking. Typing on searches only the
// previous matches.

import type { HarborPlace } from './harborPlace';

export const HARBOR_LIST_LIMIT = 40;

export interface HarborMatches {
  readonly count: number;
  /** The first `HARBOR_LIST_LIMIT` matches, in dataset order. */
  readonly shown: readonly HarborPlace[];
}

export function normaliseQuery(searchText: string): string {
  return searchText.toLocaleLowerCase('nb-NO').trim();
}

const searchTexts = new WeakMap<readonly HarborPlace[], readonly string[]>();

/** Each place's "name municipality" in "nb-NO" lower case, worked out once per place list. */
function searchTextsOf(places: readonly HarborPlace[]): readonly string[] {
  let texts = searchTexts.get(places);
  if (texts === undefined) {
    texts = places.map((place) => `${place.name} ${place.municipality ?? ''}`.toLocaleLowerCase('nb-NO'));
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

export function matchHarbors(
  places: readonly HarborPlace[],
  searchText: string,
  favoritesOnly: boolean,
  favoriteIds: ReadonlySet<string>,
): HarborMatches {
  const query = normaliseQuery(searchText);
  if (query === '' && !favoritesOnly) {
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
  previousSearches.set(places, { query, favoritesOnly, favoriteIds, matched: matched.subarray(0, count) });
  return { count, shown };
}
