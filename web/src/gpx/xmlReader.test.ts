import { describe, expect, it } from 'vitest';
import { XmlReader, XmlSyntaxError, type XmlEvent } from './xmlReader';

function readAll(source: string): string[] {
  const reader = new XmlReader(source);
  const events: string[] = [];
  for (let event: XmlEvent | null = reader.next(); event !== null; event = reader.next()) {
    events.push(event === 'text' ? `text ${JSON.stringify(reader.text())}` : `${event} ${reader.localName} ${reader.depth}`);
  }
  return events;
}

// Each verdict is the one WebKit's own XML parser gives for the same text, but for a lone
// surrogate: that parser stops at one without saying so. (A file decoded as UTF-8 never holds one.)
describe('XML reader: well-formedness as the engine judges it', () => {
  it.each([
    '<gpx/>',
    '<gpx><![CDATA[x]]></gpx>',
    '<gpx><a:b xmlns:a="u"/></gpx>',
    '\uFEFF<gpx/>',
    '<gpx><?pi data?></gpx>',
    '<gpx></gpx >',
    '<gpx><!----></gpx>',
    '<?xml version="1.0" encoding="ISO-8859-1"?><gpx/>',
    '<?xml version="1.0" standalone="yes" ?>\n<gpx/>',
    '<?xml-stylesheet href="a.xsl"?><gpx/>',
    '<gpx xmlns:xml="http://www.w3.org/XML/1998/namespace" xml:lang="no"/>',
    '<gpx a="x\ty" b=\'"\'\n/>',
    '<gpx><a.b-c_d/><é/><a·b/></gpx>',
    '<gpx>\r\n</gpx>',
    '<gpx><![CDATA[ ]]]></gpx>',
    '<gpx>x]]y > z</gpx>',
    '<gpx>&amp;&lt;&gt;&quot;&apos;&#65;&#x41;&#x1F6A2;</gpx>',
    '<gpx xmlns="u"><a xmlns=""/></gpx>',
    '<!-- c --><gpx/><!-- d --><?pi?>',
    '<gpx a="1" xmlns:a="u" a:a="2"/>',
    '<gpx>\uD83D\uDEA2</gpx>',
    '<gpx xmlns="http://www.topografix.com/GPX/1/1" xmlns:a="urn:x:y" xmlns:b="../b?c=%20#d" xmlns:c="http://[::1]:80/"/>',
  ])('accepts %j', (source) => {
    expect(() => readAll(source)).not.toThrow();
  });

  it.each([
    ['an end tag of another element', '<gpx><trk></gpx>'],
    ['an undeclared element prefix', '<gpx><a:b/></gpx>'],
    ['an undeclared attribute prefix', '<gpx a:b="1"/>'],
    ['an attribute twice', '<gpx a="1" a="2"/>'],
    ['an attribute twice by namespace', '<gpx xmlns:a="u" xmlns:b="u" a:x="1" b:x="2"/>'],
    ['attributes without a space between', '<gpx a="1"b="2"/>'],
    ['an unquoted value', '<gpx a=1/>'],
    ['a < in a value', '<gpx a="<"/>'],
    ['an undefined entity', '<gpx>&foo;</gpx>'],
    ['a bare ampersand', '<gpx>a & b</gpx>'],
    ['a reference without its semicolon', '<gpx>&#65</gpx>'],
    ['an empty reference', '<gpx>&;</gpx>'],
    ['a reference to NUL', '<gpx>&#0;</gpx>'],
    ['a reference to a surrogate', '<gpx>&#xD800;</gpx>'],
    ['a reference beyond Unicode in a value', '<gpx a="&#x110000;"/>'],
    ['a control character', '<gpx>\u0001</gpx>'],
    ['U+FFFE', '<gpx>\uFFFE</gpx>'],
    ['a lone surrogate', '<gpx>\uD83D</gpx>'],
    [']]> in text', '<gpx>]]></gpx>'],
    ['-- in a comment', '<gpx><!-- a -- b --></gpx>'],
    ['a comment ending in --->', '<gpx><!-- a ---></gpx>'],
    ['a declaration after blanks', '  <?xml version="1.0"?><gpx/>'],
    ['a declaration of version 2.0', '<?xml version="2.0"?><gpx/>'],
    ['a declaration without a version', '<?xml?><gpx/>'],
    ['an XML processing instruction in capitals', '<?XML version="1.0"?><gpx/>'],
    ['an xml processing instruction inside', '<gpx><?xml x?></gpx>'],
    ['two roots', '<gpx/><gpx/>'],
    ['text after the root', '<gpx/>text'],
    ['a non-breaking space after the root', '<gpx/>\u00A0'],
    ['CDATA before the root', '<![CDATA[x]]><gpx/>'],
    ['a document type inside', '<gpx><!DOCTYPE x></gpx>'],
    ['an empty namespace for a prefix', '<gpx xmlns:a=""/>'],
    ['a prefix undeclared again', '<gpx xmlns:a="u"><a:b xmlns:a=""/></gpx>'],
    ['the xmlns prefix on an element', '<gpx><xmlns:a/></gpx>'],
    ['the xmlns prefix declared', '<gpx xmlns:xmlns="u"/>'],
    ['a name of three parts', '<gpx><a:b:c/></gpx>'],
    ['an attribute name of three parts', '<gpx a:b:c="1"/>'],
    ['an empty local name', '<gpx><a:/></gpx>'],
    ['an empty prefix', '<:a/>'],
    ['a name starting with a hyphen', '<gpx><-a/></gpx>'],
    ['an attribute name starting with a digit', '<gpx 1a="x"/>'],
    ['a space before the end of an empty tag', '<gpx/ >'],
    ['a space after the < of an end tag', '<gpx >< /gpx>'],
    ['an end tag alone', '</ gpx>'],
    ['an unclosed root', '<gpx>'],
    ['an unclosed comment', '<gpx><!-- a </gpx>'],
    ['an unclosed CDATA section', '<gpx><![CDATA[ a </gpx>'],
    ['no element at all', '<!-- only -->'],
    ['a namespace with a space', '<gpx xmlns="htt p://www.topografix.com/GPX/1/1"/>'],
    ['a namespace with a line break', '<gpx xmlns="http://www.topografix.com/GPX/\n1/1"/>'],
    ['a namespace whose port is no number', '<gpx xmlns:a="http://www.topogra:fix.com/GPX/1/1"/>'],
    ['a namespace with a >', '<gpx xmlns="http://www.to-->pografix.com/GPX/1/1"/>'],
    ['a relative namespace with a colon first', '<gpx xmlns:a="ht&amp;tp://x"/>'],
  ])('refuses %s', (_case, source) => {
    expect(() => readAll(source)).toThrow(XmlSyntaxError);
  });
});

