/*
 * Runs the list command. It finds the library from the folder given, or from the user's default
 * data folder, and surveys it. It then prints either the packs the program would list or, with
 * --all, every file and what the program makes of it, as text or JSON. Catalogue files the program
 * skips are counted and mentioned on standard error, so standard output stays usable by scripts.
 */
#include "commands.h"
#include "json_output.h"
#include "terminal_text.h"

#include "pack/list_library.h"
#include "pack/pack_json.h"
#include "pack/tile_format.h"
#include "packtool/library_survey.h"

#include <ctime>
#include <iostream>

namespace skarvel::packtool {

namespace {

// Drops the milliseconds to whole seconds and formats them in local time as year-month-day
// hour:minute, or returns "?" when the conversion fails.
std::string local_time(std::uint64_t milliseconds)
{
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm parts {};
    if (::localtime_r(&seconds, &parts) == nullptr)
        return "?";
    // The format yields 16 characters for a four-digit year, well within 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}

// One text line per pack, for example "Kart (… , zoom 5–12, … , importert …)"; the zoom shows a
// single number when min and max are equal.
std::string pack_line(const pack::Pack& pack)
{
    std::string zoom = std::to_string(pack.min_zoom);
    if (pack.max_zoom != pack.min_zoom)
        zoom += "–" + std::to_string(pack.max_zoom);
    return printable(pack.name) + " (" + std::string(pack::tile_format_name(pack.format)) + ", zoom " + zoom + ", "
        + human_size(pack.bytes) + ", importert " + local_time(pack.imported_at) + ")";
}

// Every label is padded to 13 characters, so the file names after it line up. Other and any value
// outside the enum share the final return.
std::string_view kind_label(LibraryEntryKind kind)
{
    switch (kind) {
    case LibraryEntryKind::ListedPack:
        return "vises        ";
    case LibraryEntryKind::UnlistedCatalogue:
        return "vises ikke   ";
    case LibraryEntryKind::PackWithoutCatalogue:
        return "uten katalog ";
    case LibraryEntryKind::Pending:
        return "rest         ";
    case LibraryEntryKind::Other:
        break;
    }
    return "annen fil    ";
}

// Fixed keys for the JSON "kind" field, kept apart from the translated text labels.
std::string_view kind_key(LibraryEntryKind kind)
{
    switch (kind) {
    case LibraryEntryKind::ListedPack:
        return "listed_pack";
    case LibraryEntryKind::UnlistedCatalogue:
        return "unlisted_catalogue";
    case LibraryEntryKind::PackWithoutCatalogue:
        return "pack_without_catalogue";
    case LibraryEntryKind::Pending:
        return "pending";
    case LibraryEntryKind::Other:
        break;
    }
    return "other";
}

std::size_t unlisted_catalogues(const LibrarySurvey& survey)
{
    return static_cast<std::size_t>(std::ranges::count(survey.entries, LibraryEntryKind::UnlistedCatalogue, &LibraryEntry::kind));
}

int list_everything(const CommandLine& line, const std::filesystem::path& directory, const LibrarySurvey& survey)
{
    if (line.json) {
        nlohmann::ordered_json document;
        document["library"] = directory.native();
        document["files"] = survey.file_count;
        // The document carries either the listed count or the listing error, never both.
        if (survey.listing)
            document["listed"] = survey.listing->size();
        else
            document["listingError"] = survey.listing.error();
        auto entries = nlohmann::ordered_json::array();
        for (const auto& entry : survey.entries) {
            nlohmann::ordered_json item;
            item["file"] = entry.file_name;
            item["kind"] = std::string(kind_key(entry.kind));
            item["bytes"] = entry.bytes;
            // An empty message becomes null, so the key is always present.
            item["message"] = entry.message.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(entry.message);
            // The pack is parsed back from pack_to_json's text, so each entry carries the same
            // fields as plain "list --json".
            item["pack"] = entry.pack ? nlohmann::ordered_json::parse(pack::pack_to_json(*entry.pack)) : nlohmann::ordered_json(nullptr);
            entries.push_back(std::move(item));
        }
        document["entries"] = std::move(entries);
        print_json(document);
        // A failed listing returns exit_refused even though every entry has been printed.
        return survey.listing ? exit_ok : exit_refused;
    }

    std::cout << "Kartbibliotek: " << printable(directory.native()) << '\n';
    for (const auto& entry : survey.entries) {
        std::cout << "  " << kind_label(entry.kind) << printable(entry.file_name) << '\n';
        if (entry.pack)
            std::cout << "                 " << pack_line(*entry.pack) << '\n';
        if (!entry.message.empty())
            std::cout << "                 " << printable(entry.message) << '\n';
    }
    // 1 takes "fil"; any other count, 0 included, takes "filer".
    std::cout << grouped(survey.file_count) << (survey.file_count == 1 ? " fil. " : " filer. ");
    if (survey.listing)
        std::cout << "Programmet viser " << grouped(survey.listing->size())
                  << (survey.listing->size() == 1 ? " kartpakke.\n" : " kartpakker.\n");
    else
        std::cout << "Programmet kan ikke liste biblioteket: " << survey.listing.error() << '\n';
    return survey.listing ? exit_ok : exit_refused;
}

}

int run_list(const CommandLine& line)
{
    if (line.arguments.size() > 1)
        return usage_error(line.command, "list tar høyst én mappe.");
    std::filesystem::path given;
    if (line.arguments.empty()) {
        const auto data_directory = default_data_directory();
        // Without a folder argument, a missing default data folder is a refusal (exit 1), not a
        // usage error.
        if (!data_directory) {
            std::cerr << "Fant ikke programmets datamappe (verken XDG_DATA_HOME eller HOME er satt). Oppgi MAPPE.\n";
            return exit_refused;
        }
        given = *data_directory;
    } else {
        given = line.arguments[0];
    }
    const auto directory = locate_library(given);
    if (!directory) {
        std::cerr << printable(directory.error()) << '\n';
        return exit_refused;
    }
    const pack::LibraryState library(*directory);
    const auto survey = survey_library(library);
    // --all skips the plain listing and the hint about hidden catalogues, since it already shows
    // every file and message.
    if (line.all)
        return list_everything(line, *directory, survey);

    if (!survey.listing) {
        std::cerr << survey.listing.error() << '\n';
        return exit_refused;
    }
    if (line.json) {
        // Builds the array by hand from pack_to_json strings. Once anything has been appended the
        // text is longer than "[", so every element after the first gets a comma before it; no
        // packs gives "[]".
        std::string json = "[";
        for (const auto& pack : *survey.listing)
            json += (json.size() > 1 ? "," : "") + pack::pack_to_json(pack);
        std::cout << json << "]\n";
    } else {
        std::cout << "Kartbibliotek: " << printable(directory->native()) << '\n';
        if (survey.listing->empty())
            std::cout << "Ingen kartpakker.\n";
        for (const auto& pack : *survey.listing)
            std::cout << "  " << pack_line(pack) << "\n    id " << pack.id << '\n';
    }
    // The hint repeats the folder the user gave, quoted by shell_word so it can be pasted into a
    // shell, and leaves it out when the default folder was used.
    if (const auto hidden = unlisted_catalogues(survey); hidden > 0)
        std::cerr << "Merk: " << hidden << (hidden == 1 ? " katalogfil" : " katalogfiler")
                  << " i biblioteket blir ikke vist av programmet. Se hvorfor med «skarvel-packtool list --all"
                  << (line.arguments.empty() ? "" : " " + shell_word(line.arguments[0])) << "».\n";
    return exit_ok;
}

}
