/*
 * Turns the metadata rows read from a source pack into rows the program accepts.
 * refusal_for_metadata looks only at text values, for a format or scheme that rules the pack out.
 * convert_metadata passes each row through usable, keeps the first of each name and holds the
 * format value apart. It forces scheme to "tms", repairs bounds with repair_bounds and
 * bounds_text, then puts the names the program reads first and caps the count. Each row dropped or
 * altered adds one Norwegian sentence to the changes.
 */
#include "packtool/converted_metadata.h"

#include "core/machine_text.h"
#include "core/unicode_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <variant>

namespace skarvel::packtool {

namespace {

// With the format row, which is held apart in declared_format, this gives the 64 rows that the
// omission message names.
constexpr std::size_t max_rows_besides_format = 63;
constexpr std::size_t max_name_bytes = 128;
constexpr std::size_t max_value_bytes = 8'192;
constexpr std::array<std::string_view, 4> names_the_program_reads { "name", "attribution", "bounds", "scheme" };

std::string ascii_lower(std::string_view text)
{
    std::string lower(text);
    // Only ASCII letters are folded and every other byte passes unchanged, so "WEBP" matches
    // "webp" but non-ASCII text is not case-folded.
    std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}

// The trimmed, lower-case form of a text value, or nothing for anything else.
std::optional<std::string> normalised(int type, std::string_view value)
{
    // Numbers, blobs and NULL give nothing here, so refusal_for_metadata never refuses on a value
    // that was not stored as text.
    if (type != SQLITE_TEXT || !is_valid_utf8(value))
        return std::nullopt;
    return ascii_lower(trim_unicode_white_space(value));
}

std::string in_quotes(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

std::optional<double> read_number(std::string_view text)
{
    // std::from_chars takes no leading '+', so it is stripped by hand: "+12.5" reads as 12.5,
    // while "+" alone leaves an empty text that is refused.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end check refuses trailing text such as "12abc", and isfinite refuses the "inf" and
    // "nan" that from_chars would otherwise accept.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A row with a usable text name and value, or the reason it has none.
struct UsableRow {
    std::string name;
    std::string value;
};

// The checks run in order and the first failing one gives the reason, so a NULL value with a name
// that is too long is reported for its name.
std::variant<UsableRow, std::string> usable(const SourceMetadataRow& row)
{
    if (row.name_type == SQLITE_NULL || !is_valid_utf8(row.name) || row.name.empty())
        return std::string("En metadatarad uten lesbart navn ble utelatt.");
    if (row.name.size() > max_name_bytes)
        return "Metadata med navnet " + in_quotes(row.name.substr(0, 32)) + "… har for langt navn og ble utelatt.";
    if (row.value_type == SQLITE_NULL)
        return "Metadata " + in_quotes(row.name) + " var tom (NULL) og ble utelatt.";
    if (!is_valid_utf8(row.value))
        return "Metadata " + in_quotes(row.name) + " var ikke lesbar tekst og ble utelatt.";
    if (row.value.size() > max_value_bytes)
        return "Metadata " + in_quotes(row.name) + " var lengre enn 8 192 byte og ble utelatt.";
    return UsableRow { row.name, row.value };
}

}

std::optional<std::string> refusal_for_metadata(const std::vector<SourceMetadataRow>& rows)
{
    // Rows are scanned in source order and the first refusal found is returned. A scheme of " TMS
    // " passes here because it is trimmed and lowered, but convert_metadata still rewrites it.
    for (const auto& row : rows) {
        const auto value = normalised(row.value_type, row.value);
        if (!value)
            continue;
        if (row.name == "format" && *value == "webp")
            return "Kartpakken består av WebP-bilder (format " + in_quotes(row.value)
                + "). Programmet viser bare PNG og JPEG; lag kartpakken på nytt med PNG- eller JPEG-fliser.";
        if (row.name == "format" && (*value == "pbf" || *value == "mvt"))
            return "Kartpakken inneholder vektorfliser (format " + in_quotes(row.value)
                + "). Programmet viser bare rasterkart; lag kartpakken på nytt med PNG- eller JPEG-fliser.";
        if (row.name == "scheme" && *value != "tms")
            return "Kartpakken oppgir radrekkefølgen " + in_quotes(row.value)
                + ". Programmet bruker MBTiles sin TMS-rekkefølge; lag kartpakken på nytt med den rekkefølgen.";
    }
    return std::nullopt;
}

ConvertedMetadata convert_metadata(const std::vector<SourceMetadataRow>& rows)
{
    ConvertedMetadata converted;
    std::vector<std::pair<std::string, std::string>> kept;
    std::set<std::string, std::less<>> seen;
    for (const auto& row : rows) {
        auto checked = usable(row);
        if (auto* reason = std::get_if<std::string>(&checked)) {
            converted.changes.push_back(std::move(*reason));
            continue;
        }
        auto [name, value] = std::get<UsableRow>(std::move(checked));
        // Only rows that passed usable claim a name, so an unreadable first row does not hide a
        // good second one with the same name.
        if (!seen.insert(name).second) {
            converted.changes.push_back("Metadata " + in_quotes(name) + " stod flere ganger; den første verdien er beholdt.");
            continue;
        }
        // This uses the source column type, so only values that were numbers or blobs in the
        // source get this sentence.
        if (row.value_type == SQLITE_INTEGER || row.value_type == SQLITE_FLOAT)
            converted.changes.push_back("Metadata " + in_quotes(name) + " var lagret som tall og er skrevet som tekst.");
        else if (row.value_type == SQLITE_BLOB)
            converted.changes.push_back("Metadata " + in_quotes(name) + " var lagret som blob og er skrevet som tekst.");

        // The format value is not kept among the rows. It goes to declared_format for the caller,
        // and only the first format row reaches this point.
        if (name == "format") {
            converted.declared_format = value;
            continue;
        }
        // The comparison is exact, so "TMS" or " tms" also counts as a change and is rewritten to
        // "tms".
        if (name == "scheme" && value != "tms") {
            converted.changes.push_back("Metadata «scheme» er skrevet som «tms» (var " + in_quotes(value) + ").");
            value = "tms";
        }
        if (name == "bounds") {
            const auto bounds = repair_bounds(value);
            if (!bounds) {
                converted.changes.push_back("Metadata «bounds» " + in_quotes(value)
                    + " kunne ikke leses og ble utelatt; programmet regner ut utstrekningen fra flisene.");
                continue;
            }
            auto repaired = bounds_text(*bounds);
            // For example, a source value of "-10, 50, 20, 60" is rewritten as "-10,50,20,60" and
            // noted, while a value that is already in that form adds no sentence.
            if (repaired != value)
                converted.changes.push_back("Metadata «bounds» er skrevet som " + in_quotes(repaired) + " (var " + in_quotes(value) + ").");
            value = std::move(repaired);
        }
        kept.emplace_back(std::move(name), std::move(value));
    }

    // The names the program reads first, then the rest in their order, up to the limit.
    std::ranges::stable_partition(kept, [](const auto& row) {
        return std::ranges::find(names_the_program_reads, row.first) != names_the_program_reads.end();
    });
    if (kept.size() > max_rows_besides_format) {
        std::string left_out;
        for (std::size_t i = max_rows_besides_format; i < kept.size(); ++i)
            left_out += (left_out.empty() ? "" : ", ") + in_quotes(kept[i].first);
        converted.changes.push_back("Programmet leser høyst 64 metadatarader; disse ble utelatt: " + left_out + ".");
        kept.resize(max_rows_besides_format);
    }
    converted.rows = std::move(kept);
    return converted;
}

std::optional<pack::Bounds> repair_bounds(std::string_view value)
{
    if (!is_valid_utf8(value))
        return std::nullopt;
    std::vector<double> numbers;
    std::string piece;
    const auto finish_piece = [&] {
        if (piece.empty())
            return true;
        const auto number = read_number(piece);
        piece.clear();
        if (!number)
            return false;
        numbers.push_back(*number);
        return true;
    };
    std::size_t position = 0;
    // Commas and Unicode white space both end a piece, and empty pieces are skipped, so "1,,2 3 4"
    // yields four numbers. Any other non-ASCII character rejects the whole value.
    while (position < value.size()) {
        const auto character = next_scalar_value(value, position);
        if (!character)
            return std::nullopt;
        if (*character == U',' || is_unicode_white_space(*character)) {
            if (!finish_piece())
                return std::nullopt;
        } else if (*character < 0x80) {
            piece += static_cast<char>(*character);
        } else {
            return std::nullopt;
        }
    }
    if (!finish_piece() || numbers.size() != 4)
        return std::nullopt;
    // Out-of-range edges are clamped, e.g. a west of -200 becomes -180 and a north beyond the
    // Mercator limit becomes that limit. Whatever pack::bounds_valid still refuses after clamping
    // is dropped.
    pack::Bounds bounds {
        std::max(numbers[0], -180.0),
        std::max(numbers[1], -pack::mercator_latitude_limit),
        std::min(numbers[2], 180.0),
        std::min(numbers[3], pack::mercator_latitude_limit),
    };
    if (!pack::bounds_valid(bounds))
        return std::nullopt;
    return bounds;
}

std::string bounds_text(const pack::Bounds& bounds)
{
    std::string text;
    // The edges are written in west, south, east, north order and joined by commas without spaces,
    // giving the canonical text that convert_metadata compares with the source.
    for (const double number : { bounds.west, bounds.south, bounds.east, bounds.north }) {
        if (!text.empty())
            text += ',';
        append_machine_number(text, number);
    }
    return text;
}

}
