// Catalogue search as people type on any keyboard: Norwegian letters written plainly (a for å,
// o for ø, ae or a for æ), accents left out, and words run together or apart.

const WHITE_SPACE = /\s+/gu;
const COMBINING_MARKS = /\p{M}/gu;

function fold(text: string, aeLetter: 'ae' | 'a'): string {
  return text
    .toLocaleLowerCase('nb-NO')
    .normalize('NFD')
    .replace(COMBINING_MARKS, '')
    .replaceAll('ø', 'o')
    .replaceAll('æ', aeLetter)
    .replace(WHITE_SPACE, '');
}

/** A typed query in the form the catalogue texts are searched in; "" when nothing is typed. */
export function foldQuery(query: string): string {
  return fold(query, 'ae');
}

/**
 * A catalogue text in every form a folded query may be a part of: "æ" once written "ae" and once
 * "a", the two forms joined by a line break that no folded query holds, so that one substring test
 * finds a query in either form and never across them.
 */
export function foldCatalogueText(text: string): string {
  const withAe = fold(text, 'ae');
  const withA = fold(text, 'a');
  return withAe === withA ? withAe : `${withAe}\n${withA}`;
}
