/*
 * Exercises save_gpx_file, which first refuses a bad location, extension or document without
 * touching the disk. It then writes the bytes unchanged to a fresh hidden temporary file beside
 * the target and renames that file over the target. Each test runs in its own temporary directory
 * and checks that no temporary file is left behind. The failure tests show that the old file is
 * kept when creating, writing or renaming fails.
 */
#include "gpx/save_gpx_file.h"

#include "workspace_gpx_document.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace skarvel::gpx {
namespace {

namespace fs = std::filesystem;

// Compared by value with the returned error, so the text must match exactly.
constexpr std::string_view cannot_create = "GPX-filen kunne ikke lagres på det valgte stedet.";
constexpr std::string_view cannot_write = "GPX-filen kunne ikke lagres. Kontroller ledig plass.";
constexpr std::string_view cannot_replace = "GPX-filen kunne ikke lagres. Den eksisterende filen er beholdt.";
constexpr std::string_view wrong_extension = "Velg et filnavn som slutter med .gpx.";

// Documents grow with the point count, which lets a test replace a large file with a small one.
std::string route_document(std::size_t points)
{
    std::vector<testing::RoutePoint> route;
    for (std::size_t i = 0; i < points; ++i)
        route.push_back({ 59.0 + static_cast<double>(i) / 1000, 10.5 });
    return testing::workspace_gpx_document("Hvaler", route);
}

// Binary mode keeps CR, LF and BOM bytes as they are, so saved content compares byte for byte.
std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void write_file(const fs::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> names_in(const fs::path& directory)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

class SaveGpxFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX in place, which is why it needs the string's writable
        // buffer.
        std::string pattern = (fs::temp_directory_path() / "skarvel-gpx-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }

    void TearDown() override
    {
        // One test makes the directory read-only, and without write access restored remove_all
        // could not delete its entries.
        fs::permissions(directory_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(directory_);
    }

    fs::path directory_;
};

TEST_F(SaveGpxFile, WritesTheContentExactlyAsGiven)
{
    // The content declares an encoding it does not use, has CRLF line ends and ends with a comment
    // after the root, yet must be saved byte for byte.
    const std::string content = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"latin1\"?>\r\n<gpx>\r\n"
                                "<name>Båt &amp; bøye</name>\t</gpx>  <!-- slutt -->";
    const fs::path target = directory_ / "tur.gpx";

    ASSERT_EQ(save_gpx_file(target, content), Result<void>());

    EXPECT_EQ(read_file(target), content);
    EXPECT_EQ(names_in(directory_), std::set<std::string>({ "tur.gpx" }));
}

TEST_F(SaveGpxFile, ReplacesAnExistingFileWhole)
{
    const fs::path target = directory_ / "tur.gpx";
    // The old file is much larger than the new content, so any leftover tail from the old bytes
    // would show up in the comparison.
    write_file(target, route_document(500));
    const std::string content = route_document(3);

    ASSERT_EQ(save_gpx_file(target, content), Result<void>());

    EXPECT_EQ(read_file(target), content);
    EXPECT_EQ(names_in(directory_), std::set<std::string>({ "tur.gpx" }));
}

fs::perms permissions_of(const fs::path& path)
{
    return fs::status(path).permissions() & fs::perms::mask;
}

TEST_F(SaveGpxFile, AReplacedFilePassesItsAccessOnAndANewFileGetsTheUmaskDefault)
{
    // Each mode is set on an existing file, and the replacement must carry the same mode, not the
    // one the new file was created with.
    for (auto mode : { fs::perms::owner_read | fs::perms::owner_write,
             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
             fs::perms::owner_all | fs::perms::group_read }) {
        const fs::path target = directory_ / "delt.gpx";
        write_file(target, route_document(5));
        fs::permissions(target, mode);

        ASSERT_EQ(save_gpx_file(target, route_document(2)), Result<void>());

        EXPECT_EQ(permissions_of(target), mode);
        EXPECT_EQ(read_file(target), route_document(2));
    }

    // umask can only be read by setting it, so the old value is restored at once. With umask 022,
    // a new file is expected to get 0666 & ~022 = 0644.
    const mode_t umask_now = ::umask(022);
    ::umask(umask_now);
    ASSERT_EQ(save_gpx_file(directory_ / "ny.gpx", "<gpx/>"), Result<void>());
    EXPECT_EQ(permissions_of(directory_ / "ny.gpx"), static_cast<fs::perms>(0666 & ~umask_now));
}

TEST_F(SaveGpxFile, AcceptsTheExtensionInAnyLetterCase)
{
    // "..gpx" counts as having the .gpx extension, while ".gpx" alone is refused further down.
    for (std::string_view name : { "a.GPX", "b.Gpx", "c.gpX", "d.tur.gpx", "..gpx" }) {
        EXPECT_EQ(save_gpx_file(directory_ / name, "<gpx/>"), Result<void>()) << name;
        EXPECT_EQ(read_file(directory_ / name), "<gpx/>") << name;
    }
    EXPECT_EQ(names_in(directory_).size(), 5u);
}

TEST_F(SaveGpxFile, RefusesBeforeWritingAnything)
{
    struct RefusedCase {
        fs::path target;
        std::string content;
        std::string_view message;
    };
    // The document is checked before the extension: "tur.xml" with an unclosed root reports
    // incomplete, not the extension. A relative target is refused even with a valid name and
    // document, and a trailing slash counts as a wrong extension.
    const RefusedCase cases[] = {
        { directory_ / "tur.xml", "<gpx/>", wrong_extension },
        { directory_ / "tur", "<gpx/>", wrong_extension },
        { directory_ / ".gpx", "<gpx/>", wrong_extension },
        { directory_ / "tur.gpx.bak", "<gpx/>", wrong_extension },
        { directory_ / "tur.gpxx", "<gpx/>", wrong_extension },
        { directory_ / "tur.gpx/", "<gpx/>", wrong_extension },
        { directory_ / "tur.gpx", "<kml/>", "Eksporten må være en GPX-fil." },
        { directory_ / "tur.xml", "<gpx>", "GPX-eksporten er ufullstendig." },
        { "tur.gpx", "<gpx/>", "Ugyldig sted for GPX-eksporten." },
    };
    for (const RefusedCase& c : cases) {
        const Result<void> result = save_gpx_file(c.target, c.content);
        ASSERT_FALSE(result.has_value()) << c.target;
        EXPECT_EQ(result.error(), c.message) << c.target;
    }
    EXPECT_TRUE(names_in(directory_).empty());
    EXPECT_FALSE(fs::exists("tur.gpx"));
}

TEST_F(SaveGpxFile, CannotCreateTheTemporaryFileWhereThereIsNoDirectory)
{
    // A regular file named "fil" makes "fil/tur.gpx" a path whose parent is not a directory.
    write_file(directory_ / "fil", "x");
    for (const fs::path& target : { directory_ / "mangler" / "tur.gpx", directory_ / "fil" / "tur.gpx" }) {
        const Result<void> result = save_gpx_file(target, "<gpx/>");
        ASSERT_FALSE(result.has_value()) << target;
        EXPECT_EQ(result.error(), cannot_create) << target;
    }
    EXPECT_EQ(names_in(directory_), std::set<std::string>({ "fil" }));
}

// The directory is made read-only; root writes anyway, so then the save runs in a child process
// that has given up root.
TEST_F(SaveGpxFile, KeepsTheOldFileInADirectoryItCannotWrite)
{
    const fs::path target = directory_ / "tur.gpx";
    const std::string old_content = route_document(10);
    write_file(target, old_content);
    // Read and execute only, so no temporary file can be created beside the target.
    fs::permissions(directory_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
            | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    const auto saved_with_message = [&] {
        const Result<void> result = save_gpx_file(target, route_document(2));
        return !result.has_value() && result.error() == cannot_create;
    };
    // The child reports only through its exit status, since its expectations would not reach the
    // parent. _exit skips the child's copy of process cleanup.
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            ::_exit(dropped && saved_with_message() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
        EXPECT_TRUE(saved_with_message());
    }

    EXPECT_EQ(read_file(target), old_content);
    EXPECT_EQ(names_in(directory_), std::set<std::string>({ "tur.gpx" }));
}

// A file size limit below the document's size makes the write fail part-way.
TEST_F(SaveGpxFile, KeepsTheOldFileWhenWritingFails)
{
    const fs::path target = directory_ / "tur.gpx";
    const std::string old_content = route_document(10);
    write_file(target, old_content);
    const std::string content = route_document(200);

    // The size limit of 1024 bytes is far below route_document(200). SIGXFSZ is ignored so that
    // the write fails with an error instead of the signal ending the process. Both the limit and
    // the handler are restored before any assertion, so a failing check cannot leave them in
    // place.
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit limited = original;
    limited.rlim_cur = 1024;
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Result<void> result = save_gpx_file(target, content);
    ::setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previous_handler);

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), cannot_write);
    EXPECT_EQ(read_file(target), old_content);
    EXPECT_EQ(names_in(directory_), std::set<std::string>({ "tur.gpx" }));
}

TEST_F(SaveGpxFile, KeepsWhatIsThereWhenTheRenameFails)
{
    const fs::path target = directory_ / "tur.gpx";
    // A non-empty directory at the target path cannot be replaced by a rename, so the save must
    // fail there and leave both that directory and its contents untouched.
    fs::create_directory(target);
    write_file(target / "innhold", "beholdes");

    const Result<void> result = save_gpx_file(target, "<gpx/>");

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), cannot_replace);
    EXPECT_EQ(read_file(target / "innhold"), "beholdes");
    EXPECT_EQ(names_in(directory_), std::set<std::string>({ "tur.gpx" }));
}

