#include "packtool/sequential_file_vfs.h"

#include "mbtiles_fixture.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace skarvel::packtool {
namespace {

using pack::testing::TempDir;

constexpr std::size_t block = 64 << 10;
constexpr std::size_t page = 4096;
constexpr std::size_t file_bytes = 5 * block + 1234;

constexpr std::size_t gathered = 64 << 10;

// Below the VFS under test: the default VFS with reads and writes counted, reads failing with
// SQLITE_IOERR_READ wherever they touch the bytes in [`bad_from`, `bad_to`), and writes failing
// with SQLITE_FULL once they would reach past `room` bytes.
struct Underneath {
    static inline const sqlite3_io_methods* real_methods = nullptr;
    static inline sqlite3_io_methods counted_methods {};
    static inline sqlite3_vfs vfs {};
    static inline int reads = 0;
    static inline int writes = 0;
    static inline std::uint64_t bad_from = 0;
    static inline std::uint64_t bad_to = 0;
    static inline std::uint64_t room = 0;

    static int read(sqlite3_file* file, void* out, int size, sqlite3_int64 offset)
    {
        ++reads;
        const auto from = static_cast<std::uint64_t>(offset);
        if (from < bad_to && from + static_cast<std::uint64_t>(size) > bad_from)
            return SQLITE_IOERR_READ;
        return real_methods->xRead(file, out, size, offset);
    }

    static int write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset)
    {
        ++writes;
        if (room > 0 && static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(size) > room)
            return SQLITE_FULL;
        return real_methods->xWrite(file, data, size, offset);
    }

    // The default VFS's own file, with its methods but the read swapped.
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags)
    {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        const int status = base->xOpen(base, name, file, flags, out_flags);
        if (file->pMethods != nullptr) {
            real_methods = file->pMethods;
            counted_methods = *real_methods;
            counted_methods.xRead = read;
            counted_methods.xWrite = write;
            file->pMethods = &counted_methods;
        }
        return status;
    }

    static void register_once()
    {
        static const bool registered = [] {
            vfs = *sqlite3_vfs_find(nullptr);
            vfs.zName = "sequential-test-underneath";
            vfs.xOpen = open;
            vfs.pNext = nullptr;
            const SequentialFileShape shape { .read_ahead = { .block_bytes = block, .blocks = 2 },
                .gathered_write_bytes = gathered };
            return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK
                && register_sequential_file_vfs("sequential-test", vfs.zName, shape);
        }();
        ASSERT_TRUE(registered);
        reads = writes = 0;
        bad_from = bad_to = room = 0;
    }
};

// A file opened as SQLite opens a main database (read-only unless `flags` say otherwise) through
// the VFS called `vfs_name`.
class OpenedFile {
public:
    OpenedFile(const char* vfs_name, const std::filesystem::path& path, int flags = SQLITE_OPEN_READONLY)
        : vfs_(sqlite3_vfs_find(vfs_name))
        , memory_(static_cast<std::size_t>(vfs_->szOsFile) / sizeof(std::max_align_t) + 1)
        // SQLite hands a VFS its file names followed by empty URI parameters.
        , name_(path.native() + std::string(4, '\0'))
    {
        int out_flags = 0;
        opened_ = vfs_->xOpen(vfs_, name_.c_str(), file(), flags | SQLITE_OPEN_MAIN_DB, &out_flags);
    }
    OpenedFile(const OpenedFile&) = delete;
    ~OpenedFile()
    {
        if (file()->pMethods != nullptr)
            file()->pMethods->xClose(file());
    }

    bool opened() const { return opened_ == SQLITE_OK; }

    struct Read {
        int status;
        std::vector<std::uint8_t> bytes;
    };
    Read read(std::uint64_t offset, std::size_t size)
    {
        Read result { 0, std::vector<std::uint8_t>(size, 0xEE) };
        result.status = file()->pMethods->xRead(file(), result.bytes.data(), static_cast<int>(size),
            static_cast<sqlite3_int64>(offset));
        return result;
    }
    int write(std::uint64_t offset, const std::vector<std::uint8_t>& bytes)
    {
        return file()->pMethods->xWrite(file(), bytes.data(), static_cast<int>(bytes.size()), static_cast<sqlite3_int64>(offset));
    }
    // SQLite's request at a commit, answered as SQLite takes it (a file that has nothing to do
    // for it answers SQLITE_NOTFOUND).
    int commit()
    {
        const int status = file()->pMethods->xFileControl(file(), SQLITE_FCNTL_SYNC, nullptr);
        return status == SQLITE_NOTFOUND ? SQLITE_OK : status;
    }

private:
    sqlite3_file* file() { return reinterpret_cast<sqlite3_file*>(memory_.data()); }

    sqlite3_vfs* vfs_;
    std::vector<std::max_align_t> memory_;
    std::string name_;
    int opened_ = SQLITE_ERROR;
};

