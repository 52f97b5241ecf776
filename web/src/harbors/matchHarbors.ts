// Catalogue search: a linear scan in dataset order, no ranking.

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

const searchTexts = new WeakMap<HarborPlace, string>();

/** "name municipality" in "nb-NO" lower case, worked out once per place. */
function searchTextOf(place: HarborPlace): string {
  let text = searchTexts.get(place);
  if (text === undefined) {
    text = `${place.name} ${place.municipality ?? ''}`.toLocaleLowerCase('nb-NO');
    searchTexts.set(place, text);
  }
  return text;
}

export function matchHarbors(
  places: readonly HarborPlace[],
  searchText: string,
  favouritesOnly: boolean,
  favouriteIds: ReadonlySet<string>,
): HarborMatches {
  const query = normaliseQuery(searchText);
  const shown: HarborPlace[] = [];
  let count = 0;
  for (const place of places) {
    if (favouritesOnly && !favouriteIds.has(place.id)) continue;
    if (query !== '' && !searchTextOf(place).includes(query)) continue;
    count += 1;
    if (shown.length < HARBOR_LIST_LIMIT) shown.push(place);
  }
  return { count, shown };
}
