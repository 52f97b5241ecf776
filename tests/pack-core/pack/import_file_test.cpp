/*
 * Tests `import_file` on a fresh `LibraryFixture` for each test. A successful import must leave
 * exactly the pack's `.mbtiles` copy and its `.json` catalogue. Every refusal, checked through
 * `expect_refused`, must leave the directory's file names as they were. The cases cover the import
 * lock, checks on the chosen file (extension, kind, size, SQLite header), failed validation and a
 * full library. They also cover a source that changes during the copy, both through
 * `copy_into_pending` directly and through a thread that appends to the file.
 */
#include "pack/import_file.h"

#include "library_fixture.h"
#include "pack/copy_and_commit.h"
#include "pack/list_library.h"
#include "pack/pack_json.h"
#include "pack/tile_read.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace skarvel::pack {
namespace {

using testing::LibraryFixture;
using testing::MbtilesContent;
using testing::set_metadata;

constexpr auto busy = "En kartimport pågår allerede. Vent til den er ferdig.";
constexpr auto wrong_extension = "Velg en MBTiles-fil (.mbtiles).";
// The limits show in the cases below: 511 bytes and 2,147,483,649 bytes (2³¹ + 1) are refused.
constexpr auto wrong_size = "Kartpakken må være mellom 512 byte og 2 GB.";
constexpr auto changed = "Kartfilen ble endret under importen. Prøv igjen.";

std::string file_content(const std::filesystem::path& file)
{
    std::ifstream input(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>() };
}

class ImportFileTest : public ::testing::Test {
protected:
    // Expects the import to fail with `message` and to leave the library as it was.
    void expect_refused(const std::filesystem::path& chosen, const std::string& message)
    {
        // The file names are taken before the call and compared afterwards, so any leftover file
        // fails the test.
        const auto before = fixture_.file_names();
        const auto result = import_file(fixture_.library(), chosen);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), message);
        EXPECT_EQ(fixture_.file_names(), before);
    }

    // One fixture per test object, so each test starts with its own empty library.
    LibraryFixture fixture_;
};

TEST_F(ImportFileTest, PlacesAValidatedCopyAndItsCatalogue)
{
    MbtilesContent content;
    // The `name` metadata becomes the pack's name.
    set_metadata(content, "name", "Skjærgården");
    // Big enough that the copy goes past its first block.
    for (int column = 0; column < 2; ++column)
        content.tiles.push_back({ std::int64_t { 1 }, std::int64_t { column }, std::int64_t { 1 }, testing::png_tile(256, 256, 1'500'000) });
    // The upper-case `.MBTILES` is accepted, so the extension is matched regardless of case.
    const auto source = fixture_.write_source(content, "Kart.MBTILES");
    const std::string source_bytes = file_content(source);

    const auto imported = import_file(fixture_.library(), source);
    ASSERT_TRUE(imported.has_value()) << imported.error();
    EXPECT_EQ(imported->pack.name, "Skjærgården");
    EXPECT_EQ(imported->pack.bytes, source_bytes.size());
    // The two tiles of about 1.5 MB each push the file past 3,000,000 bytes.
    EXPECT_GT(imported->pack.bytes, 3'000'000u);
    EXPECT_EQ(fixture_.file_names(), (std::set { imported->pack.id + ".json", imported->pack.id + ".mbtiles" }));
    EXPECT_EQ(file_content(fixture_.directory() / (imported->pack.id + ".json")), pack_to_json(imported->pack));
    EXPECT_EQ(file_content(fixture_.directory() / (imported->pack.id + ".mbtiles")), source_bytes);
    EXPECT_EQ(file_content(source), source_bytes) << "the chosen file is only read";

    const auto listed = list_library(fixture_.library());
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(*listed, std::vector { imported->pack });
}

TEST_F(ImportFileTest, PutsNoFilesBesideAPackInWriteAheadLogMode)
{
    MbtilesContent content;
    content.write_ahead_log = true;
    const auto source = fixture_.write_source(content);
    // Byte 18 of a SQLite header is the file-format write version, and 2 means write-ahead-log
    // mode.
    ASSERT_EQ(file_content(source)[18], 2) << "the fixture is in write-ahead-log mode";

    const auto imported = import_file(fixture_.library(), source);
    ASSERT_TRUE(imported.has_value()) << imported.error();
    // Reading a tile opens the installed pack; the check that follows then shows that no `-wal` or
    // `-shm` files remain beside it.
    const auto tile = read_tile_json(fixture_.library(), TileAddress { imported->pack.id, 0, 0, 0 });
    ASSERT_TRUE(tile.has_value()) << tile.error();
    EXPECT_NE(*tile, "null");
    EXPECT_EQ(fixture_.file_names(), (std::set { imported->pack.id + ".json", imported->pack.id + ".mbtiles" }));
}

TEST_F(ImportFileTest, RefusesASecondImportWhileOneRuns)
{
    const auto source = fixture_.write_source(MbtilesContent {});
    {
        // `running` holds the lock only until the end of this block.
        const auto running = fixture_.library().import_lock().try_take();
        ASSERT_TRUE(running.has_value());
        expect_refused(source, busy);
    }
    EXPECT_TRUE(import_file(fixture_.library(), source).has_value()) << "the lock is free again";
}

TEST_F(ImportFileTest, StaysRefusingAfterAnImportEndedAbnormally)
{
    try {
        // `holder` is destroyed while the exception unwinds the stack. The later refusal shows
        // that a lock left this way stays taken.
        const auto holder = fixture_.library().import_lock().try_take();
        throw std::runtime_error("worker died");
    } catch (const std::runtime_error&) {
    }
    expect_refused(fixture_.write_source(MbtilesContent {}), busy);
}