class SequentialFileVfs : public ::testing::Test {
protected:
    void SetUp() override
    {
        Underneath::register_once();
        content_.resize(file_bytes);
        std::mt19937 random(7);
        for (auto& byte : content_)
            byte = static_cast<std::uint8_t>(random());
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(content_.data()), static_cast<std::streamsize>(content_.size()));
    }

    // What the default VFS answers for the same read of the file as it is now.
    OpenedFile::Read plain_read(std::uint64_t offset, std::size_t size)
    {
        OpenedFile plain(nullptr, path_);
        return plain.read(offset, size);
    }

    TempDir directory_;
    std::filesystem::path path_ = directory_.path() / "source.mbtiles";
    std::vector<std::uint8_t> content_;
};

// A scan in pages, the last one short, answers what the default VFS answers (bytes and status)
// with a few large reads underneath.
TEST_F(SequentialFileVfs, AScanAnswersAsTheFileDoesWithFewReads)
{
    OpenedFile file("sequential-test", path_);
    ASSERT_TRUE(file.opened());
    for (std::uint64_t offset = 0; offset < file_bytes; offset += page) {
        const auto got = file.read(offset, page);
        const auto expected = plain_read(offset, page);
        ASSERT_EQ(got.status, expected.status) << "at " << offset;
        ASSERT_EQ(got.bytes, expected.bytes) << "at " << offset;
    }
    EXPECT_EQ(plain_read(file_bytes - 1234, page).status, SQLITE_IOERR_SHORT_READ);
    const int pages = static_cast<int>((file_bytes + page - 1) / page);
    EXPECT_LE(Underneath::reads, pages / 8) << "pages read: " << pages;
}

// Reads inside, across and at the edges of held blocks, at and past the end of the file, and
// reads too large for a block, once the blocks are held: each answers as the default VFS does.
TEST_F(SequentialFileVfs, ReadsAcrossBlockEdgesAndTheEndAnswerAsTheFileDoes)
{
    struct ReadCase {
        std::uint64_t offset;
        std::size_t size;
    };
    const ReadCase cases[] = {
        { 0, 100 },
        { page, page },
        { block - 100, page },
        { block, page },
        { 2 * block - 1, 2 },
        { 2 * block - page / 2, page },
        { 3 * block + 17, 1000 },
        { file_bytes - page, page },
        { file_bytes - 1234, page },
        { file_bytes - 1, 1 },
        { file_bytes, page },
        { file_bytes + block, page },
        { block / 2, block / 2 },
        { 1, block + 1 },
    };
    OpenedFile file("sequential-test", path_);
    ASSERT_TRUE(file.opened());
    for (const auto& read : cases) {
        for (int pass = 0; pass < 2; ++pass) {
            const auto got = file.read(read.offset, read.size);
            const auto expected = plain_read(read.offset, read.size);
            EXPECT_EQ(got.status, expected.status) << "at " << read.offset << " + " << read.size << ", pass " << pass;
            EXPECT_EQ(got.bytes, expected.bytes) << "at " << read.offset << " + " << read.size << ", pass " << pass;
        }
    }
}

// A read that touches bytes the file cannot give fails with the error underneath, even where
// the block around it could not be read; the bytes beside it still read.
TEST_F(SequentialFileVfs, AReadErrorReachesTheReaderAsAnError)
{
    Underneath::bad_from = 2 * block + 5000;
    Underneath::bad_to = 2 * block + 5001;
    OpenedFile file("sequential-test", path_);
    ASSERT_TRUE(file.opened());
    for (std::uint64_t offset = 0; offset + page <= file_bytes; offset += page) {
        const auto got = file.read(offset, page);
        const bool touches_bad = offset < Underneath::bad_to && offset + page > Underneath::bad_from;
        if (touches_bad) {
            EXPECT_EQ(got.status, SQLITE_IOERR_READ) << "at " << offset;
            continue;
        }
        ASSERT_EQ(got.status, SQLITE_OK) << "at " << offset;
        EXPECT_TRUE(std::equal(got.bytes.begin(), got.bytes.end(), content_.begin() + static_cast<std::ptrdiff_t>(offset)))
            << "at " << offset;
    }
}

// A file cut short in the middle of a scan: what is read past its new end is a short read with
// zeros, as the default VFS answers, never the bytes it had or a crash.
TEST_F(SequentialFileVfs, AFileThatShrinksWhileReadGivesShortReads)
{
    OpenedFile file("sequential-test", path_);
    ASSERT_TRUE(file.opened());
    for (std::uint64_t offset = 0; offset < block; offset += page)
        ASSERT_EQ(file.read(offset, page).status, SQLITE_OK);

    const std::uint64_t new_end = 3 * block / 2;
    std::filesystem::resize_file(path_, new_end);
    for (std::uint64_t offset = 2 * block; offset < file_bytes; offset += page) {
        const auto got = file.read(offset, page);
        EXPECT_EQ(got.status, SQLITE_IOERR_SHORT_READ) << "at " << offset;
        EXPECT_EQ(got.bytes, std::vector<std::uint8_t>(page, 0)) << "at " << offset;
    }
    const auto across = file.read(new_end - 100, page);
    EXPECT_EQ(across.status, SQLITE_IOERR_SHORT_READ);
    EXPECT_EQ(across.bytes, plain_read(new_end - 100, page).bytes);
}

