/*
 * Examines one MBTiles file the way the program's import would judge it. The import's own pre-copy
 * checks and the 16-byte SQLite header come first; then the validation runs on an untouched
 * connection. When the validation refuses, the file is opened again to describe only what the
 * failed check concerns, and the import's conversion is run in a temporary directory to learn
 * whether the import would still accept the file. Every step fills in the one PackExamination,
 * whose findings collect Norwegian sentences in the order they are found.
 */
#include "packtool/pack_examination.h"

#include "core/unique_fd.h"
#include "pack/chosen_file_check.h"
#include "pack/copy_and_commit.h"
#include "pack/import_file.h"
#include "pack/pack_db.h"
#include "pack/sql_statement.h"
#include "packtool/library_conversion.h"
#include "packtool/tile_content.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <expected>
#include <string_view>

namespace skarvel::packtool {

namespace {

using pack::SqlStatement;

// Time allowed to the second connection that describes a fault.
constexpr std::chrono::seconds description_budget { 10 };
// Creation SQL and other shown text is cut to this many bytes.
constexpr std::size_t shown_sql_bytes = 240;
// The explicit length keeps the header's closing NUL, which constructing from the literal alone
// would drop, so all 16 bytes are compared.
constexpr std::string_view sqlite_header { "SQLite format 3\0", 16 };

std::string in_quotes(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

// Line breaks and tabs become spaces so each finding stays on one line. A cut backs up over UTF-8
// continuation bytes (10xxxxxx): with limit 240 and byte 240 being the second byte of "ø", end
// moves to 239 and the whole "ø" is dropped.
std::string one_line(std::string text, std::size_t limit)
{
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    }
    if (text.size() > limit) {
        std::size_t end = limit;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text.resize(end);
        text += " …";
    }
    return text;
}

// Each validation check maps to the stage of the same name; Bounds leaves the switch so every path
// reaches a return.
ExaminedStage stage_of(pack::ValidationCheck check)
{
    switch (check) {
    case pack::ValidationCheck::Open:
        return ExaminedStage::Open;
    case pack::ValidationCheck::TableKinds:
        return ExaminedStage::TableKinds;
    case pack::ValidationCheck::Metadata:
        return ExaminedStage::Metadata;
    case pack::ValidationCheck::Format:
        return ExaminedStage::Format;
    case pack::ValidationCheck::RowOrder:
        return ExaminedStage::RowOrder;
    case pack::ValidationCheck::CoordinateIndex:
        return ExaminedStage::CoordinateIndex;
    case pack::ValidationCheck::Tiles:
        return ExaminedStage::Tiles;
    case pack::ValidationCheck::Bounds:
        break;
    }
    return ExaminedStage::Bounds;
}

// Files SQLite keeps beside a database while it is written. The import copies the database
// file alone, so what they hold never reaches the library.
void note_side_files(PackExamination& examination)
{
    // A side file is noted only when it exists with a nonzero size; an empty one holds nothing the
    // import would leave out.
    for (const char* suffix : { "-wal", "-journal" }) {
        const std::filesystem::path side = examination.file.native() + suffix;
        const auto attributes = pack::own_attributes(side);
        if (!attributes || attributes->size == 0)
            continue;
        examination.findings.push_back("Ved siden av ligger " + side.filename().native() + " ("
            + std::to_string(attributes->size)
            + " byte). Det som står der, blir ikke med når programmet importerer pakken. Lukk programmet som "
              "skrev kartpakken, så skrives det inn i selve filen.");
    }
}

// What the file's schema says about the objects named "metadata" and "tiles", and about tables
// a view over deduplicated tiles is usually built on.
void describe_tables(sqlite3* db, PackExamination& examination)
{
    // sqlite_schema also lists indexes and triggers, so any object with one of these names is
    // reported with its type and its creation SQL.
    auto objects = SqlStatement::prepare(db,
        "SELECT name, type, sql FROM sqlite_schema WHERE name IN ('metadata','tiles','map','images') ORDER BY name");
    if (!objects)
        return;
    bool tiles_found = false;
    bool metadata_found = false;
    while (objects->step() == SQLITE_ROW) {
        const std::string name(objects->column_text(0).value_or(""));
        const std::string type(objects->column_text(1).value_or(""));
        const std::string creation = one_line(std::string(objects->column_text(2).value_or("")), shown_sql_bytes);
        tiles_found = tiles_found || name == "tiles";
        metadata_found = metadata_found || name == "metadata";
        const std::string kind = type == "view" ? "en visning (view)" : type == "table" ? "en tabell" : "av typen " + type;
        examination.findings.push_back(in_quotes(name) + " er " + kind + ": " + creation);
    }
    // A missing "tiles" or "metadata" is stated outright, since the loop above shows only what
    // exists.
    if (!tiles_found)
        examination.findings.emplace_back("Kartpakken har ingen tabell som heter «tiles».");
    if (!metadata_found)
        examination.findings.emplace_back("Kartpakken har ingen tabell som heter «metadata».");
}

void describe_indexes(sqlite3* db, PackExamination& examination)
{
    // For each index on "tiles", its name, the unique and partial flags, and its columns joined in
    // seqno order, e.g. "zoom_level, tile_column, tile_row".
    auto indexes = SqlStatement::prepare(db,
        R"(SELECT list.name, list."unique", list.partial, )"
        R"((SELECT group_concat(name, ', ') FROM (SELECT name FROM pragma_index_info(list.name) ORDER BY seqno)) )"
        R"(FROM pragma_index_list('tiles') AS list)");
    if (!indexes)
        return;
    bool any = false;
    while (indexes->step() == SQLITE_ROW) {
        any = true;
        std::string line = "Indeks " + in_quotes(indexes->column_text(0).value_or("")) + " på ("
            + std::string(indexes->column_text(3).value_or("")) + ")";
        line += indexes->column_int64(1) == 1 ? ", unik" : ", ikke unik";
        if (indexes->column_int64(2) == 1)
            line += ", delvis (med WHERE)";
        examination.findings.push_back(line + ".");
    }
    // A "tiles" without any index, or one the statement could not read, gets this sentence.
    if (!any)
        examination.findings.emplace_back("«tiles» har ingen indekser.");
}

// How the rows of the named metadata entry are stored; the subject shows the name as the
// validation read it (quoted when it was text).
void describe_metadata(sqlite3* db, PackExamination& examination)
{
    // Example: subject "'bounds'" looks up the name bounds; a subject not wrapped in single quotes
    // names no text to look up, and nothing is added.
    std::string_view name = examination.subject;
    if (name.size() < 2 || name.front() != '\'' || name.back() != '\'')
        return;
    name = name.substr(1, name.size() - 2);
    // Casting to BLOB makes length() count bytes rather than characters, matching the byte limit
    // the finding states.
    auto rows = SqlStatement::prepare(db, "SELECT typeof(value), length(CAST(value AS BLOB)) FROM metadata WHERE name=?1");
    if (!rows || !rows->bind_text(1, name))
        return;
    int count = 0;
    while (rows->step() == SQLITE_ROW) {
        ++count;
        examination.findings.push_back("Verdien av " + in_quotes(name) + " er lagret som "
            + std::string(rows->column_text(0).value_or("?")) + " (" + std::to_string(rows->column_int64(1))
            + " byte); programmet godtar bare tekst (UTF-8) på høyst 8 192 byte.");
    }
    // A name stored more than once gets one finding per row above and this count.
    if (count > 1)
        examination.findings.push_back(in_quotes(name) + " står " + std::to_string(count) + " ganger i metadata.");
}

void describe_first_tile(sqlite3* db, PackExamination& examination)
{
    // Without ORDER BY this is whichever row SQLite returns first; a first tile that is not a blob
    // adds nothing.
    auto first = SqlStatement::prepare(db, "SELECT tile_data FROM tiles LIMIT 1");
    if (!first || first->step() != SQLITE_ROW || first->column_type(0) != SQLITE_BLOB)
        return;
    // An empty or NULL blob becomes an empty span for recognise_tile.
    const auto bytes = first->column_blob(0).value_or(std::span<const std::uint8_t> {});
    const auto content = recognise_tile(bytes);
    examination.findings.push_back("Den første flisen er " + tile_content_name(content) + " (" + hex_preview(bytes) + ").");
}

void describe_refused_tile(PackExamination& examination)
{
    const auto& tile = *examination.tile;
    std::string line;
    // Integer and float tile data both reach the default branch.
    switch (tile.data_type) {
    case SQLITE_BLOB:
        line = "Flisdata: blob på " + std::to_string(tile.data_bytes) + " byte, "
            + tile_content_name(recognise_tile(tile.first_bytes));
        break;
    case SQLITE_NULL:
        line = "Flisdata: NULL (ingen data)";
        break;
    case SQLITE_TEXT:
        line = "Flisdata: tekst på " + std::to_string(tile.data_bytes) + " byte";
        break;
    default:
        line = "Flisdata: et tall";
        break;
    }
    // The first bytes are shown for any type that captured some, text included.
    if (!tile.first_bytes.empty())
        line += "; begynner med " + hex_preview(tile.first_bytes);
    examination.findings.push_back(line + ".");
}

// Only what the failed check concerns is read again, on a fresh immutable connection.
void describe_fault(PackExamination& examination)
{
    // The refused tile came with the fault itself, so it is described before any stage test and
    // without reopening the file.
    if (examination.tile)
        describe_refused_tile(examination);
    // A file that failed before or at opening offers nothing more to read.
    if (examination.stage == ExaminedStage::File || examination.stage == ExaminedStage::Open)
        return;
    // Opened untouched like the validation, but with its own short budget; a failed open leaves
    // only the findings already made.
    const auto db = pack::open_pack_db(examination.file, description_budget, pack::PackFileAccess::Untouched);
    if (!db)
        return;
    switch (examination.stage) {
    case ExaminedStage::TableKinds:
        describe_tables(db->handle(), examination);
        break;
    case ExaminedStage::Metadata:
        describe_metadata(db->handle(), examination);
        break;
    case ExaminedStage::CoordinateIndex:
        describe_indexes(db->handle(), examination);
        break;
    case ExaminedStage::Format:
        describe_first_tile(db->handle(), examination);
        break;
    // Row order, tiles and bounds get no further reading.
    default:
        break;
    }
}

// What the import makes of a file its validation refuses: its own conversion (`library_converter`)
// into an empty file it created, in a directory of its own under the system's temporary
// directory (removed afterwards), then its size check and validation of the result. Answers the
// pack the library would hold, or the import's message.
std::expected<pack::InspectedPack, std::string> convert_as_the_import_does(const std::filesystem::path& file)
{
    // mkdtemp replaces the trailing XXXXXX in place, hence a mutable string passed by data().
    std::string directory = (std::filesystem::temp_directory_path() / "skarvel-packtool-XXXXXX").native();
    if (::mkdtemp(directory.data()) == nullptr)
        return std::unexpected("Kunne ikke prøve importens konvertering (ingen midlertidig mappe).");
    const auto output = std::filesystem::path(directory) / "konvertert.mbtiles";
    // Run as a lambda so every outcome falls through to the directory's removal below.
    const auto converted = [&]() -> std::expected<pack::InspectedPack, std::string> {
        // The output is created empty and exclusively first, as the import does, and this
        // descriptor stays open until the lambda returns.
        const UniqueFd created(::open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!created.valid())
            return std::unexpected("Kunne ikke lagre kartpakken lokalt.");
        pack::ImportProgress progress;
        // library_converter brings the import's own budget; the progress it reports is not read
        // here.
        if (auto written = library_converter()(file, output, progress); !written)
            return std::unexpected(std::move(written.error()));
        const auto size = pack::converted_pack_size(output);
        if (!size)
            return std::unexpected(size.error());
        // The result is checked with the import's measured size and read-only access, not the
        // untouched form used on the source.
        auto inspected = pack::inspect_pack(output, {}, *size, pack::PackFileAccess::ReadOnly);
        if (!inspected)
            return std::unexpected(std::move(inspected.error().message));
        return std::move(*inspected);
    }();
    std::error_code ignored;
    // Removal errors are ignored; a leftover directory does not change the verdict.
    std::filesystem::remove_all(directory, ignored);
    return converted;
}

// The checks the import makes before it copies the file (pack/chosen_file_check.h), then
// the file's header; answers the message of the first that fails.
std::optional<std::string> refuse_as_file(PackExamination& examination)
{
    // bytes is recorded only when the attributes were read and the name carries the MBtiles
    // extension.
    const auto attributes = pack::own_attributes(examination.file);
    if (attributes && pack::has_mbtiles_extension(examination.file))
        examination.bytes = attributes->size;
    if (auto checked = pack::check_chosen_file(examination.file, attributes); !checked) {
        // For a symbolic link, its target is shown so the user can choose that file instead.
        if (checked.error().kind == pack::ChosenFileFault::SymbolicLink) {
            std::error_code error;
            const auto target = std::filesystem::read_symlink(examination.file, error);
            if (!error)
                examination.findings.push_back("Filen er en symbolsk lenke til " + target.native()
                    + ". Programmet importerer bare vanlige filer; velg filen lenken peker til.");
        }
        return std::move(checked.error().message);
    }

    // O_NONBLOCK keeps the open from waiting, as it would on a FIFO, and O_NOFOLLOW refuses a link
    // even if one appears after the check.
    const UniqueFd file(::open(examination.file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file.valid())
        return "Filen kunne ikke åpnes.";
    std::array<char, 16> header {};
    // A file shorter than 16 bytes, or a short read, counts as not SQLite.
    if (::read(file.get(), header.data(), header.size()) != static_cast<ssize_t>(header.size()))
        return "Filen er ikke en gyldig SQLite-kartpakke.";
    // The 16 bytes actually found are shown beside the expected header text.
    if (std::string_view(header.data(), header.size()) != sqlite_header) {
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
        examination.findings.push_back("Filen begynner med " + hex_preview(bytes) + ", ikke med «SQLite format 3».");
        return "Filen er ikke en SQLite MBTiles-kartpakke.";
    }
    return std::nullopt;
}

}

std::string_view stage_key(ExaminedStage stage)
{
    // Indexed by the enumerator's value, so the nine keys follow the enum's order exactly;
    // stage_label relies on the same order.
    static constexpr std::array<std::string_view, 9> keys { "file", "open", "table_kinds", "metadata", "format",
        "row_order", "coordinate_index", "tiles", "bounds" };
    return keys[static_cast<std::size_t>(stage)];
}

std::string_view stage_label(ExaminedStage stage)
{
    static constexpr std::array<std::string_view, 9> labels { "filen", "åpning", "tabelltyper", "metadata", "bildeformat",
        "radrekkefølge", "koordinatindeks", "kartfliser", "geografisk avgrensning" };
    return labels[static_cast<std::size_t>(stage)];
}

PackExamination examine_pack(const std::filesystem::path& file)
{
    PackExamination examination;
    examination.file = file;
    // A refusal at this stage is the import's own, so it is also the import's verdict.
    if (auto refused = refuse_as_file(examination)) {
        examination.message = std::move(*refused);
        examination.import_refusal = examination.message;
        examination.stage = ExaminedStage::File;
        return examination;
    }
    note_side_files(examination);
    // Validated in place with the size recorded by refuse_as_file, in the untouched form that
    // changes nothing beside the file.
    auto inspected = pack::inspect_pack(file, {}, *examination.bytes, pack::PackFileAccess::Untouched);
    // Accepted as it is: converts stays false and message stays empty.
    if (inspected) {
        examination.accepted = std::move(*inspected);
        return examination;
    }
    auto& fault = inspected.error();
    examination.message = std::move(fault.message);
    examination.stage = stage_of(fault.check);
    examination.subject = std::move(fault.subject);
    examination.tile = std::move(fault.tile);
    describe_fault(examination);
    // The conversion is tried only after the validation refused, since only then would the import
    // convert.
    auto converted = convert_as_the_import_does(file);
    if (converted) {
        examination.accepted = std::move(*converted);
        examination.converts = true;
    } else {
        // The import's message replaces nothing above; message still holds the validation's
        // refusal of the file as it is.
        examination.import_refusal = std::move(converted.error());
    }
    return examination;
}

}
