/*
 * Tests LibraryDocumentFile, which keeps the library as one file, library-v1.json, in the given
 * directory. read gives nullopt before the first write and then the last content written. write
 * checks that the content is a well-formed JSON object within the size limit before it replaces
 * the file. After any refusal or disk failure the earlier document remains and no other file is
 * left behind. library_save_failure_message turns a replace failure and its errno into the user's
 * message.
 */
#include "backup/library_document_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace skarvel::backup {
namespace {

namespace fs = std::filesystem;

// The marks entry carries a field the code knows nothing of, so write must accept the document
// without checking its inner fields.
std::string library_with_routes(std::size_t routes)
{
    std::string list;
    for (std::size_t i = 0; i < routes; ++i)
        list += (i > 0 ? "," : "") + std::string(R"({"id":"r)") + std::to_string(i)
            + R"(","name":"Tur","createdAt":1,"points":[{"lat":59.1,"lng":10.9},{"lat":59.2,"lng":10.8}]})";
    return R"({"version":1,"routes":[)" + list + R"(],"marks":[{"later":"fields the page adds"}]})";
}

std::set<std::string> names_in(const fs::path& directory)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

class LibraryDocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "skarvel-library-document-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place and creates the directory, so each test
        // starts with its own empty directory.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }

    // Removes the directory together with whatever the test left in it.
    void TearDown() override { fs::remove_all(directory_); }

    fs::path directory_;
};

