#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace skarvel::pack {

// A prepared statement that is finalised when it goes out of scope. Internal to the chart-pack
// library; used on the thread that owns the connection.
class SqlStatement {
public:
    // Answers nothing when SQLite refuses the text.
    static std::optional<SqlStatement> prepare(sqlite3* db, std::string_view sql);

    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&&) = delete;
    SqlStatement(const SqlStatement&) = delete;
    ~SqlStatement();

    bool bind_text(int index, std::string_view text);
    bool bind_int64(int index, std::int64_t value);
    // Binds the bytes without copying them: they must stay unchanged until the statement has
    // been stepped and reset or bound anew.
    bool bind_blob_unowned(int index, std::span<const std::uint8_t> bytes);
    // Makes the statement ready to run again; the bound values stay.
    void reset();

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();

    int column_type(int column) const;
    std::int64_t column_int64(int column) const;
    // Answers nothing when SQLite could not produce the text (out of memory). Valid until the
    // next step.
    std::optional<std::string_view> column_text(int column) const;
    // Answers nothing when SQLite could not produce the bytes (out of memory); requires a blob
    // column. Valid until the next step.
    std::optional<std::span<const std::uint8_t>> column_blob(int column) const;

private:
    explicit SqlStatement(sqlite3_stmt* statement);
    sqlite3_stmt* statement_;
};

}
