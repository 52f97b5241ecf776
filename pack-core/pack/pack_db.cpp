#include "pack/pack_db.h"

#include <sqlite3.h>

#include <string>

namespace skarvel::pack {

namespace {

constexpr int busy_timeout_ms = 100;
constexpr int longest_value_bytes = 2'101'248;
constexpr int longest_sql_bytes = 16'384;
constexpr int deepest_expression = 32;
constexpr int steps_between_budget_checks = 10'000;
constexpr const char* guard_pragmas
    = "PRAGMA query_only=ON; PRAGMA trusted_schema=OFF; PRAGMA cache_size=-2048; PRAGMA temp_store=MEMORY;";

// SQLite's allocation statistics make every allocation of every connection take one
// process-wide mutex, which serialises the parallel tile reads and costs a third of a single
// read; nothing in the program reads the statistics. The setting only takes effect before SQLite
// initialises itself, so it is made during static initialisation, before any thread or
// connection exists.
[[maybe_unused]] const bool allocation_statistics_off = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

// SQLite silently lowers a limit to its compiled-in maximum, so a limit counts as set only when
// reading it back gives the value asked for.
bool set_limit(sqlite3* db, int limit, int value)
{
    sqlite3_limit(db, limit, value);
    return sqlite3_limit(db, limit, -1) == value;
}

// "file:" + the absolute path with every byte outside the unreserved set and "/" written as
// %HH, so that no "?", "#" or "%" of a file name is read as URI syntax; then the immutable flag.
std::string immutable_uri(const std::filesystem::path& absolute)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : absolute.native()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || byte == '/' || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0x0F];
        }
    }
    return uri + "?immutable=1";
}

int open_connection(const std::filesystem::path& absolute, PackFileAccess access, const char* vfs, sqlite3** db)
{
    if (access == PackFileAccess::Untouched)
        return sqlite3_open_v2(immutable_uri(absolute).c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
            vfs);
    return sqlite3_open_v2(absolute.c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, vfs);
}

}

struct PackDb::Connection {
    sqlite3* db = nullptr;
    std::chrono::steady_clock::time_point deadline;

    Connection() = default;
    Connection(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(db); }

    static int past_deadline(void* self)
    {
        return std::chrono::steady_clock::now() > static_cast<Connection*>(self)->deadline ? 1 : 0;
    }
};

PackDb::PackDb(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection))
{
}

PackDb::PackDb(PackDb&&) noexcept = default;
PackDb& PackDb::operator=(PackDb&&) noexcept = default;
PackDb::~PackDb() = default;

sqlite3* PackDb::handle() const
{
    return connection_->db;
}

Result<PackDb> open_pack_db(
    const std::filesystem::path& file, std::chrono::seconds budget, PackFileAccess access, const char* vfs)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(file, error);
    auto connection = std::make_unique<PackDb::Connection>();
    if (error || open_connection(absolute, access, vfs, &connection->db) != SQLITE_OK)
        return failure("Kartpakken kunne ikke åpnes som SQLite.");
    sqlite3* db = connection->db;

    if (sqlite3_busy_timeout(db, busy_timeout_ms) != SQLITE_OK)
        return failure("Kartpakken kunne ikke åpnes.");
    if (!set_limit(db, SQLITE_LIMIT_LENGTH, longest_value_bytes))
        return failure("Kunne ikke avgrense kartflisstørrelsen.");
    if (!set_limit(db, SQLITE_LIMIT_SQL_LENGTH, longest_sql_bytes)
        || !set_limit(db, SQLITE_LIMIT_EXPR_DEPTH, deepest_expression))
        return failure("Kunne ikke sikre kartspørringen.");
    if (sqlite3_exec(db, guard_pragmas, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure("Ugyldig SQLite-kartpakke.");

    // The progress callback cannot fail to install: SQLite only stores the pointer.
    connection->deadline = std::chrono::steady_clock::now() + budget;
    sqlite3_progress_handler(db, steps_between_budget_checks, &PackDb::Connection::past_deadline, connection.get());
    return PackDb(std::move(connection));
}

}
