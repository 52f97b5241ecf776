/*
 * Wraps one sqlite3_stmt so that its lifetime follows a C++ object. prepare creates it, the move
 * constructor passes ownership by nulling the source, and the destructor finalises whatever is
 * held. The other methods forward to the matching SQLite calls, turning status codes into bool and
 * pointers into optionals.
 */
#include "pack/sql_statement.h"

#include <utility>

namespace skarvel::pack {

std::optional<SqlStatement> SqlStatement::prepare(sqlite3* db, std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in `sql` is compiled; any trailing text is ignored because no tail
    // pointer is requested.
    const int status = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    // Text that holds no statement, such as white space or a comment alone, leaves the pointer
    // null with SQLITE_OK and is refused too. Finalising a null pointer does nothing.
    if (status != SQLITE_OK || statement == nullptr) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    return SqlStatement(statement);
}

SqlStatement::SqlStatement(sqlite3_stmt* statement)
    : statement_(statement)
{
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr))
{
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(statement_);
}

bool SqlStatement::bind_text(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end right after the call.
    return sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT)
        == SQLITE_OK;
}

bool SqlStatement::bind_int64(int index, std::int64_t value)
{
    return sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
}

bool SqlStatement::bind_blob_unowned(int index, std::span<const std::uint8_t> bytes)
{
    return sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_STATIC) == SQLITE_OK;
}

void SqlStatement::reset()
{
    sqlite3_reset(statement_);
}

int SqlStatement::step()
{
    return sqlite3_step(statement_);
}

int SqlStatement::column_type(int column) const
{
    return sqlite3_column_type(statement_, column);
}

std::int64_t SqlStatement::column_int64(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

std::optional<std::string_view> SqlStatement::column_text(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // The pointer is fetched before the length, the order SQLite requires for the length to match
    // the converted text. A SQL NULL also gives a null pointer and so no answer.
    const int length = sqlite3_column_bytes(statement_, column);
    if (text == nullptr)
        return std::nullopt;
    return std::string_view(text, static_cast<std::size_t>(length));
}

std::optional<std::span<const std::uint8_t>> SqlStatement::column_blob(int column) const
{
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int length = sqlite3_column_bytes(statement_, column);
    if (bytes == nullptr) {
        // An empty blob comes back as a null pointer too; only a non-empty one means failure.
        if (length > 0 || sqlite3_errcode(sqlite3_db_handle(statement_)) == SQLITE_NOMEM)
            return std::nullopt;
        return std::span<const std::uint8_t> {};
    }
    return std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(length));
}

}