TEST_F(SaveGpxFile, WritesThroughAFreshHiddenTemporaryFileBesideTheTarget)
{
    // Non-blocking, so the single read below returns only the events queued by the two saves.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, directory_.c_str(), IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO), 0);

    ASSERT_EQ(save_gpx_file(directory_ / "tur.gpx", "<gpx/>"), Result<void>());
    ASSERT_EQ(save_gpx_file(directory_ / "tur.gpx", "<gpx></gpx>"), Result<void>());

    std::vector<std::string> seen;
    // The alignment lets the bytes be read through an inotify_event pointer.
    alignas(inotify_event) std::array<char, 4096> buffer {};
    const ssize_t length = ::read(watch, buffer.data(), buffer.size());
    ::close(watch);
    ASSERT_GT(length, 0);
    for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        const std::string kind = (event->mask & IN_CREATE) ? "create "
            : (event->mask & IN_MOVED_FROM)                ? "from "
                                                           : "to ";
        seen.push_back(kind + event->name);
        // Each event is its fixed header followed by len bytes of name.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }

    // Each save yields three events: the temporary file is created, moved out, and moved in as
    // tur.gpx. The temporary name is hidden, holds a version-4 UUID and ends in ".pending".
    ASSERT_EQ(seen.size(), 6u);
    const std::regex temporary_name(
        R"(\.skarvel-export-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\.pending)");
    for (std::size_t save = 0; save < 2; ++save) {
        const std::string name = seen[save * 3].substr(std::string("create ").size());
        EXPECT_TRUE(std::regex_match(name, temporary_name)) << name;
        EXPECT_EQ(seen[save * 3 + 1], "from " + name);
        EXPECT_EQ(seen[save * 3 + 2], "to tur.gpx");
    }
    // Each save must use a fresh temporary name.
    EXPECT_NE(seen[0], seen[3]);
    EXPECT_EQ(read_file(directory_ / "tur.gpx"), "<gpx></gpx>");
}

}
}
