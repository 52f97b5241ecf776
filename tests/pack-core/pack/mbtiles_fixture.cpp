/*
 * Builds fixture MBTiles packs for the tests: minimal PNG and JPEG tile headers, and
 * write_mbtiles, which creates a SQLite database from an MbtilesContent in one transaction. Every
 * SQL step goes through execute, bind or insert_rows, and each of these aborts the program through
 * fixture_fault on error. TempDir gives each test a fresh directory that is removed with its
 * contents.
 */
#include "mbtiles_fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace skarvel::pack::testing {

[[noreturn]] void fixture_fault(sqlite3* db, std::string_view what)
{
    // The %.*s form prints the string_view by length, since it need not end in a null byte.
    std::fprintf(stderr, "fixture: %.*s: %s\n", int(what.size()), what.data(), sqlite3_errmsg(db));
    std::abort();
}

void execute(sqlite3* db, const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fixture_fault(db, sql);
}

void bind(sqlite3* db, sqlite3_stmt* statement, int index, const SqlValue& value)
{
    int status = SQLITE_OK;
    // Each SqlValue alternative maps to its own sqlite3 bind call. SQLITE_TRANSIENT makes SQLite
    // copy text and blobs, so the bound value need not stay alive until the step.
    if (std::holds_alternative<std::nullptr_t>(value))
        status = sqlite3_bind_null(statement, index);
    else if (const auto* integer = std::get_if<std::int64_t>(&value))
        status = sqlite3_bind_int64(statement, index, *integer);
    else if (const auto* real = std::get_if<double>(&value))
        status = sqlite3_bind_double(statement, index, *real);
    else if (const auto* text = std::get_if<std::string>(&value))
        status = sqlite3_bind_text(statement, index, text->data(), int(text->size()), SQLITE_TRANSIENT);
    else {
        const auto& blob = std::get<Bytes>(value);
        status = sqlite3_bind_blob(statement, index, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
    }
    if (status != SQLITE_OK)
        fixture_fault(db, "bind");
}

namespace {

void put_big_endian(Bytes& bytes, std::uint32_t value, std::size_t width)
{
    // Writes the low `width` bytes, most significant first; e.g. 256 with width 4 gives 00 00 01
    // 00.
    for (std::size_t i = width; i-- > 0;)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void insert_rows(sqlite3* db, const std::string& sql, const std::vector<std::vector<const SqlValue*>>& rows)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        fixture_fault(db, sql);
    // Parameters are numbered from 1, so pointer i binds to ?(i+1). The reset lets one prepared
    // statement serve every row.
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            bind(db, statement, int(i + 1), *row[i]);
        if (sqlite3_step(statement) != SQLITE_DONE)
            fixture_fault(db, sql);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}

}

Bytes png_tile(std::uint32_t width, std::uint32_t height, std::size_t total_bytes)
{
    Bytes bytes { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I', 'H', 'D', 'R' };
    put_big_endian(bytes, width, 4);
    put_big_endian(bytes, height, 4);
    // Bit depth, colour type, compression, filter, interlace, then the chunk's checksum.
    bytes.insert(bytes.end(), { 8, 6, 0, 0, 0, 0, 0, 0, 0 });
    // Only pads, never cuts. The header is 16 + 4 + 4 + 9 = 33 bytes, so a smaller total_bytes
    // leaves it whole.
    bytes.resize(std::max(bytes.size(), total_bytes), 0);
    return bytes;
}

Bytes jpeg_tile(std::uint32_t width, std::uint32_t height, std::uint8_t frame_marker, std::size_t total_bytes)
{
    Bytes bytes { 0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0 };
    // The frame segment's length 0x11 = 17 covers the length itself (2), precision (1), height
    // (2), width (2), and a component count of 3 with three bytes each (10). Height comes before
    // width.
    bytes.insert(bytes.end(), { 0xFF, frame_marker, 0x00, 0x11, 8 });
    put_big_endian(bytes, height, 2);
    put_big_endian(bytes, width, 2);
    bytes.insert(bytes.end(), { 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1 });
    bytes.resize(std::max(bytes.size(), total_bytes), 0);
    return bytes;
}

void write_mbtiles(const std::filesystem::path& file, const MbtilesContent& content)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fixture_fault(db, "open");
    // Set before any table exists, so it applies to the new file.
    execute(db, "PRAGMA page_size=1024");
    if (content.write_ahead_log)
        execute(db, "PRAGMA journal_mode=WAL");
    execute(db, "BEGIN");
    execute(db, content.metadata_table);
    execute(db, content.tiles_table);
    for (const auto& sql : content.extra_sql)
        execute(db, sql);

    std::vector<std::vector<const SqlValue*>> rows;
    // The rows point into `content`, which outlives both inserts.
    for (const auto& [name, value] : content.metadata)
        rows.push_back({ &name, &value });
    // An empty metadata or tile list skips its insert, so a pack can be written with empty tables.
    if (!rows.empty())
        insert_rows(db, "INSERT INTO metadata (name, value) VALUES (?1, ?2)", rows);
    rows.clear();
    for (const auto& tile : content.tiles)
        rows.push_back({ &tile.zoom, &tile.column, &tile.row, &tile.data });
    if (!rows.empty())
        insert_rows(db,
            "INSERT INTO " + content.tiles_insert_target
                + " (zoom_level, tile_column, tile_row, tile_data) VALUES (?1, ?2, ?3, ?4)",
            rows);
    execute(db, "COMMIT");
    sqlite3_close(db);
}

void set_metadata(MbtilesContent& content, const std::string& name, SqlValue value)
{
    // Only entries with a text name can match; others are kept, and the new entry goes at the end.
    std::erase_if(content.metadata, [&](const auto& entry) {
        const auto* text = std::get_if<std::string>(&entry.first);
        return text && *text == name;
    });
    content.metadata.emplace_back(name, std::move(value));
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "skarvel-pack-XXXXXX").native();
    // mkdtemp replaces the XXXXXX in place, so the pattern then holds the created directory's
    // path.
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Errors are ignored so the destructor cannot throw.
    std::filesystem::remove_all(path_, ignored);
}

}
