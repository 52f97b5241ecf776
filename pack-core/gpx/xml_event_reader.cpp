/*
 * Splits a document into XML events, one per call. next looks at the byte at position_ and
 * dispatches to a reader for text, a reference or markup. Each reader checks its token, moves
 * position_ past it and returns views into the document. Start tags push their name onto
 * open_elements_, and end tags must match the top entry and pop it. Every failure, a document type
 * and the end of input go through finish, which stores the event so the reader advances no
 * further.
 */
#include "gpx/xml_event_reader.h"

#include "gpx/xml_characters.h"

#include <algorithm>

namespace skarvel::gpx {

namespace {

// The UTF-8 encoding of U+FEFF. The constructor skips it only at offset 0.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_space_byte(char c)
{
    return is_xml_space(static_cast<unsigned char>(c));
}

bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

// VersionNum: "1." followed by digits.
bool is_version_number(std::string_view value)
{
    // "1.0" and "1.10" pass. "1." fails the size check, and "2.0" fails the prefix.
    return value.size() > 2 && value.starts_with("1.") && std::ranges::all_of(value.substr(2), is_ascii_digit);
}

// EncName: a letter, then letters, digits, ".", "_" or "-".
bool is_encoding_name(std::string_view value)
{
    return !value.empty() && is_ascii_letter(value.front())
        && std::ranges::all_of(value, [](char c) {
               return is_ascii_letter(c) || is_ascii_digit(c) || c == '.' || c == '_' || c == '-';
           });
}

}

XmlEventReader::XmlEventReader(std::string_view document)
    : document_(document)
{
    // content_start_ records where the content begins, so read_xml_declaration can require the
    // declaration to stand right there, after any byte-order mark.
    if (document_.starts_with(byte_order_mark))
        content_start_ = byte_order_mark.size();
    position_ = content_start_;
}

XmlEvent XmlEventReader::next()
{
    // A stored final event is checked first because position_ may still sit mid-document after a
    // SyntaxError.
    if (final_event_)
        return *final_event_;
    if (position_ == document_.size())
        return finish({ XmlEventKind::EndOfInput, {}, {} });
    switch (document_[position_]) {
    case '<':
        return read_markup();
    case '&':
        return read_reference();
    default:
        return read_text();
    }
}

XmlEvent XmlEventReader::finish(XmlEvent event)
{
    final_event_ = event;
    return event;
}

std::size_t XmlEventReader::skip_space(std::size_t at) const
{
    while (at < document_.size() && is_space_byte(document_[at]))
        ++at;
    return at;
}

XmlEvent XmlEventReader::read_text()
{
    // Text stops at the next "<" or "&", so "a&amp;b" yields Text "a", Reference "amp" and Text
    // "b".
    std::size_t end = document_.find_first_of("<&", position_);
    if (end == std::string_view::npos)
        end = document_.size();
    const std::string_view text = document_.substr(position_, end - position_);
    if (!is_xml_text(text) || text.find("]]>") != std::string_view::npos)
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    position_ = end;
    return { XmlEventKind::Text, text, {} };
}

XmlEvent XmlEventReader::read_reference()
{
    // The search also stops at "<" or "&", so a missing ";" cannot swallow the markup that
    // follows. In "&amp <b>" it meets "<" first and the reference is refused. The name's meaning
    // is not judged here; "&foo;" passes and the caller classifies it.
    const std::size_t end = document_.find_first_of(";<&", position_ + 1);
    if (end == std::string_view::npos || document_[end] != ';')
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    const std::string_view name = document_.substr(position_ + 1, end - position_ - 1);
    if (!is_xml_text(name))
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    position_ = end + 1;
    return { XmlEventKind::Reference, name, {} };
}

XmlEvent XmlEventReader::read_markup()
{
    // Longer prefixes are tested before shorter ones of the same family. "<!--", "<![CDATA[" and
    // "<!DOCTYPE" come before the catch-all "<!", and anything not starting with "<!", "<?" or
    // "</" is read as a start tag.
    const std::string_view rest = document_.substr(position_);
    if (rest.starts_with("<!--"))
        return read_comment();
    if (rest.starts_with("<![CDATA["))
        return read_cdata();
    if (rest.starts_with("<!DOCTYPE"))
        return finish({ XmlEventKind::DocumentType, {}, {} });
    if (rest.starts_with("<!"))
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    if (rest.starts_with("<?"))
        return read_processing_instruction();
    if (rest.starts_with("</"))
        return read_end_tag();
    return read_start_tag();
}

XmlEvent XmlEventReader::read_start_tag()
{
    const std::size_t name_start = position_ + 1;
    const std::size_t name_length = xml_name_length(document_.substr(name_start));
    const std::size_t name_end = name_start + name_length;
    // A name running to the end of the document means the tag has no ">".
    if (name_length == 0 || name_end == document_.size())
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    const char after_name = document_[name_end];
    // The name must end at white space, "/" or ">", so "<a=b>" is refused.
    if (!is_space_byte(after_name) && after_name != '/' && after_name != '>')
        return finish({ XmlEventKind::SyntaxError, {}, {} });

    // The tag ends at the first ">" outside a quoted attribute value.
    char quote = 0;
    // quote remembers an open quote character, so the ">" inside "x='a>b'" does not close the tag.
    // An unclosed quote runs to the end of the document and fails below.
    std::size_t close = name_end;
    for (; close < document_.size(); ++close) {
        const char c = document_[close];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    // Only the characters of the attribute text are checked here; its syntax is left to
    // XmlAttributeCheck.
    if (close == document_.size() || !is_xml_text(document_.substr(name_end, close - name_end)))
        return finish({ XmlEventKind::SyntaxError, {}, {} });

    const std::string_view name = document_.substr(name_start, name_length);
    std::string_view attributes = document_.substr(name_end, close - name_end);
    position_ = close + 1;
    // A "/" right before ">" marks an empty-element tag. It is cut off so the attributes hold only
    // attribute text, and no element is opened.
    if (attributes.ends_with('/')) {
        attributes.remove_suffix(1);
        return { XmlEventKind::EmptyElementTag, name, attributes };
    }
    open_elements_.push_back(name);
    return { XmlEventKind::StartTag, name, attributes };
}

XmlEvent XmlEventReader::read_end_tag()
{
    const std::size_t name_start = position_ + 2;
    const std::size_t name_length = xml_name_length(document_.substr(name_start));
    // White space may stand between the name and ">" of an end tag, as in "</a  >", but nothing
    // else may.
    const std::size_t close = skip_space(name_start + name_length);
    const std::string_view name = document_.substr(name_start, name_length);
    // Names are compared as exact bytes with the prefix included, so "</x:a>" does not close
    // "<a>". An end tag with nothing open is refused.
    if (name_length == 0 || close == document_.size() || document_[close] != '>' || open_elements_.empty()
        || open_elements_.back() != name)
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    open_elements_.pop_back();
    position_ = close + 1;
    return { XmlEventKind::EndTag, name, {} };
}

XmlEvent XmlEventReader::read_processing_instruction()
{
    const std::size_t target_start = position_ + 2;
    const std::size_t target_length = xml_name_length(document_.substr(target_start));
    if (target_length == 0)
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    const std::string_view target = document_.substr(target_start, target_length);
    const std::size_t after_target = target_start + target_length;
    // Only the exact target "xml" is the declaration. Longer names such as "xml-stylesheet" are
    // measured whole by xml_name_length and fall through.
    if (target == "xml")
        return read_xml_declaration(after_target);

    const std::size_t close = document_.find("?>", after_target);
    // Either "?>" follows the target at once, or white space must separate the target from the
    // data. "<?a?>" passes, while "<?a!b?>" is refused because "!" is neither.
    if (close == std::string_view::npos || (close != after_target && !is_space_byte(document_[after_target]))
        || !is_xml_text(document_.substr(after_target, close - after_target)))
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    position_ = close + 2;
    return { XmlEventKind::ProcessingInstruction, target, {} };
}

std::optional<std::string_view> XmlEventReader::read_pseudo_attribute(std::size_t& at, std::string_view name) const
{
    // The pseudo-attribute must follow white space and match `name` exactly. On any mismatch `at`
    // is left unchanged, so the caller can try the next optional one from the same place.
    std::size_t cursor = skip_space(at);
    if (cursor == at || document_.substr(cursor, name.size()) != name)
        return std::nullopt;
    cursor = skip_space(cursor + name.size());
    if (cursor == document_.size() || document_[cursor] != '=')
        return std::nullopt;
    cursor = skip_space(cursor + 1);
    if (cursor == document_.size() || (document_[cursor] != '"' && document_[cursor] != '\''))
        return std::nullopt;
    // The value runs to the next matching quote; its contents are judged by the caller.
    const std::size_t value_end = document_.find(document_[cursor], cursor + 1);
    if (value_end == std::string_view::npos)
        return std::nullopt;
    at = value_end + 1;
    return document_.substr(cursor + 1, value_end - cursor - 1);
}

// XMLDecl: "<?xml" version, optional encoding, optional standalone, optional space, "?>"; only
// at the very start of the document. The encoding is accepted as written: the text is UTF-8.
XmlEvent XmlEventReader::read_xml_declaration(std::size_t after_target)
{
    // position_ still points at "<" here, so this holds only when the declaration is the first
    // thing after any byte-order mark.
    if (position_ != content_start_)
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    std::size_t cursor = after_target;
    const auto version = read_pseudo_attribute(cursor, "version");
    if (!version || !is_version_number(*version))
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    // A failed read leaves cursor unchanged, so encoding and standalone may each be missing, but
    // their order is fixed. If standalone comes before encoding, the leftover encoding text fails
    // the "?>" check.
    if (const auto encoding = read_pseudo_attribute(cursor, "encoding"); encoding && !is_encoding_name(*encoding))
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    if (const auto standalone = read_pseudo_attribute(cursor, "standalone");
        standalone && *standalone != "yes" && *standalone != "no")
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    cursor = skip_space(cursor);
    if (document_.substr(cursor, 2) != "?>")
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    position_ = cursor + 2;
    return { XmlEventKind::XmlDeclaration, {}, {} };
}

XmlEvent XmlEventReader::read_comment()
{
    const std::size_t content_start = position_ + 4;
    // The first "--" after the opening must begin "-->". "<!-- a -- b -->" is therefore refused,
    // while "<!---->" passes with empty content.
    const std::size_t dashes = document_.find("--", content_start);
    if (dashes == std::string_view::npos || document_.substr(dashes, 3) != "-->"
        || !is_xml_text(document_.substr(content_start, dashes - content_start)))
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    position_ = dashes + 3;
    return { XmlEventKind::Comment, {}, {} };
}

XmlEvent XmlEventReader::read_cdata()
{
    const std::size_t content_start = position_ + 9;
    // CDATA ends at the first "]]>". Its content may hold "<" and "&" freely; only the characters
    // are checked.
    const std::size_t close = document_.find("]]>", content_start);
    if (close == std::string_view::npos)
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    const std::string_view content = document_.substr(content_start, close - content_start);
    if (!is_xml_text(content))
        return finish({ XmlEventKind::SyntaxError, {}, {} });
    position_ = close + 3;
    return { XmlEventKind::CData, content, {} };
}

}
