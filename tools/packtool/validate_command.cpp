/*
 * Implements `validate`: `examine_pack` examines one file, and the result is printed in one of
 * four ways. These are JSON, a summary of an accepted pack, a refusal explained under --explain,
 * or a short refusal on standard error with a hint to rerun with --explain. A pack counts as
 * importable whenever `accepted` is set, including one that import must first convert, and only
 * then is the exit code exit_ok. `print_failed_check` is shared by the explanation of a converted
 * pack and that of a refused one.
 */
#include "commands.h"
#include "json_output.h"
#include "terminal_text.h"

#include "pack/tile_format.h"
#include "packtool/pack_examination.h"
#include "packtool/tile_content.h"

#include <sqlite3.h>

#include <iostream>

namespace skarvel::packtool {

namespace {

std::string bounds_line(const pack::Bounds& bounds)
{
    char text[160];
    std::snprintf(text, sizeof text, "%.6g, %.6g, %.6g, %.6g (vest, sør, øst, nord)", bounds.west, bounds.south,
        bounds.east, bounds.north);
    return text;
}

std::string zoom_range(const pack::Pack& pack)
{
    // A pack with a single zoom level shows one number, such as "12"; otherwise a range such as
    // "10–14".
    if (pack.min_zoom == pack.max_zoom)
        return std::to_string(pack.min_zoom);
    return std::to_string(pack.min_zoom) + "–" + std::to_string(pack.max_zoom);
}

std::string_view type_name(int type)
{
    // Maps SQLite's fundamental type codes to names; anything else, SQLITE_NULL included, is
    // reported as "null".
    switch (type) {
    case SQLITE_INTEGER:
        return "integer";
    case SQLITE_FLOAT:
        return "real";
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "blob";
    default:
        return "null";
    }
}

nlohmann::ordered_json stored_json(const pack::StoredValue& value)
{
    // A value that was read as an integer stays a JSON number; any other value falls back to the
    // text it was shown as.
    if (value.integer)
        return *value.integer;
    return value.shown;
}

nlohmann::ordered_json examination_json(const PackExamination& examination)
{
    nlohmann::ordered_json document;
    document["file"] = examination.file.native();
    // "importable" is true for a converted pack too, whereas "accepted" below is true only when no
    // conversion is needed.
    document["importable"] = examination.accepted.has_value();
    document["converts"] = examination.converts;
    // Taken as it is.
    document["accepted"] = examination.accepted.has_value() && !examination.converts;
    if (examination.accepted)
        document["pack"] = pack_summary_json(*examination.accepted);
    else
        document["message"] = examination.import_refusal;
    // The check fields appear only when a check failed and left a message.
    if (!examination.message.empty()) {
        document["check"] = std::string(stage_key(examination.stage));
        document["checkMessage"] = examination.message;
        // An empty subject is written as JSON null, not as an empty string.
        document["subject"] = examination.subject.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(examination.subject);
        if (examination.tile) {
            const auto& tile = *examination.tile;
            document["tile"] = {
                { "zoom", stored_json(tile.zoom) },
                { "column", stored_json(tile.column) },
                { "row", stored_json(tile.row) },
                { "rowsBefore", tile.rows_before },
                { "dataType", std::string(type_name(tile.data_type)) },
                { "dataBytes", tile.data_bytes },
                { "firstBytes", hex_preview(tile.first_bytes) },
                { "content", tile_content_name(recognise_tile(tile.first_bytes)) },
            };
        } else {
            // The failed check did not concern a particular tile.
            document["tile"] = nullptr;
        }
    }
    document["findings"] = examination.findings;
    return document;
}

std::string tile_line(const pack::RefusedTile& tile)
{
    // Zoom, column and row come from the file itself, so they pass through `printable` before
    // reaching the terminal.
    return "zoom " + printable(tile.zoom.shown) + ", kolonne " + printable(tile.column.shown) + ", rad "
        + printable(tile.row.shown) + " (rad talt fra sør, slik MBTiles lagrer den); " + grouped(tile.rows_before)
        + " fliser var godkjent før denne";
}

// Where the validation of the file as it is stopped, and what was found around it.
void print_failed_check(const PackExamination& examination)
{
    std::cout << "  Kontroll:  " << stage_label(examination.stage) << " (" << stage_key(examination.stage)
              << "): " << examination.message << '\n';
    if (!examination.subject.empty())
        std::cout << "  Gjelder:   " << printable(examination.subject) << '\n';
    if (examination.tile)
        std::cout << "  Flis:      " << tile_line(*examination.tile) << '\n';
    bool first = true;
    for (const auto& finding : examination.findings) {
        std::cout << (first ? "  Funnet:    " : "             ") << printable(finding) << '\n';
        first = false;
    }
}

void print_accepted(const PackExamination& examination, bool explain)
{
    const auto& inspected = *examination.accepted;
    const auto& pack = inspected.pack;
    // The path comes from the command line or the file system, so it is printed through
    // `printable` as well.
    std::cout << (examination.converts ? "Kartpakken godtas etter konvertering: " : "Kartpakken godtas: ")
              << printable(examination.file.native()) << '\n';
    std::cout << "  Navn:        " << printable(pack.name) << '\n';
    std::cout << "  Format:      " << pack::tile_format_name(pack.format) << '\n';
    std::cout << "  Zoom:        " << zoom_range(pack) << '\n';
    std::cout << "  Fliser:      " << grouped(inspected.tiles) << '\n';
    std::cout << "  Avgrensning: " << bounds_line(pack.bounds) << '\n';
    std::cout << "  Størrelse:   " << human_size(pack.bytes) << (examination.converts ? " etter konvertering" : "") << '\n';
    if (pack.attribution)
        std::cout << "  Kreditering: " << printable(*pack.attribution) << '\n';
    if (examination.converts) {
        // `message` holds the reason the file as it stands is refused, which is why import
        // converts it.
        std::cout << "  Konverteres: programmets import gjør om filen selv, fordi den som den er, avvises: "
                  << examination.message << '\n';
    }
    if (!explain)
        return;
    if (examination.converts) {
        // For a converted pack, --explain shows the check that the file failed as it is, along
        // with a ready-to-type convert command.
        print_failed_check(examination);
        std::cout << "  Råd:         «skarvel-packtool convert " << shell_word(examination.file.native())
                  << " NYTT-NAVN.mbtiles» lager den samme kopien utenfor programmet.\n";
    } else {
        for (const auto& finding : examination.findings)
            std::cout << "  Merk:        " << printable(finding) << '\n';
    }
}

void print_explanation(const PackExamination& examination)
{
    std::cout << examination.import_refusal << '\n';
    std::cout << "  Fil:       " << printable(examination.file.native());
    if (examination.bytes)
        std::cout << " (" << grouped(*examination.bytes) << " byte)";
    std::cout << '\n';
    // When examination stopped at the file stage, there is no failed-check message or tile to
    // show, only the findings.
    if (examination.stage == ExaminedStage::File) {
        std::cout << "  Kontroll:  " << stage_label(examination.stage) << " (" << stage_key(examination.stage) << ")\n";
        for (const auto& finding : examination.findings)
            std::cout << "  Funnet:    " << printable(finding) << '\n';
        return;
    }
    print_failed_check(examination);
    std::cout << "  Import:    programmet prøver å konvertere filen, og avviser den da med meldingen over.\n";
}

}

int run_validate(const CommandLine& line)
{
    // More or fewer than one argument is a usage error.
    if (line.arguments.size() != 1)
        return usage_error(line.command, "validate tar nøyaktig én fil.");
    const auto examination = examine_pack(line.arguments[0]);
    if (line.json) {
        print_json(examination_json(examination));
    } else if (examination.accepted) {
        print_accepted(examination, line.explain);
    } else if (line.explain) {
        print_explanation(examination);
    } else {
        // Without --explain a refusal is a single line on standard error, plus the command to get
        // details. The path is quoted with `shell_word` so that it can be pasted as it is.
        std::cerr << examination.import_refusal << '\n'
                  << "Se hva som feilet og hvor med «skarvel-packtool validate --explain "
                  << shell_word(line.arguments[0]) << "».\n";
    }
    // A pack that converts also yields exit_ok.
    return examination.accepted ? exit_ok : exit_refused;
}

}
