// Catalogue search: a linear scan in dataset order, no ranking. Deleting back reuses the matches
// found on the way.

import { distanceMetres, type LatLng } from '../routes/routeDistance';
import { foldCatalogueText, foldQuery } from './foldSearchText';
import type { HarborPlace } from './harborPlace';

export const HARBOR_LIST_LIMIT = 40;

export interface HarborMatches {
  readonly count: number;
  /** The first `HARBOR_LIST_LIMIT` matches, in dataset order or nearest first. */
  readonly shown: readonly HarborPlace[];
}

/**
 * Every place's "name municipality" folded for search, joined into one text with a line break
 * after each (no folded query holds one, so no match spans two places), and where each starts:
 * one `indexOf` then skips over every place that does not match.
 */
interface SearchText {
  readonly text: string;
  /** Where each place's text starts, and after the last, the joined text's length. */
  readonly starts: Int32Array;
}

const searchTexts = new WeakMap<readonly HarborPlace[], SearchText>();

/** The joined search text of a place list, worked out once per list. */
function searchTextOf(places: readonly HarborPlace[]): SearchText {
  let searchText = searchTexts.get(places);
  if (searchText === undefined) {
    const texts = places.map((place) => `${foldCatalogueText(`${place.name} ${place.municipality ?? ''}`)}\n`);
    const starts = new Int32Array(places.length + 1);
    for (let index = 0; index < texts.length; index += 1) starts[index + 1] = starts[index]! + texts[index]!.length;
    searchText = { text: texts.join(''), starts };
    searchTexts.set(places, searchText);
  }
  return searchText;
}

/** The places one search matched, kept so that a later keystroke can reuse them. */
interface PreviousSearch {
  readonly query: string;
  /** Indices into the place list, in order; null when every place matched. */
  readonly matched: Int32Array | null;
}

/**
 * The searches along what is being typed, shortest query first, each query a part of the next,
 * so that deleting back finds its earlier matches kept. A change of the favorites filter starts
 * the chain anew.
 */
interface SearchChain {
  readonly favoritesOnly: boolean;
  readonly favoriteIds: ReadonlySet<string>;
  readonly searches: PreviousSearch[];
}

/** Enough for any query typed by hand; a longer chain drops its oldest searches. */
const CHAIN_LIMIT = 40;

const searchChains = new WeakMap<readonly HarborPlace[], SearchChain>();

/**
 * The chain of searches the query continues: searches whose query is not a part of this one
 * are dropped, as typing went elsewhere.
 */
function chainOf(places: readonly HarborPlace[], query: string, favoritesOnly: boolean, favoriteIds: ReadonlySet<string>): SearchChain {
  let chain = searchChains.get(places);
  if (chain === undefined || chain.favoritesOnly !== favoritesOnly || chain.favoriteIds !== favoriteIds) {
    chain = { favoritesOnly, favoriteIds, searches: [] };
    searchChains.set(places, chain);
  }
  let kept = chain.searches.length;
  while (kept > 0 && !query.includes(chain.searches[kept - 1]!.query)) kept -= 1;
  chain.searches.length = kept;
  return chain;
}

/** The matched places (null: every place) nearest `from` first; places equally far keep their dataset order. */
function nearestFirst(places: readonly HarborPlace[], matched: Int32Array | null, from: LatLng): HarborPlace[] {
  const indices = matched ?? places.keys();
  const distances = Array.from(indices, (index) => ({ index, metres: distanceMetres(from, places[index]!) }));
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
  const chain = chainOf(places, query, favoritesOnly, favoriteIds);
  const last = chain.searches.at(-1);
  let matched: Int32Array | null;
  if (last?.query === query) {
    matched = last.matched;
  } else {
    matched = query === '' && !favoritesOnly ? null : search(places, query, favoritesOnly, favoriteIds);
    if (chain.searches.length === CHAIN_LIMIT) chain.searches.shift();
    chain.searches.push({ query, matched });
  }
  if (matched === null) {
    return { count: places.length, shown: near === null ? places.slice(0, HARBOR_LIST_LIMIT) : nearestFirst(places, null, near) };
  }
  const shown = near === null ? Array.from(matched.subarray(0, HARBOR_LIST_LIMIT), (index) => places[index]!) : nearestFirst(places, matched, near);
  return { count: matched.length, shown };
}

/** The indices of the places that match, in dataset order. */
function search(places: readonly HarborPlace[], query: string, favoritesOnly: boolean, favoriteIds: ReadonlySet<string>): Int32Array {
  const matched = new Int32Array(places.length);
  let count = 0;
  const take = (index: number) => {
    if (favoritesOnly && !favoriteIds.has(places[index]!.id)) return;
    matched[count] = index;
    count += 1;
  };
  if (query === '') {
    for (let index = 0; index < places.length; index += 1) take(index);
    return matched.subarray(0, count);
  }
  const { text, starts } = searchTextOf(places);
  let index = 0;
  for (let found = text.indexOf(query); found !== -1; found = text.indexOf(query, starts[index]!)) {
    while (starts[index + 1]! <= found) index += 1;
    take(index);
    index += 1;
  }
  return matched.subarray(0, count);
}
