// Catalogue search: a linear scan in dataset order, no ranking.

import type { HarbourPlace } from './harbourPlace';

export const HARBOR_LIST_LIMIT = 40;

export interface HarborMatches {
  readonly count: number;
  /** The first `HARBOR_LIST_LIMIT` matches, in dataset order. */
  readonly shown: readonly HarbourPlace[];
}

export function normaliseQuery(searchText: string): string {
  return searchText.toLocaleLowerCase('nb-NO').trim();
}

const searchTexts = new WeakMap<readonly HarbourPlace[], readonly string[]>();

/** Each place's "name municipality" in "nb-NO" lower case, worked out once per place list. */
function searchTextsOf(places: readonly HarbourPlace[]): readonly string[] {
  let texts = searchTexts.get(places);
  if (texts === undefined) {
    texts = places.map((place) => `${place.name} ${place.municipality ?? ''}`.toLocaleLowerCase('nb-NO'));
    searchTexts.set(places, texts);
  }
  return texts;
}

export function matchHarbors(
  places: readonly HarbourPlace[],
  searchText: string,
  favouritesOnly: boolean,
  favouriteIds: ReadonlySet<string>,
): HarborMatches {
  const query = normaliseQuery(searchText);
  const texts = searchTextsOf(places);
  const shown: HarbourPlace[] = [];
  let count = 0;
  for (let index = 0; index < places.length; index += 1) {
    const place = places[index]!;
    if (favouritesOnly && !favouriteIds.has(place.id)) continue;
    if (query !== '' && !texts[index]!.includes(query)) continue;
    count += 1;
    if (shown.length < HARBOR_LIST_LIMIT) shown.push(place);
  }
  return { count, shown };
}