// Page-sized writes from start to end reach the file in a few large writes, all of them by the
// commit, and a page written again or read back meanwhile is what was written last.
TEST_F(SequentialFileVfs, WritesFromStartToEndAreGatheredAndAllThereAtTheCommit)
{
    const auto output = directory_.path() / "output.mbtiles";
    OpenedFile file("sequential-test", output, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(file.opened());
    std::vector<std::uint8_t> expected(content_.begin(), content_.begin() + 4 * block);
    for (std::uint64_t offset = 0; offset < expected.size(); offset += page)
        ASSERT_EQ(file.write(offset, { content_.begin() + offset, content_.begin() + offset + page }), SQLITE_OK);
    const std::vector<std::uint8_t> again(page, 0xAB);
    std::copy(again.begin(), again.end(), expected.begin() + page);
    ASSERT_EQ(file.write(page, again), SQLITE_OK);
    const auto read_back = file.read(page, page);
    EXPECT_EQ(read_back.status, SQLITE_OK);
    EXPECT_EQ(read_back.bytes, again);
    ASSERT_EQ(file.commit(), SQLITE_OK);

    std::ifstream written(output, std::ios::binary);
    const std::vector<std::uint8_t> on_disk((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(on_disk, expected);
    const int pages = static_cast<int>(expected.size() / page);
    EXPECT_LE(Underneath::writes, pages / 8) << "pages written: " << pages;
}

// A write that fails underneath (a full disk) fails, at the latest, the commit, with the error
// underneath, and every write and commit after it.
TEST_F(SequentialFileVfs, AFailedWriteFailsTheCommitAndEverythingAfter)
{
    Underneath::room = gathered / 2;
    const auto output = directory_.path() / "output.mbtiles";
    OpenedFile file("sequential-test", output, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(file.opened());
    const std::vector<std::uint8_t> bytes(page, 0x11);
    int first_failure = SQLITE_OK;
    for (std::uint64_t offset = 0; offset < gathered / 4 * 3 && first_failure == SQLITE_OK; offset += page)
        first_failure = file.write(offset, bytes);
    if (first_failure == SQLITE_OK)
        first_failure = file.commit();
    EXPECT_EQ(first_failure, SQLITE_FULL);
    EXPECT_EQ(file.write(gathered, bytes), SQLITE_FULL);
    EXPECT_EQ(file.commit(), SQLITE_FULL);
}

// SQLite asks for its sync at a commit even with synchronous=OFF, so a write gathered until then
// that fails underneath fails the commit with the error underneath (a full disk stays a full disk).
TEST_F(SequentialFileVfs, AWriteThatFailsAtTheCommitFailsTheCommit)
{
    Underneath::room = 2 * page;
    const auto output = directory_.path() / "full.mbtiles";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(output.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "sequential-test"), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                  "PRAGMA page_size=4096; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                  "CREATE TABLE t (b BLOB); INSERT INTO t VALUES (randomblob(20000));",
                  nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(db);
    EXPECT_NE(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_errcode(db), SQLITE_FULL);
    sqlite3_close(db);
}

// A database of some MiB written and read through the VFS as the conversion uses it, over the
// default VFS, holds what was stored.
TEST_F(SequentialFileVfs, ADatabaseWrittenThroughItReadsBackWhole)
{
    const char* vfs_name = sequential_file_vfs();
    ASSERT_NE(vfs_name, nullptr);
    const auto output = directory_.path() / "written.mbtiles";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(output.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs_name), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                  "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-256; BEGIN;"
                  "CREATE TABLE t (n INTEGER, b BLOB);"
                  "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 3000)"
                  " INSERT INTO t SELECT n, randomblob(1000 + n) FROM c;"
                  "CREATE INDEX t_n ON t (n); COMMIT;",
                  nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);

    for (const char* vfs : { vfs_name, static_cast<const char*>(nullptr) }) {
        ASSERT_EQ(sqlite3_open_v2(output.c_str(), &db, SQLITE_OPEN_READONLY, vfs), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                      "SELECT (SELECT integrity_check FROM pragma_integrity_check), count(*), sum(length(b)), sum(n)"
                      " FROM t",
                      -1, &check, nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        EXPECT_EQ(sqlite3_column_int64(check, 1), 3000);
        EXPECT_EQ(sqlite3_column_int64(check, 2), 3000 * 1000 + 3000 * 3001 / 2);
        EXPECT_EQ(sqlite3_column_int64(check, 3), 3000 * 3001 / 2);
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
}

}
}
