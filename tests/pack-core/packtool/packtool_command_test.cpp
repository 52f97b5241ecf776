// skarvel-packtool run as a user or a support person runs it: exit codes, what it prints where,
// and that checking a file changes nothing beside it.

#include "source_pack.h"
#include "tool_process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace skarvel::packtool {
namespace {

using pack::testing::TempDir;
using testing::run_tool;
using testing::SourceLayout;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// One command line and its expected result. An empty out or err matches any output, because every
// string contains the empty substring.
struct UsageCase {
    std::vector<std::string> arguments;
    int exit_code;
    const char* out;
    const char* err;
};

class CommandLineUsage : public ::testing::TestWithParam<UsageCase> {};

// Across the table, help and version print on standard output with exit code 0. Usage errors print
// on standard error with 2, and a file that cannot be opened fails with 1.
TEST_P(CommandLineUsage, HelpOnStandardOutputUsageErrorsWithTwo)
{
    const auto run = run_tool(GetParam().arguments);
    EXPECT_EQ(run.exit_code, GetParam().exit_code) << run.err;
    EXPECT_THAT(run.out, HasSubstr(GetParam().out));
    EXPECT_THAT(run.err, HasSubstr(GetParam().err));
}

// An unknown option, a missing operand or a non-integer coordinate for read-tile is a usage error
// with 2. A well-formed line naming a nonexistent file gets past parsing and fails with 1.
INSTANTIATE_TEST_SUITE_P(Words, CommandLineUsage,
    ::testing::Values(UsageCase { { "--help" }, 0, "Avslutningskoder:", "" },
        UsageCase { { "-h" }, 0, "Kommandoer:", "" }, UsageCase { { "help" }, 0, "convert INN UT", "" },
        UsageCase { { "help", "convert" }, 0, "Bruk: skarvel-packtool convert", "" },
        UsageCase { { "validate", "--help" }, 0, "--explain", "" },
        UsageCase { { "--version" }, 0, "skarvel-packtool (Skarvel) 0.1.0", "" },
        UsageCase { {}, 2, "", "Mangler kommando." },
        UsageCase { { "frobnicate" }, 2, "", "Ukjent kommando «frobnicate»." },
        UsageCase { { "validate" }, 2, "", "Bruk: skarvel-packtool validate" },
        UsageCase { { "validate", "--force", "a.mbtiles" }, 2, "", "Ukjent valg «--force» for validate." },
        UsageCase { { "convert", "a.mbtiles" }, 2, "", "Mer hjelp: skarvel-packtool help convert" },
        UsageCase { { "read-tile", "dir", "id", "1", "x", "0" }, 2, "", "Z, X og Y må være hele tall" },
        UsageCase { { "help", "nope" }, 2, "", "Ukjent kommando «nope»." },
        UsageCase { { "validate", "/nonexistent/kart.mbtiles" }, 1, "", "Filen kunne ikke åpnes." }));

// Each run of each command on a directory's file leaves the directory exactly as it was.
TEST(CommandLineUntouched, ValidateListAndCheckGpxChangeNothingBesideTheirInput)
{
    // Fixtures: a plain pack, a view pack written with a write-ahead log, another view pack, a GPX
    // file with one empty track segment, and a library made by importing the plain pack.
    TempDir directory;
    const auto plain = directory.path() / "kart.mbtiles";
    const auto logged = directory.path() / "logg.mbtiles";
    const auto view = directory.path() / "visning.mbtiles";
    const auto gpx = directory.path() / "tur.gpx";
    testing::write_source_pack(plain, testing::sample_pack(SourceLayout::Plain));
    auto wal_pack = testing::sample_pack(SourceLayout::ViewOverMapAndImages);
    wal_pack.write_ahead_log = true;
    testing::write_source_pack(logged, wal_pack);
    testing::write_source_pack(view, testing::sample_pack(SourceLayout::ViewOverMapAndImages));
    std::ofstream(gpx) << R"(<?xml version="1.0"?><gpx version="1.1"><trk><trkseg/></trk></gpx>)";
    // The import runs before the snapshots, so its writes are not counted. Its JSON output gives
    // the id that names the imported pack file checked below.
    const auto imported = run_tool({ "import", plain.native(), (directory.path() / "data").native() });
    ASSERT_EQ(imported.exit_code, 0) << imported.err;

    // Both snapshots are taken once and compared after every run, so any change is blamed on the
    // run just made.
    const auto before = testing::directory_snapshot(directory.path());
    const auto library = directory.path() / "data" / "offline-packs-v1";
    const auto library_before = testing::directory_snapshot(library);
    // Some of these runs fail on purpose: a mistyped directory for list, and a directory for
    // check-gpx. Exit code 1 is allowed; only 2, the usage-error code, fails the test.
    for (const auto& arguments : std::vector<std::vector<std::string>> {
             { "validate", plain.native() },
             { "validate", "--explain", logged.native() },
             { "validate", "--json", view.native() },
             { "validate", "--explain", (library / (nlohmann::json::parse(imported.out)["id"].get<std::string>() + ".mbtiles")).native() },
             { "list", (directory.path() / "data").native() },
             { "list", "--all", library.native() },
             { "list", "--json", directory.path().native() },
             { "list", (directory.path() / "skrivefeil").native() },
             { "check-gpx", gpx.native() },
             { "check-gpx", directory.path().native() },
         }) {
        const auto run = run_tool(arguments);
        EXPECT_NE(run.exit_code, 2) << arguments[0] << ": " << run.err;
        // The message names the command and its last argument, so a failing comparison shows which
        // run changed the directory.
        EXPECT_EQ(testing::directory_snapshot(directory.path()), before) << arguments[0] << " " << arguments.back();
        EXPECT_EQ(testing::directory_snapshot(library), library_before) << arguments[0] << " " << arguments.back();
    }
}

TEST(CommandLineValidate, PlainAnswerExplanationAndJson)
{
    TempDir directory;
    const auto view = directory.path() / "visning.mbtiles";
    testing::write_source_pack(view, testing::sample_pack(SourceLayout::ViewOverMapAndImages));

    // The program's import converts the file: so does the tool's verdict, with exit code 0.
    const auto plain = run_tool({ "validate", view.native() });
    EXPECT_EQ(plain.exit_code, 0) << plain.err;
    // The plain answer begins with the acceptance-after-conversion verdict. It then gives the
    // check's own message as the reason the import converts the file.
    EXPECT_THAT(plain.out, ::testing::StartsWith("Kartpakken godtas etter konvertering: "));
    EXPECT_THAT(plain.out, HasSubstr("Konverteres: programmets import gjør om filen selv, fordi den som den er, avvises: "
                                     "MBTiles må inneholde vanlige metadata- og tiles-tabeller.\n"));

    const auto explained = run_tool({ "validate", "--explain", view.native() });
    EXPECT_EQ(explained.exit_code, 0);
    EXPECT_THAT(explained.out, ::testing::StartsWith("Kartpakken godtas etter konvertering: "));
    EXPECT_THAT(explained.out, HasSubstr("Kontroll:  tabelltyper (table_kinds)"));
    EXPECT_THAT(explained.out, HasSubstr("«tiles» er en visning (view)"));
    EXPECT_THAT(explained.out, HasSubstr("skarvel-packtool convert"));

    const auto json = run_tool({ "validate", "--json", view.native() });
    EXPECT_EQ(json.exit_code, 0);
    const auto document = nlohmann::json::parse(json.out);
    // importable and converts are true while accepted is false: the file as it stands is refused,
    // but the import's conversion makes it importable. check and subject name the failing stage's
    // key and the table.
    EXPECT_EQ(document["importable"], true);
    EXPECT_EQ(document["converts"], true);
    EXPECT_EQ(document["accepted"], false);
    EXPECT_EQ(document["pack"]["tiles"], 12);
    EXPECT_EQ(document["check"], "table_kinds");
    EXPECT_EQ(document["subject"], "tiles");

    // A pack the import refuses after trying its conversion: the import's words, exit code 1.
    auto webp = testing::sample_pack(SourceLayout::Plain);
    webp.metadata[1].second = std::string("webp");
    const auto refused_file = directory.path() / "webp.mbtiles";
    testing::write_source_pack(refused_file, webp);
    const auto refused = run_tool({ "validate", "--json", refused_file.native() });
    // Exit code 1 for a refusal. message carries the import's words and checkMessage the check's
    // own, so the two keys can differ.
    EXPECT_EQ(refused.exit_code, 1);
    const auto refusal = nlohmann::json::parse(refused.out);
    EXPECT_EQ(refusal["importable"], false);
    EXPECT_EQ(refusal["converts"], false);
    EXPECT_THAT(refusal["message"].get<std::string>(), Not(IsEmpty()));
    EXPECT_EQ(refusal["checkMessage"], "Bare rasterkart i PNG eller JPEG støttes. Velg en raster-MBTiles-pakke.");
    const auto refused_plain = run_tool({ "validate", refused_file.native() });
    // The plain form's standard error starts with the same line as the JSON message, so both forms
    // give the import's words.
    EXPECT_THAT(refused_plain.err, ::testing::StartsWith(refusal["message"].get<std::string>() + "\n"));

    const auto output = directory.path() / "ny.mbtiles";
    // The converted copy of the view pack keeps all 12 tiles. When validated, it is accepted with
    // the original name.
    const auto converted = run_tool({ "convert", "--json", view.native(), output.native() });
    EXPECT_EQ(converted.exit_code, 0) << converted.err;
    EXPECT_EQ(nlohmann::json::parse(converted.out)["pack"]["tiles"], 12);
    const auto accepted = run_tool({ "validate", "--json", output.native() });
    EXPECT_EQ(accepted.exit_code, 0);
    const auto summary = nlohmann::json::parse(accepted.out)["pack"];
    EXPECT_EQ(summary["name"], "Skjærgården");
    // A pack file validated outside the library has neither id nor importedAt in its summary.
    EXPECT_FALSE(summary.contains("id"));
    EXPECT_FALSE(summary.contains("importedAt"));
}

// Under the usual umask, an import by the tool leaves the library as private as the program keeps
// it: what it creates, by copy or by conversion, and what an earlier run left open.
TEST(CommandLineImport, WritesTheLibraryWithTheProgramsPermissions)
{
    // With umask 022, plain creation would give 0755 directories and 0644 files. Seeing 0700 and
    // 0600 therefore shows the tool setting the modes itself.
    const mode_t session_umask = ::umask(022);
    // The plain layout is imported by copy and the view layout by conversion, so both write paths
    // are checked.
    for (const auto layout : { SourceLayout::Plain, SourceLayout::ViewOverMapAndImages }) {
        TempDir directory;
        const auto source = directory.path() / "kart.mbtiles";
        testing::write_source_pack(source, testing::sample_pack(layout));
        const auto created = directory.path() / "ny";
        // A library directory made beforehand gets umask permissions and a stray pending file. The
        // import must tighten what it did not create, rest.pending included.
        const auto left_open = directory.path() / "gammel" / "offline-packs-v1";
        std::filesystem::create_directories(left_open);
        std::ofstream(left_open / "rest.pending") << "rest";

        // The first import creates ny/data from nothing; the second goes into gammel, whose
        // library already exists.
        for (const auto& data : { created / "data", left_open.parent_path() }) {
            const auto imported = run_tool({ "import", source.native(), data.native() });
            ASSERT_EQ(imported.exit_code, 0) << imported.err;
        }
        std::size_t files = 0;
        for (const auto& root : { created, left_open }) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
                const bool folder = entry.is_directory();
                // The file count below keeps the permission loop from passing by iterating over
                // empty directories.
                files += folder ? 0 : 1;
                EXPECT_EQ(static_cast<unsigned>(entry.status().permissions()), folder ? 0700u : 0600u) << entry.path();
            }
        }
        EXPECT_GE(files, 5u);
        // The recursive iterator skips the root it starts from, so the top directory the import
        // created is checked here on its own.
        EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(created).permissions()), 0700u);
    }
    ::umask(session_umask);
}

