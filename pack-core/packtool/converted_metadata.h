#pragma once

#include "pack/bounds.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skarvel::packtool {

// One row of a source pack's `metadata` table: SQLite's type of each column and its text form
// (numbers as SQLite writes them, blobs as their bytes, NULL as empty).
struct SourceMetadataRow {
    int name_type = 0;
    std::string name;
    int value_type = 0;
    std::string value;
};

// The metadata a converted pack gets, before its "format" row (which the tiles decide).
struct ConvertedMetadata {
    // Name/value text pairs in the order they are written; at most 63, so that "format" fits
    // within the program's 64.
    std::vector<std::pair<std::string, std::string>> rows;
    // The source's "format" value as stored, when there is one.
    std::optional<std::string> declared_format;
    // What was changed, one Norwegian sentence each, for the report.
    std::vector<std::string> changes;
};

// Turns source rows into rows the program reads without complaint: numbers become their text,
// rows without a usable name or value are left out, a repeated name keeps its first value,
// "scheme" variants of "tms" become "tms", "bounds" is repaired (`repair_bounds`) or left out so
// that the program computes it from the tiles, and overlong names and values are left out. The
// five names the program reads come first when rows must be left out for the 64-row limit.
// Answers a Norwegian message when the rows say the pack is something a conversion cannot
// change: WebP or vector tiles, or a row order other than TMS.
std::optional<std::string> refusal_for_metadata(const std::vector<SourceMetadataRow>& rows);
ConvertedMetadata convert_metadata(const std::vector<SourceMetadataRow>& rows);

// Reads a "bounds" value written carelessly: numbers separated by commas and/or white space
// (empty pieces ignored), latitudes beyond Web Mercator's limit and longitudes beyond ±180
// pulled in to them. Answers nothing unless exactly four numbers remain that pass
// `bounds_valid`.
std::optional<pack::Bounds> repair_bounds(std::string_view value);

// The "bounds" text the program reads back exactly: "west,south,east,north" in the shortest
// round-trip form.
std::string bounds_text(const pack::Bounds& bounds);

}
