import { describe, expect, it } from 'vitest';
import { foldCatalogueText, foldQuery } from './foldSearchText';

describe('search folding', () => {
  it.each([
    ['  Rådhus ', 'radhus'],
    ['Aker Brygge', 'akerbrygge'],
    ['TJUVHOLMEN', 'tjuvholmen'],
    ['Bodø', 'bodo'],
    ['Ærø', 'aero'],
    ['Café Søndre\tkai', 'cafesondrekai'],
    ['   ', ''],
  ])('the query %j is searched as %j', (query, folded) => {
    expect(foldQuery(query)).toBe(folded);
  });

  it.each([
    ['Kjerringøy Oslo', 'kjerringoyoslo'],
    ['Ærø Marina ', 'aeromarina\naromarina'],
  ])('the catalogue text %j is searched in %j', (text, folded) => {
    expect(foldCatalogueText(text)).toBe(folded);
  });
});