TEST(CommandLineList, SaysWhichCataloguesTheProgramPassesOver)
{
    TempDir directory;
    const auto plain = directory.path() / "kart.mbtiles";
    testing::write_source_pack(plain, testing::sample_pack(SourceLayout::Plain));
    ASSERT_EQ(run_tool({ "import", plain.native(), directory.path().native() }).exit_code, 0);
    const auto library = directory.path() / "offline-packs-v1";
    // An empty JSON object and a pending file are put in the library beside what the import wrote.
    std::ofstream(library / "0b6c1f7e-3c9a-4d2b-8e1f-5a6b7c8d9e0f.json") << "{}";
    std::ofstream(library / "0b6c1f7e-3c9a-4d2b-8e1f-5a6b7c8d9e0f.pending") << "rest";

    const auto listed = run_tool({ "list", directory.path().native() });
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_THAT(listed.out, HasSubstr("Skjærgården (png, zoom 2–3"));
    // Plain list names the pack on standard output. It warns on standard error that one catalogue
    // file is not shown by the program.
    EXPECT_THAT(listed.err, HasSubstr("1 katalogfil i biblioteket blir ikke vist av programmet"));

    const auto everything = run_tool({ "list", "--all", library.native() });
    EXPECT_EQ(everything.exit_code, 0);
    // With --all, every file gets a status column. The unshown catalogue gets its reason on the
    // next line and the pending file is marked rest; four files in all, with one pack shown.
    EXPECT_THAT(everything.out, HasSubstr("vises ikke   0b6c1f7e-3c9a-4d2b-8e1f-5a6b7c8d9e0f.json\n"
                                          "                 Ugyldig lokal kartinformasjon."));
    EXPECT_THAT(everything.out, HasSubstr("rest         0b6c1f7e-3c9a-4d2b-8e1f-5a6b7c8d9e0f.pending"));
    EXPECT_THAT(everything.out, HasSubstr("4 filer. Programmet viser 1 kartpakke."));

    const auto json = nlohmann::json::parse(run_tool({ "list", "--json", directory.path().native() }).out);
    // The JSON list holds only what the program shows: the single imported pack.
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["name"], "Skjærgården");

    const auto missing = run_tool({ "list", (directory.path() / "skrivefeil").native() });
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_THAT(missing.err, HasSubstr("Fant ikke"));
    // A mistyped directory fails with 1, and list must not create it.
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "skrivefeil"));
}