TEST_F(ImportFileTest, RefusesTheChosenFileByNameKindAndSize)
{
    const auto scratch = fixture_.scratch();
    // Creates an empty file and then extends it with `resize_file` to exactly `size` bytes, so no
    // real content is written.
    const auto with_size = [&](const std::string& name, std::uintmax_t size) {
        std::ofstream(scratch / name) << "";
        std::filesystem::resize_file(scratch / name, size);
        return scratch / name;
    };
    std::filesystem::create_directory(scratch / "folder.mbtiles");
    // The link points to a valid source but is still refused, so a symlink does not count as a
    // regular file.
    std::filesystem::create_symlink(fixture_.write_source(MbtilesContent {}, "real.mbtiles"), scratch / "link.mbtiles");
    std::ofstream(scratch / "text.mbtiles") << std::string(600, 't');
    // These 15 header characters lack the trailing NUL, and 15 + 497 = 512 bytes passes the size
    // check but not the header check; the 600 `t` file fails the same way.
    std::ofstream(scratch / "short-header.mbtiles") << std::string("SQLite format 3") + std::string(497, 'x');

    const struct {
        std::filesystem::path chosen;
        std::string message;
    } cases[] = {
        { fixture_.write_source(MbtilesContent {}, "kart.mbtiles.bak"), wrong_extension },
        { fixture_.write_source(MbtilesContent {}, "kart"), wrong_extension },
        { fixture_.write_source(MbtilesContent {}, ".mbtiles"), wrong_extension },
        { fixture_.write_source(MbtilesContent {}, "kart\xFF.mbtiles"), wrong_extension },
        { scratch / "missing.mbtiles", "Filen kunne ikke åpnes." },
        { scratch / "folder.mbtiles", "Velg en vanlig MBTiles-fil." },
        { scratch / "link.mbtiles", "Velg en vanlig MBTiles-fil." },
        { with_size("511.mbtiles", 511), wrong_size },
        { with_size("too-big.mbtiles", 2'147'483'649), wrong_size },
        { scratch / "text.mbtiles", "Filen er ikke en SQLite MBTiles-kartpakke." },
        { scratch / "short-header.mbtiles", "Filen er ikke en SQLite MBTiles-kartpakke." },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.chosen.filename().string());
        expect_refused(test.chosen, test.message);
    }
}

TEST_F(ImportFileTest, LeavesNothingBehindWhenValidationFails)
{
    MbtilesContent vector_pack;
    // `pbf` marks a vector pack, which is refused as not raster.
    set_metadata(vector_pack, "format", "pbf");
    expect_refused(fixture_.write_source(vector_pack), "Bare rasterkart i PNG eller JPEG støttes. Velg en raster-MBTiles-pakke.");

    // 512 bytes that start like SQLite: they pass the size test and the copy and fail in validation.
    const auto damaged = fixture_.scratch() / "damaged.mbtiles";
    // 16 header bytes including the NUL plus 496 bytes of 0x01 make exactly 512 bytes, the
    // smallest size accepted.
    std::ofstream(damaged, std::ios::binary) << std::string("SQLite format 3\0", 16) + std::string(496, '\x01');
    const auto before = fixture_.file_names();
    const auto result = import_file(fixture_.library(), damaged);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(fixture_.file_names(), before);
}

TEST_F(ImportFileTest, RefusesBeforeOpeningTheFileWhenTheLibraryIsFull)
{
    // After 200 packs, a path that does not exist is refused as "full" rather than "cannot open",
    // which shows the count is checked before the file is opened.
    fixture_.install_copies(200);
    expect_refused(fixture_.scratch() / "not-even-there", "Kartbiblioteket er fullt (200 kartpakker).");
}

TEST_F(ImportFileTest, NoticesAFileThatChangesDuringTheCopy)
{
    const auto source = fixture_.write_source(MbtilesContent {});
    const auto size = std::filesystem::file_size(source);
    const auto pending = fixture_.directory() / "check.pending";
    // Expecting one byte less or one byte more than the real size must both fail with `changed`,
    // and the pending file is removed before the next try.
    for (const std::uintmax_t expected : { size - 1, size + 1 }) {
        const auto copied = copy_into_pending(source, expected, pending);
        ASSERT_FALSE(copied.has_value());
        EXPECT_EQ(copied.error(), changed);
        std::filesystem::remove(pending);
    }
    // With the right size the copy succeeds and returns the number of bytes copied.
    EXPECT_EQ(copy_into_pending(source, size, pending), size);
}

TEST_F(ImportFileTest, LeavesNothingBehindWhenTheFileGrowsDuringTheImport)
{
    MbtilesContent content;
    content.tiles.clear();
    // Many tiles make the import long enough for the appender below to grow the file while it is
    // being copied.
    for (int column = 0; column < 1024; ++column)
        content.tiles.push_back({ std::int64_t { 10 }, std::int64_t { column }, std::int64_t { 0 }, testing::png_tile(256, 256, 16'000) });
    const auto source = fixture_.write_source(content);

    std::atomic<bool> importing = true;
    // Appends 4096 zero bytes every 200 µs until the import returns.
    std::thread appender([&] {
        std::ofstream out(source, std::ios::binary | std::ios::app);
        while (importing) {
            out << std::string(4096, '\0') << std::flush;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const auto result = import_file(fixture_.library(), source);
    // The flag stops the appender, and `join` waits for it before the results are checked.
    importing = false;
    appender.join();

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), changed);
    // Not even a pending copy may remain in the library directory.
    EXPECT_TRUE(fixture_.file_names().empty());
}

}
}
