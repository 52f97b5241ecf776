// Length rules for stored and checked texts. The library counts UTF-16 code units, as JavaScript
// strings do; the program's pack catalogue counts Unicode characters. A cut never leaves half of
// a surrogate pair behind, since a name ending in one can no longer be written to a GPX file.

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

function isLowSurrogate(code: number): boolean {
  return code >= 0xdc00 && code <= 0xdfff;
}

/** The longest start of `text` that is at most `limit` code units long and splits no pair. */
export function cutText(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const end = limit > 0 && isHighSurrogate(text.charCodeAt(limit - 1)) && isLowSurrogate(text.charCodeAt(limit)) ? limit - 1 : limit;
  return text.slice(0, end);
}

/** The number of Unicode characters (code points), counting an unpaired surrogate as one. */
export function characterCount(text: string): number {
  let count = 0;
  for (const _character of text) count += 1;
  return count;
}

const SURROGATE = /[\uD800-\uDFFF]/g;

/** Where the first surrogate at or after `from` is that is not half of a pair, or -1. */
export function unpairedSurrogateIndex(text: string, from = 0): number {
  SURROGATE.lastIndex = from;
  for (let found = SURROGATE.exec(text); found !== null; found = SURROGATE.exec(text)) {
    const index = found.index;
    if (!isHighSurrogate(text.charCodeAt(index)) || !isLowSurrogate(text.charCodeAt(index + 1))) return index;
    SURROGATE.lastIndex = index + 2;
  }
  return -1;
}

/** The text with every unpaired surrogate replaced by U+FFFD, so that it can be encoded. */
export function wellFormedText(text: string): string {
  let result = '';
  let start = 0;
  for (let index = unpairedSurrogateIndex(text); index >= 0; index = unpairedSurrogateIndex(text, start)) {
    result += `${text.slice(start, index)}\ufffd`;
    start = index + 1;
  }
  return start === 0 ? text : result + text.slice(start);
}