TEST(CommandLineCheckGpx, RefusesDirectoriesAndOversizedFilesWithoutReadingThemAll)
{
    TempDir directory;
    const auto on_directory = run_tool({ "check-gpx", directory.path().native() });
    EXPECT_EQ(on_directory.exit_code, 1);
    EXPECT_EQ(on_directory.err, "Velg en vanlig fil.\n");

    const auto big = directory.path() / "stor.gpx";
    // The file is 4,194,304 spaces plus 11 bytes of tags, so it is just over 4 MiB. It is refused
    // with exit code 1.
    std::ofstream(big) << "<gpx>" << std::string(4'194'304, ' ') << "</gpx>";
    const auto oversized = run_tool({ "check-gpx", big.native() });
    EXPECT_EQ(oversized.exit_code, 1);
    EXPECT_EQ(oversized.err, "GPX-eksporten er for stor eller ugyldig.\n");

    const auto good = directory.path() / "Tur til Hvaler.gpx";
    std::ofstream(good) << "<gpx/>";
    const auto accepted = run_tool({ "check-gpx", good.native() });
    EXPECT_EQ(accepted.exit_code, 0);
    // The accepted file is reported under its name with the "Skarvel-" prefix.
    EXPECT_THAT(accepted.out, HasSubstr("«Skarvel-Tur til Hvaler.gpx»"));
}

