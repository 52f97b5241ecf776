// A pull reader for XML 1.0 with namespaces, strict about well-formedness as the engine's own
// parser is, without building a document: a GPX log of megabytes is thousands of points in tens
// of thousands of elements, and the reader needs a few attributes and names of them. Texts and
// attribute values are decoded only when asked for. A document type declaration is refused like
// any markup the reader does not know (the GPX reader says why before it gets here).

import { unpairedSurrogateIndex } from '../text/cutText';

export class XmlSyntaxError extends Error {
  constructor(message: string, offset: number) {
    super(`${message} (ved tegn ${offset})`);
    this.name = 'XmlSyntaxError';
  }
}

export type XmlEvent = 'start' | 'end' | 'text';

// The Name production of XML 1.0 (fifth edition) without the colon, and a qualified name of one or
// two of them. A character beyond the basic plane is a surrogate pair here, let in by its halves:
// a half without the other is refused before any name is read.
const NAME_START = 'A-Z_a-z\\u00C0-\\u00D6\\u00D8-\\u00F6\\u00F8-\\u02FF\\u0370-\\u037D\\u037F-\\u1FFF\\u200C\\u200D\\u2070-\\u218F\\u2C00-\\u2FEF\\u3001-\\uD7FF\\uD800-\\uDB7F\\uDC00-\\uDFFF\\uF900-\\uFDCF\\uFDF0-\\uFFFD';
const NAME_CHAR = `${NAME_START}\\-.0-9\\u00B7\\u0300-\\u036F\\u203F\\u2040`;
const NC_NAME = `[${NAME_START}][${NAME_CHAR}]*`;
const QNAME = `${NC_NAME}(?::${NC_NAME})?`;
const SPACE = '[ \\t\\r\\n]';

