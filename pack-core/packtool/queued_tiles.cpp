#include "packtool/queued_tiles.h"

#include <sqlite3.h>

#include <climits>
#include <memory>
#include <new>
#include <utility>

namespace skarvel::packtool {

namespace {

constexpr const char* table_name = "queued_tiles";

enum Column { ZoomColumn, ColumnColumn, RowColumn, DataColumn };

// Made and ended by the callbacks below; SQLite sees only its own part, which comes first.
struct Table {
    sqlite3_vtab base {};
    QueuedTiles* tiles = nullptr;
};

struct Cursor {
    sqlite3_vtab_cursor base {};
    QueuedTiles* tiles = nullptr;
};

QueuedTiles& tiles_of(sqlite3_vtab_cursor* cursor)
{
    return *reinterpret_cast<Cursor*>(cursor)->tiles;
}

int table_connect(sqlite3* db, void* tiles, int, const char* const*, sqlite3_vtab** made, char**)
{
    const int declared = sqlite3_declare_vtab(
        db, "CREATE TABLE x(zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)");
    if (declared != SQLITE_OK)
        return declared;
    std::unique_ptr<Table> table(new (std::nothrow) Table);
    if (table == nullptr)
        return SQLITE_NOMEM;
    table->tiles = static_cast<QueuedTiles*>(tiles);
    // SQLite holds it until it disconnects the table.
    *made = &table.release()->base;
    return SQLITE_OK;
}

int table_disconnect(sqlite3_vtab* table)
{
    const std::unique_ptr<Table> ended(reinterpret_cast<Table*>(table));
    return SQLITE_OK;
}

// The only way through is from the first tile to the last, each once.
int table_best_index(sqlite3_vtab*, sqlite3_index_info* info)
{
    info->estimatedCost = 1e6;
    info->estimatedRows = 1'000'000;
    return SQLITE_OK;
}

int cursor_open(sqlite3_vtab* table, sqlite3_vtab_cursor** made)
{
    std::unique_ptr<Cursor> cursor(new (std::nothrow) Cursor);
    if (cursor == nullptr)
        return SQLITE_NOMEM;
    cursor->tiles = reinterpret_cast<Table*>(table)->tiles;
    // SQLite holds it until it closes the cursor.
    *made = &cursor.release()->base;
    return SQLITE_OK;
}

int cursor_close(sqlite3_vtab_cursor* cursor)
{
    const std::unique_ptr<Cursor> ended(reinterpret_cast<Cursor*>(cursor));
    return SQLITE_OK;
}

int cursor_filter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**)
{
    tiles_of(cursor).start();
    return SQLITE_OK;
}

int cursor_next(sqlite3_vtab_cursor* cursor)
{
    tiles_of(cursor).advance();
    return SQLITE_OK;
}

int cursor_eof(sqlite3_vtab_cursor* cursor)
{
    return tiles_of(cursor).at_end() ? 1 : 0;
}

int cursor_column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column)
{
    const QueuedTiles& tiles = tiles_of(cursor);
    const auto& tile = tiles.tile();
    switch (column) {
    case ZoomColumn:
        sqlite3_result_int64(context, tile.zoom);
        break;
    case ColumnColumn:
        sqlite3_result_int64(context, tile.column);
        break;
    case RowColumn:
        sqlite3_result_int64(context, tile.row);
        break;
    case DataColumn: {
        const auto data = tiles.batch().data(tile);
        if (data.size() > INT_MAX)
            return SQLITE_TOOBIG;
        // Static: the bytes stay where they are until the cursor moves on.
        sqlite3_result_blob(context, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
        break;
    }
    default:
        sqlite3_result_null(context);
        break;
    }
    return SQLITE_OK;
}

int cursor_rowid(sqlite3_vtab_cursor* cursor, sqlite_int64* rowid)
{
    *rowid = tiles_of(cursor).position();
    return SQLITE_OK;
}

// Eponymous only (no xCreate): the table exists on the connection without any CREATE VIRTUAL
// TABLE, so nothing about it is written into the database file.
const sqlite3_module module = [] {
    sqlite3_module made {};
    made.iVersion = 1;
    made.xConnect = table_connect;
    made.xBestIndex = table_best_index;
    made.xDisconnect = table_disconnect;
    made.xOpen = cursor_open;
    made.xClose = cursor_close;
    made.xFilter = cursor_filter;
    made.xNext = cursor_next;
    made.xEof = cursor_eof;
    made.xColumn = cursor_column;
    made.xRowid = cursor_rowid;
    return made;
}();

}

QueuedTiles::QueuedTiles(TileBatchQueue& queue, BatchWritten batch_written)
    : queue_(queue)
    , batch_written_(std::move(batch_written))
{
}

QueuedTiles::~QueuedTiles()
{
    // Without a module the name is dropped, so that nothing on the connection points here.
    if (db_ != nullptr)
        sqlite3_create_module(db_, table_name, nullptr, nullptr);
}

bool QueuedTiles::add_to(sqlite3* db)
{
    if (sqlite3_create_module(db, table_name, &module, this) != SQLITE_OK)
        return false;
    db_ = db;
    return true;
}

void QueuedTiles::start()
{
    if (end_ == End::OutOfOrder) {
        // The tile that ended the select before is the first of this one.
        end_.reset();
        last_.reset();
        check_order();
        return;
    }
    if (end_ || batch_)
        return;
    take_batch();
    if (!end_)
        check_order();
}

void QueuedTiles::advance()
{
    ++index_;
    ++position_;
    if (index_ < batch_->tiles().size()) {
        check_order();
        return;
    }
    if (!batch_written_(*batch_)) {
        end_ = End::Stopped;
        return;
    }
    queue_.give_back(std::move(*batch_));
    batch_.reset();
    take_batch();
    if (!end_)
        check_order();
}

void QueuedTiles::take_batch()
{
    while (auto batch = queue_.pop()) {
        if (!batch->empty()) {
            batch_ = std::move(batch);
            index_ = 0;
            return;
        }
        queue_.give_back(std::move(*batch));
    }
    end_ = End::Finished;
}

void QueuedTiles::check_order()
{
    const Key key { tile().zoom, tile().column, tile().row };
    if (keep_order_ && last_ && key <= *last_) {
        end_ = End::OutOfOrder;
        return;
    }
    last_ = key;
}

}