TEST(CommandLineConvert, ProgressOnATerminalOnly)
{
    TempDir directory;
    const auto view = directory.path() / "visning.mbtiles";
    testing::write_source_pack(view, testing::sample_pack(SourceLayout::ViewOverMapAndImages));

    // With output piped rather than on a terminal, nothing goes to standard error and no carriage
    // returns appear, so no progress line is drawn.
    const auto piped = run_tool({ "convert", view.native(), (directory.path() / "a.mbtiles").native() });
    EXPECT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_THAT(piped.err, IsEmpty());
    EXPECT_THAT(piped.out, Not(HasSubstr("\r")));
    EXPECT_THAT(piped.out, HasSubstr("Programmet godtar den nye kartpakken."));

    const auto terminal = testing::run_tool_in_terminal({ "convert", view.native(), (directory.path() / "b.mbtiles").native() });
    EXPECT_EQ(terminal.exit_code, 0) << terminal.out;
    // On a terminal the progress line reaches 12 of 12 tiles, then reports the check of the new
    // pack.
    EXPECT_THAT(terminal.out, HasSubstr("Konverterer: 12 av 12 fliser (100 %)"));
    EXPECT_THAT(terminal.out, HasSubstr("Kontrollerer den nye kartpakken"));
    EXPECT_THAT(terminal.out, HasSubstr("Programmet godtar den nye kartpakken."));

    const auto again = run_tool({ "convert", view.native(), (directory.path() / "a.mbtiles").native() });
    // Converting onto an existing output fails with 1 and says the file already exists. --force
    // lets the same run succeed over it.
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_THAT(again.err, HasSubstr("finnes allerede"));
    EXPECT_EQ(run_tool({ "convert", "--force", view.native(), (directory.path() / "a.mbtiles").native() }).exit_code, 0);
}

}
}
