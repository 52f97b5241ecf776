/*
 * Tests save_library_backup, which writes a backup to the path the user chose. The content check
 * comes before the name check, the name must end in .json in any letter case, and a bare relative
 * name or a missing parent folder is refused. The target is then replaced whole, so a failed write
 * or rename leaves the old file or folder as it was, with nothing else beside it.
 */
#include "backup/save_library_backup.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace skarvel::backup {
namespace {

namespace fs = std::filesystem;

// The trailing newline must survive the save. 300 routes make the old file far larger than the new
// one, so any leftover tail would show when the two are compared.
std::string backup_with_routes(std::size_t routes)
{
    std::string list;
    for (std::size_t i = 0; i < routes; ++i)
        list += (i > 0 ? "," : "") + std::string(R"({"id":"r)") + std::to_string(i)
            + R"(","name":"Tur","createdAt":1,"points":[{"lat":59.1,"lng":10.9}]})";
    return R"({"type":"skarvel.desktop.library-backup.v1","library":{"version":1,"routes":[)" + list + "]}}\n";
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the bytes unchanged, so newlines and any leftover tail are compared exactly.
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::set<std::string> names_in(const fs::path& directory)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

class SaveLibraryBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "skarvel-backup-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }

    void TearDown() override { fs::remove_all(directory_); }

    fs::path directory_;
};

TEST_F(SaveLibraryBackup, WritesAndReplacesWholeInAnyLetterCaseOfTheExtension)
{
    // Each name writes .json in a different letter case, and one has a dot inside its stem.
    for (std::string_view name : { "kopi.json", "KOPI.JSON", "kopi.2026.Json" }) {
        const fs::path target = directory_ / name;
        std::ofstream(target, std::ios::binary) << backup_with_routes(300);
        ASSERT_EQ(save_library_backup(target, backup_with_routes(2)), Result<void>()) << name;
        EXPECT_EQ(read_file(target), backup_with_routes(2)) << name;
    }
    // No temporary or extra copy is left beside the three targets.
    EXPECT_EQ(names_in(directory_), (std::set<std::string> { "kopi.json", "KOPI.JSON", "kopi.2026.Json" }));
}

// The check looks at the frame only, so the library's parts (marks among them) pass as the page wrote them.
TEST_F(SaveLibraryBackup, WritesALibraryWithMarks)
{
    const fs::path target = directory_ / "kopi.json";
    const std::string content = R"({"type":"skarvel.desktop.library-backup.v1","library":{"version":1,"routes":[],)"
                                R"("marks":[{"id":"m","name":"Ankerplass","symbol":"anker","lat":59.1,"lng":10.2,)"
                                R"("createdAt":1,"note":"God bunn\nLe"}],"favorites":[]}})"
                                "\n";
    // The check looks only at the frame, so the escaped newline in the note and the trailing
    // newline are written exactly as given.
    ASSERT_EQ(save_library_backup(target, content), Result<void>());
    EXPECT_EQ(read_file(target), content);
}

TEST_F(SaveLibraryBackup, RefusesBeforeWritingAnything)
{
    const struct {
        fs::path target;
        std::string content;
        std::string_view message;
    } cases[] = {
        { directory_ / "kopi.txt", backup_with_routes(1), "Velg et filnavn som slutter med .json." },
        { directory_ / "kopi", backup_with_routes(1), "Velg et filnavn som slutter med .json." },
        { directory_ / ".json", backup_with_routes(1), "Velg et filnavn som slutter med .json." },
        { directory_ / "kopi.json.bak", backup_with_routes(1), "Velg et filnavn som slutter med .json." },
        { directory_ / "kopi.json", R"({"type":"annet","library":{}})", "Innholdet er ikke en sikkerhetskopi av biblioteket." },
        { directory_ / "kopi.txt", "{", "Sikkerhetskopien er ikke gyldig JSON." },
        { "kopi.json", backup_with_routes(1), "Ugyldig sted for sikkerhetskopien." },
        { directory_ / "mangler" / "kopi.json", backup_with_routes(1), "Sikkerhetskopien kunne ikke lagres på det valgte stedet." },
    };
    for (const auto& c : cases) {
        const Result<void> result = save_library_backup(c.target, c.content);
        ASSERT_FALSE(result.has_value()) << c.target;
        EXPECT_EQ(result.error(), c.message) << c.target;
    }
    // Nothing was created in the test directory, and the relative name created nothing in the
    // working directory either.
    EXPECT_TRUE(names_in(directory_).empty());
    EXPECT_FALSE(fs::exists("kopi.json"));
}

// A file size limit below the backup's size makes the write fail part-way.
TEST_F(SaveLibraryBackup, KeepsTheOldFileWhenWritingFails)
{
    const fs::path target = directory_ / "kopi.json";
    std::ofstream(target, std::ios::binary) << backup_with_routes(3);

    // The old three-route file stays well under 1024 bytes, while the 100-route backup goes past
    // the limit, so only the new write fails.
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit limited = original;
    limited.rlim_cur = 1024;
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Result<void> result = save_library_backup(target, backup_with_routes(100));
    ::setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previous_handler);

    ASSERT_FALSE(result.has_value());
    // A failed write gets the message that points to free space.
    EXPECT_EQ(result.error(), "Sikkerhetskopien kunne ikke lagres. Kontroller ledig plass.");
    EXPECT_EQ(read_file(target), backup_with_routes(3));
    EXPECT_EQ(names_in(directory_), std::set<std::string>({ "kopi.json" }));
}

TEST_F(SaveLibraryBackup, KeepsWhatIsThereWhenTheRenameFails)
{
    const fs::path target = directory_ / "kopi.json";
    // A directory at the target name makes the final rename fail, because a file cannot replace a
    // directory.
    fs::create_directory(target);
    std::ofstream(target / "innhold", std::ios::binary) << "beholdes";

    const Result<void> result = save_library_backup(target, backup_with_routes(1));

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Sikkerhetskopien kunne ikke lagres. Den eksisterende filen er beholdt.");
    EXPECT_EQ(read_file(target / "innhold"), "beholdes");
    // The folder and its contents stay, and no file written for the save is left beside it.
    EXPECT_EQ(names_in(directory_), std::set<std::string>({ "kopi.json" }));
}

}
}
