#pragma once

#include "core/result.h"

#include <chrono>
#include <filesystem>
#include <memory>

struct sqlite3;

namespace skarvel::pack {

inline constexpr std::chrono::seconds validation_budget { 120 };
inline constexpr std::chrono::seconds tile_read_budget { 3 };

// How the file underneath a guarded connection is opened.
enum class PackFileAccess {
    // SQLite's ordinary read-only open, with its locks. A database in write-ahead-log mode gets
    // "-wal" and "-shm" files beside it; the library's own copies are never in that mode.
    ReadOnly,
    // SQLite's immutable form: no locks, no journal, log or shared-memory file, nothing created
    // or changed beside the file. What a log or journal beside it holds is not read, just as the
    // import never copies it. For files that belong to the user.
    Untouched,
};

// A guarded, read-only connection to an MBTiles file: the only way the program opens one. The
// file is never written or created, strings and blobs are capped at 2 MiB + 4 KiB, the
// program's own statements are capped in length and depth, functions and virtual tables named
// by the file's schema are not trusted, and every statement is interrupted once the wall-clock
// budget given at opening has run out. Closed when the object goes away. Used by one thread at
// a time (SQLite's per-connection mutex is not requested).
class PackDb {
public:
    PackDb(PackDb&&) noexcept;
    PackDb& operator=(PackDb&&) noexcept;
    ~PackDb();

    sqlite3* handle() const;

private:
    struct Connection;
    explicit PackDb(std::unique_ptr<Connection> connection);
    friend Result<PackDb> open_pack_db(const std::filesystem::path&, std::chrono::seconds, PackFileAccess, const char*);

    std::unique_ptr<Connection> connection_;
};

// Opens `file` (made absolute first, so that SQLite never reads the name as a URI; the
// untouched form builds its URI from the absolute path with every special byte escaped) and
// applies the guards in a fixed order; the deadline is now + `budget` on the monotonic clock.
// `vfs` names the SQLite VFS to read the file through (null: the default one).
// Errors: "Kartpakken kunne ikke åpnes som SQLite.", "Kartpakken kunne ikke åpnes.", "Kunne ikke
// avgrense kartflisstørrelsen.", "Kunne ikke sikre kartspørringen.", "Ugyldig SQLite-kartpakke.".
Result<PackDb> open_pack_db(const std::filesystem::path& file, std::chrono::seconds budget,
    PackFileAccess access = PackFileAccess::ReadOnly, const char* vfs = nullptr);

}