describe('XML reader: what it reports', () => {
  it('reports starts, texts and ends with their local names and depths, an empty element as a start and an end', () => {
    expect(readAll('<?xml version="1.0"?>\n<g:gpx xmlns:g="urn:x"><trk><!-- c --><name>A &amp; B<![CDATA[ <C> ]]></name><trkseg/></trk></g:gpx>')).toEqual([
      'start gpx 1',
      'start trk 2',
      'start name 3',
      'text "A & B"',
      'text " <C> "',
      'end name 2',
      'start trkseg 3',
      'end trkseg 2',
      'end trk 1',
      'end gpx 0',
    ]);
  });

  it('reads line ends as line feeds, in text and in CDATA, but keeps a referenced carriage return', () => {
    expect(readAll('<a>1\r\n2\r3&#13;<![CDATA[4\r\n]]></a>').filter((event) => event.startsWith('text'))).toEqual([
      'text "1\\n2\\n3\\r"',
      'text "4\\n"',
    ]);
  });

  it('gives attribute values decoded, with line ends and tabs as spaces but referenced ones kept', () => {
    const reader = new XmlReader(`<trkpt lat=" 59.9&#10;" lon='1\r\n0\t&#9;&#x41;&lt;' g:lat="0" xmlns:g="u"/>`);
    expect(reader.next()).toBe('start');
    expect(reader.attribute('lat')).toBe(' 59.9\n');
    expect(reader.attribute('lon')).toBe('1 0 \tA<');
    expect(reader.attribute('g:lat')).toBe('0');
    expect(reader.attribute('ele')).toBeNull();
    expect(reader.next()).toBe('end');
    expect(reader.attribute('lat')).toBeNull();
    expect(reader.next()).toBeNull();
  });
});