TEST_F(LibraryDocumentFileTest, ReadsNothingBeforeTheFirstWriteThenExactlyWhatWasWritten)
{
    LibraryDocumentFile file(directory_);
    // An absent file is not an error: the read succeeds with nullopt.
    EXPECT_EQ(file.read(), Result<std::optional<std::string>>(std::nullopt));

    ASSERT_EQ(file.write(library_with_routes(2)), Result<void>());
    EXPECT_EQ(file.read(), Result<std::optional<std::string>>(library_with_routes(2)));
    ASSERT_EQ(file.write(library_with_routes(1)), Result<void>());
    EXPECT_EQ(file.read(), Result<std::optional<std::string>>(library_with_routes(1)));
    // The second write replaced the first under the same name and left no other file.
    EXPECT_EQ(names_in(directory_), std::set<std::string>({ "library-v1.json" }));
    // The user's alone, whatever the umask of the process that wrote it.
    EXPECT_EQ(fs::status(directory_ / "library-v1.json").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(LibraryDocumentFileTest, RefusesWhatIsNoLibraryAndKeepsWhatWasStored)
{
    LibraryDocumentFile file(directory_);
    ASSERT_EQ(file.write(library_with_routes(1)), Result<void>());
    const struct {
        std::string content;
        std::string_view message;
    } cases[] = {
        { "[]", "Biblioteket kunne ikke lagres: innholdet er ikke et gyldig bibliotek." },
        { "{", "Biblioteket kunne ikke lagres: innholdet er ikke et gyldig bibliotek." },
        { "{} {}", "Biblioteket kunne ikke lagres: innholdet er ikke et gyldig bibliotek." },
        { "\xEF\xBB\xBF{}", "Biblioteket kunne ikke lagres: innholdet er ikke et gyldig bibliotek." },
        { "{\"name\":\"\xC3\"}", "Biblioteket kunne ikke lagres: innholdet er ikke et gyldig bibliotek." },
        { std::string(20, '[') + std::string(20, ']'), "Biblioteket kunne ikke lagres: innholdet er ikke et gyldig bibliotek." },
        { "{\"a\":\"" + std::string(max_library_document_bytes, 'x') + "\"}", "Biblioteket er for stort til å lagres." },
    };
    for (const auto& c : cases) {
        const auto result = file.write(c.content);
        ASSERT_FALSE(result.has_value()) << c.content.substr(0, 40);
        EXPECT_EQ(result.error(), c.message) << c.content.substr(0, 40);
    }
    // None of the refused writes changed the stored document.
    EXPECT_EQ(file.read(), Result<std::optional<std::string>>(library_with_routes(1)));
    EXPECT_EQ(names_in(directory_), std::set<std::string>({ "library-v1.json" }));
}

// A file size limit below the document's size makes the write fail part-way, as a full disk does.
TEST_F(LibraryDocumentFileTest, AFailedWriteKeepsTheStoredDocumentAndLeavesNothingBehind)
{
    LibraryDocumentFile file(directory_);
    ASSERT_EQ(file.write(library_with_routes(2)), Result<void>());

    // RLIMIT_FSIZE at 1024 bytes makes writes past that size fail. SIGXFSZ is ignored first,
    // because by default it ends the process, so the write returns EFBIG instead. Both settings
    // are restored straight after the call.
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit limited = original;
    limited.rlim_cur = 1024;
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const auto result = file.write(library_with_routes(100));
    ::setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previous_handler);

    ASSERT_FALSE(result.has_value());
    // EFBIG gets the general write-failure message, not the full-disk one.
    EXPECT_EQ(result.error(), "Kunne ikke lagre: skrivingen til disken feilet. Endringen er ikke lagret.");
    EXPECT_EQ(file.read(), Result<std::optional<std::string>>(library_with_routes(2)));
    // After the failed write, only the stored document is left in the directory.
    EXPECT_EQ(names_in(directory_), std::set<std::string>({ "library-v1.json" }));
}

TEST(LibrarySaveFailureMessage, SaysWhyTheDiskRefused)
{
    // ENOSPC and EDQUOT both read as a full disk, and EROFS and EACCES name their own causes.
    // Other errors get the general message, except NotConfirmed, which asks the user to retry or
    // to export routes as GPX.
    const struct {
        ReplaceError error;
        std::string_view message;
    } cases[] = {
        { { ReplaceFailure::CannotWrite, ENOSPC }, "Kunne ikke lagre: disken er full. Endringen er ikke lagret." },
        { { ReplaceFailure::CannotCreate, EDQUOT }, "Kunne ikke lagre: disken er full. Endringen er ikke lagret." },
        { { ReplaceFailure::CannotCreate, EROFS }, "Kunne ikke lagre: disken er skrivebeskyttet. Endringen er ikke lagret." },
        { { ReplaceFailure::CannotCreate, EACCES },
            "Kunne ikke lagre: appen har ikke tilgang til mappen for appens data. Endringen er ikke lagret." },
        { { ReplaceFailure::CannotWrite, EIO }, "Kunne ikke lagre: skrivingen til disken feilet. Endringen er ikke lagret." },
        { { ReplaceFailure::NotConfirmed, EIO },
            "Kunne ikke lagre: disken bekreftet ikke skrivingen. Prøv igjen, eller eksporter viktige ruter som GPX." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(library_save_failure_message(c.error), c.message) << c.error.os_error;
}

TEST_F(LibraryDocumentFileTest, ReadsNoLinkAndNoFolder)
{
    // A symbolic link under the document's name is refused even though its target holds valid
    // JSON, and so is a directory of that name. Both give the same read message.
    std::ofstream(directory_ / "elsewhere.json") << "{}";
    fs::create_symlink(directory_ / "elsewhere.json", directory_ / "library-v1.json");
    const auto linked = LibraryDocumentFile(directory_).read();
    ASSERT_FALSE(linked.has_value());
    EXPECT_EQ(linked.error(), "Biblioteket på denne PC-en kunne ikke leses.");
    fs::remove(directory_ / "library-v1.json");
    fs::create_directory(directory_ / "library-v1.json");
    const auto folder = LibraryDocumentFile(directory_).read();
    ASSERT_FALSE(folder.has_value());
    EXPECT_EQ(folder.error(), "Biblioteket på denne PC-en kunne ikke leses.");
}

}
}