const START_TAG = new RegExp(`<(${QNAME})`, 'y');
const ATTRIBUTE = new RegExp(`${SPACE}+(${QNAME})${SPACE}*=${SPACE}*(?:"([^<"]*)"|'([^<']*)')`, 'y');
const START_TAG_END = new RegExp(`${SPACE}*(/?)>`, 'y');
const END_TAG = new RegExp(`</(${QNAME})${SPACE}*>`, 'y');
const BLANKS = new RegExp(`${SPACE}*`, 'y');
const PROCESSING_INSTRUCTION = new RegExp(`<\\?(${NC_NAME})(?:${SPACE}|(?=\\?>))`, 'y');
const XML_DECLARATION = new RegExp(
  `<\\?xml${SPACE}+version${SPACE}*=${SPACE}*(["'])1\\.[0-9]+\\1` +
    `(?:${SPACE}+encoding${SPACE}*=${SPACE}*(["'])[A-Za-z][A-Za-z0-9._-]*\\2)?` +
    `(?:${SPACE}+standalone${SPACE}*=${SPACE}*(["'])(?:yes|no)\\3)?${SPACE}*\\?>`,
  'y',
);
// Characters XML does not allow anywhere, a reference to one included: the C0 controls but tab
// and line ends, U+FFFE and U+FFFF, and surrogates that are not a pair. Pairs are looked at only
// where the text has a surrogate at all: one expression with a lookbehind for them took WebKit
// 130–360 ms over a 4 MB log, several times the whole reading without it.
const NOT_CHARACTER = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/;
const REFERENCE = /&(?:(amp|lt|gt|quot|apos)|#([0-9]+)|#x([0-9a-fA-F]+));/y;
const NAMED_REFERENCES: Readonly<Record<string, string>> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
const LINE_END = /\r\n?/g;
const ATTRIBUTE_BLANK = /[\t\n]/g;

// A URI reference by RFC 3986, which every namespace name must be: the engine refuses a document
// declaring one that is not (a space in it, a port that is not a number), as it must be refused
// here too.
const UNRESERVED = 'A-Za-z0-9\\-._~';
const SUB_DELIMITERS = "!$&'()*+,;=";
const PERCENT_ENCODED = '%[0-9A-Fa-f]{2}';
const PATH_CHARACTER = `(?:[${UNRESERVED}${SUB_DELIMITERS}:@]|${PERCENT_ENCODED})`;
const QUERY = `(?:${PATH_CHARACTER}|[/?])*`;
const AUTHORITY =
  `(?:(?:[${UNRESERVED}${SUB_DELIMITERS}:]|${PERCENT_ENCODED})*@)?` +
  `(?:\\[[${UNRESERVED}${SUB_DELIMITERS}:]+\\]|(?:[${UNRESERVED}${SUB_DELIMITERS}]|${PERCENT_ENCODED})*)(?::[0-9]*)?`;
const PATH_AFTER_AUTHORITY = `(?:/${PATH_CHARACTER}*)*`;
const PATH_ABSOLUTE = `/(?:${PATH_CHARACTER}+(?:/${PATH_CHARACTER}*)*)?`;
const PATH_ROOTLESS = `${PATH_CHARACTER}+(?:/${PATH_CHARACTER}*)*`;
const PATH_NO_SCHEME = `(?:[${UNRESERVED}${SUB_DELIMITERS}@]|${PERCENT_ENCODED})+(?:/${PATH_CHARACTER}*)*`;
const QUERY_AND_FRAGMENT = `(?:\\?${QUERY})?(?:#${QUERY})?`;
const URI_REFERENCE = new RegExp(
  `^(?:[A-Za-z][A-Za-z0-9+\\-.]*:(?://${AUTHORITY}${PATH_AFTER_AUTHORITY}|${PATH_ABSOLUTE}|${PATH_ROOTLESS})?${QUERY_AND_FRAGMENT}` +
    `|(?://${AUTHORITY}${PATH_AFTER_AUTHORITY}|${PATH_ABSOLUTE}|${PATH_NO_SCHEME})?${QUERY_AND_FRAGMENT})$`,
);

const XML_NAMESPACE = 'http://www.w3.org/XML/1998/namespace';
const XMLNS_NAMESPACE = 'http://www.w3.org/2000/xmlns/';
const PREDECLARED: ReadonlyMap<string, string> = new Map([['xml', XML_NAMESPACE]]);

function isCharacter(code: number): boolean {
  return code === 0x9 || code === 0xa || code === 0xd || (code >= 0x20 && code <= 0xd7ff) ||
    (code >= 0xe000 && code <= 0xfffd) || (code >= 0x10000 && code <= 0x10ffff);
}

function prefixOf(qualifiedName: string): string | null {
  const colon = qualifiedName.indexOf(':');
  return colon < 0 ? null : qualifiedName.slice(0, colon);
}

interface OpenElement {
  readonly qualifiedName: string;
  /** The prefixes in scope inside it. */
  readonly prefixes: ReadonlyMap<string, string>;
}

export class XmlReader {
  private readonly source: string;
  private position = 0;
  private readonly open: OpenElement[] = [];
  private rootSeen = false;
  /** The element of the last start event when it ends at once (`<a/>`): its end event is next. */
  private emptyElement: OpenElement | null = null;
  /** Where the next `&` and `]]>` are (the text's length for none), looked up again only once passed. */
  private nextAmpersand = -1;
  private nextSectionEnd = -1;

  /** The local name of the element of the last start or end event. */
  localName = '';
  /** The attributes of the last start event, as written: qualified name and raw value in turn. */
  private attributes: string[] = [];
  private textStart = 0;
  private textEnd = 0;
  private textIsSection = false;

  constructor(source: string) {
    this.source = source;
    const wrong = NOT_CHARACTER.exec(source)?.index ?? unpairedSurrogateIndex(source);
    if (wrong >= 0) throw new XmlSyntaxError('Tegn som XML ikke tillater', wrong);
    if (source.charCodeAt(0) === 0xfeff) this.position = 1;
    if (source.startsWith('<?xml', this.position) && /[ \t\r\n?]/.test(source.charAt(this.position + 5))) {
      XML_DECLARATION.lastIndex = this.position;
      if (!XML_DECLARATION.test(source)) throw new XmlSyntaxError('Ugyldig XML-deklarasjon', this.position);
      this.position = XML_DECLARATION.lastIndex;
    }
  }

  /** How many elements are open around the current event; the root element is depth 1. */
  get depth(): number {
    return this.open.length;
  }

  /** The next event, or null at the end of a whole document. Throws XmlSyntaxError at the first fault. */
  next(): XmlEvent | null {
    if (this.emptyElement !== null) {
      this.open.pop();
      this.localName = localNameOf(this.emptyElement.qualifiedName);
      this.emptyElement = null;
      this.attributes = [];
      return 'end';
    }
    const source = this.source;
    for (;;) {
      const position = this.position;
      const markup = source.indexOf('<', position);
      const textEnd = markup < 0 ? source.length : markup;
      if (textEnd > position) {
        if (this.open.length === 0) {
          BLANKS.lastIndex = position;
          BLANKS.test(source);
          if (BLANKS.lastIndex !== textEnd) throw new XmlSyntaxError('Tekst utenfor rotelementet', position);
        } else {
          this.checkText(position, textEnd);
          this.position = textEnd;
          return this.textEvent(position, textEnd, false);
        }
      }
      if (markup < 0) {
        if (!this.rootSeen) throw new XmlSyntaxError('Dokumentet har ikke noe rotelement', source.length);
        if (this.open.length > 0) throw new XmlSyntaxError('Et element er ikke avsluttet', source.length);
        this.position = source.length;
        return null;
      }
      this.position = markup;
      const next = source.charCodeAt(markup + 1);
      if (next === 0x2f /* / */) return this.endTag(markup);
      if (next === 0x3f /* ? */) {
        this.skipProcessingInstruction(markup);
        continue;
      }
      if (next === 0x21 /* ! */) {
        if (source.startsWith('<!--', markup)) {
          this.skipComment(markup);
          continue;
        }
        if (source.startsWith('<![CDATA[', markup) && this.open.length > 0) {
          const end = source.indexOf(']]>', markup + 9);
          if (end < 0) throw new XmlSyntaxError('En CDATA-seksjon er ikke avsluttet', markup);
          this.position = end + 3;
          return this.textEvent(markup + 9, end, true);
        }
        throw new XmlSyntaxError('Ugyldig markering', markup);
      }
      return this.startTag(markup);
    }
  }

  /** The decoded value of the last start event's attribute of this qualified name, or null. */
  attribute(qualifiedName: string): string | null {
    const attributes = this.attributes;
    for (let index = 0; index < attributes.length; index += 2) {
      if (attributes[index] === qualifiedName) return decodeAttribute(attributes[index + 1]!);
    }
    return null;
  }

  /** The decoded text of the last text event, line ends as written read as line feeds. */
  text(): string {
    const raw = this.source.slice(this.textStart, this.textEnd);
    const text = raw.includes('\r') ? raw.replace(LINE_END, '\n') : raw;
    return this.textIsSection ? text : decodeReferences(text);
  }

  private textEvent(start: number, end: number, isSection: boolean): XmlEvent {
    this.textStart = start;
    this.textEnd = end;
    this.textIsSection = isSection;
    return 'text';
  }

  /** Character data may hold references only as `&…;` and never the end of a CDATA section. */
  private checkText(start: number, end: number): void {
    const source = this.source;
    if (this.nextSectionEnd < start) this.nextSectionEnd = indexOrLength(source, ']]>', start);
    if (this.nextSectionEnd < end) throw new XmlSyntaxError('«]]>» i tekst', this.nextSectionEnd);
    for (;;) {
      if (this.nextAmpersand < start) this.nextAmpersand = indexOrLength(source, '&', start);
      if (this.nextAmpersand >= end) return;
      start = referenceEnd(source, this.nextAmpersand, this.nextAmpersand);
    }
  }

  private startTag(markup: number): XmlEvent {
    const source = this.source;
    if (this.open.length === 0 && this.rootSeen) throw new XmlSyntaxError('Mer enn ett rotelement', markup);
    START_TAG.lastIndex = markup;
    const tag = START_TAG.exec(source);
    if (tag === null) throw new XmlSyntaxError('Ugyldig starttagg', markup);
    const qualifiedName = tag[1]!;
    const attributes: string[] = [];
    let position = START_TAG.lastIndex;
    let declares = false;
    for (;;) {
      ATTRIBUTE.lastIndex = position;
      const attribute = ATTRIBUTE.exec(source);
      if (attribute === null) break;
      const name = attribute[1]!;
      const value = attribute[2] ?? attribute[3]!;
      let ampersand = value.indexOf('&');
      while (ampersand >= 0) ampersand = value.indexOf('&', referenceEnd(value, ampersand, position));
      for (let index = 0; index < attributes.length; index += 2) {
        if (attributes[index] === name) throw new XmlSyntaxError('Et attributt står to ganger', position);
      }
      if (name === 'xmlns' || name.startsWith('xmlns:')) declares = true;
      attributes.push(name, value);
      position = ATTRIBUTE.lastIndex;
    }
    START_TAG_END.lastIndex = position;
    const end = START_TAG_END.exec(source);
    if (end === null) throw new XmlSyntaxError('Ugyldig starttagg', position);
    this.position = START_TAG_END.lastIndex;

    const parentPrefixes = this.open.length === 0 ? PREDECLARED : this.open[this.open.length - 1]!.prefixes;
    const prefixes = declares ? declaredPrefixes(parentPrefixes, attributes, markup) : parentPrefixes;
    checkNamespaces(qualifiedName, attributes, prefixes, markup);

    const element: OpenElement = { qualifiedName, prefixes };
    this.open.push(element);
    this.rootSeen = true;
    this.attributes = attributes;
    this.localName = localNameOf(qualifiedName);
    if (end[1] === '/') this.emptyElement = element;
    return 'start';
  }

  private endTag(markup: number): XmlEvent {
    END_TAG.lastIndex = markup;
    const tag = END_TAG.exec(this.source);
    const element = this.open.pop();
    if (tag === null || element === undefined || element.qualifiedName !== tag[1]) {
      throw new XmlSyntaxError('Slutttaggen passer ikke til elementet', markup);
    }
    this.position = END_TAG.lastIndex;
    this.localName = localNameOf(element.qualifiedName);
    this.attributes = [];
    return 'end';
  }

  private skipProcessingInstruction(markup: number): void {
    PROCESSING_INSTRUCTION.lastIndex = markup;
    const instruction = PROCESSING_INSTRUCTION.exec(this.source);
    if (instruction === null || instruction[1]!.toLowerCase() === 'xml') {
      throw new XmlSyntaxError('Ugyldig behandlingsinstruksjon', markup);
    }
    const end = this.source.indexOf('?>', PROCESSING_INSTRUCTION.lastIndex);
    if (end < 0) throw new XmlSyntaxError('En behandlingsinstruksjon er ikke avsluttet', markup);
    this.position = end + 2;
  }

  private skipComment(markup: number): void {
    const doubleHyphen = this.source.indexOf('--', markup + 4);
    if (doubleHyphen < 0 || this.source.charCodeAt(doubleHyphen + 2) !== 0x3e /* > */) {
      throw new XmlSyntaxError('Ugyldig kommentar', markup);
    }
    this.position = doubleHyphen + 3;
  }
}

function indexOrLength(source: string, searched: string, from: number): number {
  const index = source.indexOf(searched, from);
  return index < 0 ? source.length : index;
}

function localNameOf(qualifiedName: string): string {
  const colon = qualifiedName.indexOf(':');
  return colon < 0 ? qualifiedName : qualifiedName.slice(colon + 1);
}

/** Where the reference at `ampersand` ends; throws when it is none or names no character XML allows. */
function referenceEnd(text: string, ampersand: number, offset: number): number {
  REFERENCE.lastIndex = ampersand;
  const reference = REFERENCE.exec(text);
  if (reference === null) throw new XmlSyntaxError('Ugyldig referanse', offset);
  if (reference[1] === undefined) {
    const code = reference[2] !== undefined ? Number(reference[2]) : Number.parseInt(reference[3]!, 16);
    if (!isCharacter(code)) throw new XmlSyntaxError('Ugyldig referanse', offset);
  }
  return REFERENCE.lastIndex;
}

/** Raw character data with its references replaced; the references were checked when read. */
function decodeReferences(raw: string): string {
  if (!raw.includes('&')) return raw;
  let decoded = '';
  let done = 0;
  for (let ampersand = raw.indexOf('&'); ampersand >= 0; ampersand = raw.indexOf('&', done)) {
    REFERENCE.lastIndex = ampersand;
    const reference = REFERENCE.exec(raw)!;
    decoded += raw.slice(done, ampersand);
    decoded += reference[1] !== undefined
      ? NAMED_REFERENCES[reference[1]]!
      : String.fromCodePoint(reference[2] !== undefined ? Number(reference[2]) : Number.parseInt(reference[3]!, 16));
    done = REFERENCE.lastIndex;
  }
  return decoded + raw.slice(done);
}

/** An attribute value as its element holds it: line ends and tabs as written become spaces, references their characters. */
function decodeAttribute(raw: string): string {
  const spaced = /[\t\n\r]/.test(raw) ? raw.replace(LINE_END, ' ').replace(ATTRIBUTE_BLANK, ' ') : raw;
  return decodeReferences(spaced);
}

function declaredPrefixes(parent: ReadonlyMap<string, string>, attributes: readonly string[], offset: number): ReadonlyMap<string, string> {
  const prefixes = new Map(parent);
  for (let index = 0; index < attributes.length; index += 2) {
    const name = attributes[index]!;
    if (name !== 'xmlns' && !name.startsWith('xmlns:')) continue;
    const namespace = decodeAttribute(attributes[index + 1]!);
    if (!URI_REFERENCE.test(namespace)) throw new XmlSyntaxError('Et navnerom er ikke en gyldig URI', offset);
    if (name === 'xmlns') continue;
    const prefix = name.slice(6);
    const reserved = prefix === 'xmlns' || (prefix === 'xml') !== (namespace === XML_NAMESPACE) || namespace === XMLNS_NAMESPACE;
    if (namespace === '' || reserved) throw new XmlSyntaxError('Ugyldig navneromsdeklarasjon', offset);
    prefixes.set(prefix, namespace);
  }
  return prefixes;
}

/** Every prefix used is declared, `xmlns` names no element, and no two attributes share a namespace and local name. */
function checkNamespaces(elementName: string, attributes: readonly string[], prefixes: ReadonlyMap<string, string>, offset: number): void {
  const elementPrefix = prefixOf(elementName);
  if (elementPrefix !== null && (elementPrefix === 'xmlns' || !prefixes.has(elementPrefix))) {
    throw new XmlSyntaxError('Et navneromsprefiks er ikke deklarert', offset);
  }
  let expanded: Set<string> | null = null;
  for (let index = 0; index < attributes.length; index += 2) {
    const name = attributes[index]!;
    const prefix = prefixOf(name);
    if (prefix === null || prefix === 'xmlns') continue;
    const namespace = prefixes.get(prefix);
    if (namespace === undefined) throw new XmlSyntaxError('Et navneromsprefiks er ikke deklarert', offset);
    expanded ??= new Set();
    const key = `${namespace} ${localNameOf(name)}`;
    if (expanded.has(key)) throw new XmlSyntaxError('Et attributt står to ganger', offset);
    expanded.add(key);
  }
}
