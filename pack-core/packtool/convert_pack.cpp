#include "packtool/convert_pack.h"

#include "pack/file_attributes.h"
#include "pack/import_file.h"
#include "pack/load_pack.h"
#include "pack/pack_db.h"
#include "pack/sniff_tile.h"
#include "pack/sql_statement.h"
#include "pack/tile_address.h"
#include "packtool/converted_metadata.h"
#include "packtool/flush_alongside.h"
#include "packtool/queued_tiles.h"
#include "packtool/sequential_file_vfs.h"
#include "packtool/tile_batches.h"
#include "packtool/tile_content.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <compare>
#include <iterator>
#include <memory>
#include <string_view>
#include <thread>

namespace skarvel::packtool {

namespace {

using pack::SqlStatement;
using pack::TileFormat;

// Rows read from a source `metadata` table before it counts as something else than metadata.
constexpr std::int64_t max_source_metadata_rows = 10'000;
// Tiles travel from the reading to the writing thread in batches of at most this many tiles or
// bytes (whichever is reached first), with at most two batches waiting: a few MiB in flight.
constexpr std::size_t tiles_per_batch = 2'048;
constexpr std::size_t bytes_per_batch = 2 << 20;
constexpr std::size_t batches_waiting = 2;
// Tile bytes written between two flushes of the output while it is being written.
constexpr std::size_t bytes_between_flushes = 32 << 20;

constexpr const char* source_cache = "PRAGMA cache_size=-24576";
// Written into an empty file: 16 KiB pages (a quarter of the reads and writes of SQLite's default
// 4 KiB when the pack is written, checked and imported; one tile read copies a few KiB more), no
// journal and no syncs of SQLite's own (the file is flushed alongside the writing and once for
// good at the end, and until it is renamed nobody else sees it), one lock for the whole run, a
// bounded cache, and an index sort spilling to temporary files rather than memory. With the
// source's cache this keeps a conversion under 64 MB. Nothing was ever deleted from the new file,
// so SQLite need not clear every page it adds (as a secure delete, on in some builds, does).
constexpr const char* output_settings = "PRAGMA page_size=16384; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                                        "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-8192; PRAGMA temp_store=FILE;"
                                        "PRAGMA secure_delete=OFF;";
constexpr const char* output_schema = "CREATE TABLE metadata (name text, value text);"
                                      "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob);";
// The coordinate index is there from the start and kept up while the tiles come in its order,
// which costs one append per tile. At the first tile out of that order it is dropped and built
// again once all tiles are in: sorting the keys once costs far less than keeping the index in
// order row by row then. Two tiles at one address always break the order, so they make the
// final build fail, and `duplicate_message` then names the first such address.
constexpr const char* output_index = "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)";
constexpr const char* drop_output_index = "DROP INDEX tile_index";

constexpr const char* stopped = "Konverteringen ble avbrutt. Ingen ny kartpakke er skrevet.";

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using OwnedDb = std::unique_ptr<sqlite3, SqliteCloser>;

bool stop_asked(const ConvertOptions& options)
{
    return options.stop != nullptr && options.stop->load(std::memory_order_relaxed);
}

void report(const ConvertOptions& options, ConvertStage stage, std::uint64_t done, std::optional<std::uint64_t> total)
{
    if (options.progress)
        options.progress(ConvertProgress { stage, done, total });
}

std::string in_quotes(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

std::string shown_column(const SqlStatement& statement, int column)
{
    if (statement.column_type(column) == SQLITE_INTEGER)
        return std::to_string(statement.column_int64(column));
    if (statement.column_type(column) == SQLITE_NULL)
        return "NULL";
    std::string text(statement.column_text(column).value_or(""));
    if (text.size() > 32)
        text.resize(32);
    return in_quotes(text);
}

std::string address_of(const SqlStatement& tiles)
{
    return "zoom " + shown_column(tiles, 0) + ", kolonne " + shown_column(tiles, 1) + ", rad " + shown_column(tiles, 2);
}

std::string at_tile(std::string message, const SqlStatement& tiles)
{
    if (!message.empty() && message.back() == '.')
        message.pop_back();
    return message + " (flisen på " + address_of(tiles) + ").";
}

// The kind of schema object `name` is in the source: "table", "view", "virtual" or nothing.
std::optional<std::string> object_kind(sqlite3* db, std::string_view name)
{
    auto statement = SqlStatement::prepare(db, "SELECT type, sql FROM sqlite_schema WHERE name=?1 AND type IN ('table','view')");
    if (!statement || !statement->bind_text(1, name) || statement->step() != SQLITE_ROW)
        return std::nullopt;
    const std::string type(statement->column_text(0).value_or(""));
    std::string creation(statement->column_text(1).value_or(""));
    for (char& c : creation)
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    if (creation.find("VIRTUAL TABLE") != std::string::npos)
        return "virtual";
    return type;
}

// Whether a unique, non-partial index of `tiles` covers exactly the three coordinates.
bool has_coordinate_index(sqlite3* db)
{
    auto indexes = SqlStatement::prepare(db,
        R"(SELECT count(*) FROM pragma_index_list('tiles') AS list WHERE list."unique"=1 AND list.partial=0 AND )"
        R"((SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_index_info(list.name) ORDER BY name))"
        R"( = 'tile_column,tile_row,zoom_level'))");
    return indexes && indexes->step() == SQLITE_ROW && indexes->column_int64(0) > 0;
}

Result<std::vector<SourceMetadataRow>> read_source_metadata(sqlite3* db)
{
    auto statement = SqlStatement::prepare(db, "SELECT name, value FROM metadata LIMIT ?1");
    if (!statement || !statement->bind_int64(1, max_source_metadata_rows + 1))
        return failure("Kartinformasjonen kunne ikke leses.");
    std::vector<SourceMetadataRow> rows;
    while (true) {
        const int status = statement->step();
        if (status == SQLITE_DONE)
            return rows;
        if (status != SQLITE_ROW)
            return failure("Kartinformasjonen kunne ikke leses.");
        if (static_cast<std::int64_t>(rows.size()) == max_source_metadata_rows)
            return failure("Kartpakken har for mye metadata.");
        SourceMetadataRow row;
        row.name_type = statement->column_type(0);
        row.value_type = statement->column_type(1);
        // Blobs are taken as their bytes; everything else as SQLite's text form.
        if (row.name_type == SQLITE_BLOB) {
            const auto bytes = statement->column_blob(0).value_or(std::span<const std::uint8_t> {});
            row.name.assign(bytes.begin(), bytes.end());
        } else if (row.name_type != SQLITE_NULL) {
            row.name = statement->column_text(0).value_or("");
        }
        if (row.value_type == SQLITE_BLOB) {
            const auto bytes = statement->column_blob(1).value_or(std::span<const std::uint8_t> {});
            row.value.assign(bytes.begin(), bytes.end());
        } else if (row.value_type != SQLITE_NULL) {
            row.value = statement->column_text(1).value_or("");
        }
        rows.push_back(std::move(row));
    }
}

// What a source holds that a conversion can use.
struct SourceContent {
    std::vector<SourceMetadataRow> metadata;
    std::vector<std::string> changes;
};

Result<SourceContent> read_source_layout(sqlite3* db)
{
    static constexpr auto not_ordinary = "MBTiles må inneholde vanlige metadata- og tiles-tabeller.";
    SourceContent content;
    const auto tiles = object_kind(db, "tiles");
    if (!tiles)
        return failure(std::string(not_ordinary) + " Kartpakken har ingen tabell eller visning som heter «tiles».");
    if (*tiles == "virtual")
        return failure(std::string(not_ordinary) + " «tiles» er en virtuell tabell, som verktøyet ikke leser.");
    if (*tiles == "view")
        content.changes.push_back("«tiles» var en visning; den er nå en vanlig tabell med alle flisene.");
    else if (!has_coordinate_index(db))
        content.changes.push_back("«tiles» hadde ingen unik koordinatindeks; den nye pakken har en.");

    const auto metadata = object_kind(db, "metadata");
    if (!metadata || *metadata == "virtual") {
        content.changes.push_back("Kartpakken manglet en lesbar «metadata»-tabell; en ny er laget.");
        return content;
    }
    content.metadata = TRY(read_source_metadata(db));
    return content;
}

// A log or journal beside the source holds writes that never reached the file itself. SQLite's
// immutable form leaves them out, as the program's import does; the report says so.
void note_side_files(const std::filesystem::path& input, std::vector<std::string>& changes)
{
    for (const char* suffix : { "-wal", "-journal" }) {
        const std::filesystem::path side = input.native() + suffix;
        if (const auto attributes = pack::own_attributes(side); attributes && attributes->size > 0)
            changes.push_back("Det som står i " + side.filename().native()
                + " ved siden av kartpakken, er ikke med (programmet ville heller ikke tatt det med). Lukk programmet "
                  "som skrev kartpakken og konverter på nytt hvis det mangler noe.");
    }
}

Result<OwnedDb> open_output(const std::filesystem::path& file)
{
    sqlite3* raw = nullptr;
    const int opened
        = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, sequential_file_vfs());
    OwnedDb db(raw);
    if (opened != SQLITE_OK || sqlite3_exec(db.get(), output_settings, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db.get(), output_schema, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db.get(), output_index, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure("Kunne ikke skrive den nye kartpakken.");
    return db;
}

std::string write_failure(sqlite3* db)
{
    if (sqlite3_errcode(db) == SQLITE_FULL)
        return "Det er ikke nok ledig plass til den nye kartpakken.";
    return std::string("Kunne ikke skrive den nye kartpakken (") + sqlite3_errmsg(db) + ").";
}

Result<void> insert_metadata(sqlite3* db, const std::vector<std::pair<std::string, std::string>>& rows)
{
    auto insert = SqlStatement::prepare(db, "INSERT INTO metadata (name, value) VALUES (?1, ?2)");
    if (!insert)
        return failure(write_failure(db));
    for (const auto& [name, value] : rows) {
        if (!insert->bind_text(1, name) || !insert->bind_text(2, value) || insert->step() != SQLITE_DONE)
            return failure(write_failure(db));
        insert->reset();
    }
    return {};
}

// Why a tile that `sniff_tile` refused cannot be converted, by what its bytes look like.
std::string refusal_for_content(std::span<const std::uint8_t> bytes, const std::string& sniffed, const SqlStatement& tiles)
{
    switch (recognise_tile(bytes)) {
    case TileContent::Webp:
        return at_tile("Kartpakken inneholder WebP-bilder. Programmet viser bare PNG og JPEG; lag kartpakken på nytt med "
                       "PNG- eller JPEG-fliser.",
            tiles);
    case TileContent::Gzip:
    case TileContent::Zlib:
    case TileContent::Vector:
        return at_tile("Kartpakken inneholder vektorfliser. Programmet viser bare rasterkart; lag kartpakken på nytt med "
                       "PNG- eller JPEG-fliser.",
            tiles);
    default:
        return at_tile(sniffed, tiles);
    }
}

// Counts the source's tiles on a connection and thread of its own while the conversion runs,
// so that progress can say "of how many" without the conversion waiting for a count (which,
// through a view, costs as much as reading every address). Stopped and joined when it goes away.
class TileCounter {
public:
    TileCounter(const std::filesystem::path& input, std::chrono::seconds budget)
    {
        auto db = pack::open_pack_db(input, budget, pack::PackFileAccess::Untouched, sequential_file_vfs());
        if (!db)
            return;
        db_.emplace(std::move(*db));
        thread_ = std::thread([this] {
            auto count = SqlStatement::prepare(db_->handle(), "SELECT count(*) FROM tiles");
            if (count && count->step() == SQLITE_ROW)
                total_.store(count->column_int64(0));
        });
    }
    TileCounter(const TileCounter&) = delete;
    ~TileCounter()
    {
        if (!thread_.joinable())
            return;
        sqlite3_interrupt(db_->handle());
        thread_.join();
    }

    std::optional<std::uint64_t> total() const
    {
        const auto total = total_.load();
        return total < 0 ? std::nullopt : std::optional<std::uint64_t>(static_cast<std::uint64_t>(total));
    }

private:
    std::optional<pack::PackDb> db_;
    std::atomic<std::int64_t> total_ { -1 };
    std::thread thread_;
};

// How reading the tiles ended early: the source could not be read or holds a tile that cannot be
// converted, or the reading stopped (because it was asked to, or because the writer gave up).
enum class ReadingEnd { Refused, Stopped };

struct CopiedTiles {
    std::uint64_t count = 0;
    std::optional<TileFormat> format;
    // Whether the tiles came in the coordinate index's order, so that it is complete already.
    bool indexed = false;
};

// Reads and checks every tile of the source, handing them over in batches. Runs on its own
// thread, the only one that uses `source` meanwhile. Answers a stop when the writer gave up: the
// writer's own message is the one to report then.
KindedResult<CopiedTiles, ReadingEnd> read_tiles(sqlite3* source, TileBatchQueue& queue, const ConvertOptions& options)
{
    auto tiles = SqlStatement::prepare(source, "SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles");
    if (!tiles)
        return failure(
            ReadingEnd::Refused, std::string("Kartflisene kunne ikke leses (") + sqlite3_errmsg(source) + ").");

    CopiedTiles copied;
    TileBatch batch = queue.spare();
    while (true) {
        const int status = tiles->step();
        if (status == SQLITE_DONE)
            break;
        if (status != SQLITE_ROW)
            return failure(ReadingEnd::Refused,
                std::string("Kartpakken er skadet eller kunne ikke leses (") + sqlite3_errmsg(source) + ").");
        if (copied.count >= pack::max_pack_tiles)
            return failure(ReadingEnd::Refused, "Kartpakken kan ha maksimalt én million kartfliser.");

        const bool integers = tiles->column_type(0) == SQLITE_INTEGER && tiles->column_type(1) == SQLITE_INTEGER
            && tiles->column_type(2) == SQLITE_INTEGER;
        const std::int64_t zoom = tiles->column_int64(0);
        const std::int64_t column = tiles->column_int64(1);
        const std::int64_t row = tiles->column_int64(2);
        if (!integers || zoom < 0 || zoom > pack::max_tile_zoom || column < 0 || row < 0 || column > 0xFFFF'FFFF
            || row > 0xFFFF'FFFF)
            return failure(ReadingEnd::Refused, at_tile("Ugyldig zoomnivå eller fliskoordinat.", *tiles));
        if (auto address = pack::check_tile_address(
                static_cast<std::uint32_t>(zoom), static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row));
            !address)
            return failure(ReadingEnd::Refused, at_tile(address.error(), *tiles));

        if (tiles->column_type(3) != SQLITE_BLOB)
            return failure(ReadingEnd::Refused, at_tile("Kartpakken inneholder ugyldige rasterfliser.", *tiles));
        const auto data = tiles->column_blob(3);
        if (!data)
            return failure(ReadingEnd::Refused, at_tile("Ugyldig kartflis.", *tiles));
        const auto header = pack::sniff_tile(*data);
        if (!header)
            return failure(ReadingEnd::Refused, refusal_for_content(*data, header.error(), *tiles));
        if (!copied.format)
            copied.format = header->format;
        if (header->format != *copied.format)
            return failure(ReadingEnd::Refused,
                at_tile("Kartpakken blander PNG- og JPEG-fliser. En kartpakke kan bare ha ett bildeformat.", *tiles));

        batch.add(zoom, column, row, *data);
        ++copied.count;
        if (batch.tiles().size() >= tiles_per_batch || batch.byte_count() >= bytes_per_batch) {
            if (stop_asked(options) || !queue.push(std::move(batch)))
                return failure(ReadingEnd::Stopped, stopped);
            batch = queue.spare();
        }
    }
    if (!batch.empty() && !queue.push(std::move(batch)))
        return failure(ReadingEnd::Stopped, stopped);
    return copied;
}

// Writes the tiles into the output as the queue brings them, with one INSERT … SELECT of
// `queued_tiles` (and one more from the first tile out of coordinate order, once the index is
// dropped), reporting progress on this thread. Answers whether the coordinate index is still
// there and complete (see `output_index`).
Result<bool> write_tiles(sqlite3* output, FlushAlongside& flush, TileBatchQueue& queue,
    const ConvertOptions& options, const TileCounter* counter)
{
    const auto total = [counter] { return counter != nullptr ? counter->total() : std::nullopt; };
    std::uint64_t written = 0;
    std::size_t bytes_since_flush = 0;
    QueuedTiles tiles(queue, [&](const TileBatch& batch) {
        written += batch.tiles().size();
        bytes_since_flush += batch.byte_count();
        if (bytes_since_flush >= bytes_between_flushes) {
            flush.request();
            bytes_since_flush = 0;
        }
        if (stop_asked(options))
            return false;
        report(options, ConvertStage::Copying, written, total());
        return true;
    });
    if (!tiles.add_to(output))
        return failure(write_failure(output));
    auto insert = SqlStatement::prepare(output,
        "INSERT INTO tiles (zoom_level, tile_column, tile_row, tile_data) "
        "SELECT zoom_level, tile_column, tile_row, tile_data FROM queued_tiles");
    if (!insert)
        return failure(write_failure(output));
    bool indexed = true;
    report(options, ConvertStage::Copying, 0, total());
    while (true) {
        const int inserted = insert->step();
        insert->reset();
        if (inserted != SQLITE_DONE)
            return failure(write_failure(output));
        switch (*tiles.end()) {
        case QueuedTiles::End::Finished:
            return indexed;
        case QueuedTiles::End::Stopped:
            return failure(stopped);
        case QueuedTiles::End::OutOfOrder:
            if (sqlite3_exec(output, drop_output_index, nullptr, nullptr, nullptr) != SQLITE_OK)
                return failure(write_failure(output));
            indexed = false;
            tiles.keep_order(false);
            break;
        }
    }
}

// Copies every tile of the source into the output, checking each on the way: one thread reads
// and checks while this one writes, so that a conversion uses both of a machine's cores.
Result<CopiedTiles> copy_tiles(sqlite3* source, sqlite3* output, FlushAlongside& flush,
    const ConvertOptions& options, const TileCounter* counter)
{
    TileBatchQueue queue(batches_waiting);
    KindedResult<CopiedTiles, ReadingEnd> read = failure(ReadingEnd::Stopped, stopped);
    std::thread reader([&] {
        read = read_tiles(source, queue, options);
        queue.finish();
    });
    const auto written = write_tiles(output, flush, queue, options, counter);
    if (!written)
        queue.abandon();
    reader.join();
    // A refused tile explains more than anything the writer met; the writer's failure explains
    // more than the reader stopping because of it.
    if (!read && read.error().kind != ReadingEnd::Stopped)
        return read;
    const bool indexed = TRY(written);
    if (!read)
        return read;
    if (read->count == 0)
        return failure("Kartpakken inneholder ingen kartfliser.");
    read->indexed = indexed;
    // Now the total is known for certain, whether or not the count alongside has finished.
    report(options, ConvertStage::Copying, read->count, read->count);
    return read;
}

// The message for two tiles at one address, naming the first such address in index order.
std::string duplicate_message(sqlite3* output)
{
    static constexpr auto message = "Kartpakken har to fliser på samme sted, og det er uklart hvilken som skal brukes";
    auto duplicate = SqlStatement::prepare(output,
        "SELECT zoom_level, tile_column, tile_row FROM tiles GROUP BY zoom_level, tile_column, tile_row "
        "HAVING count(*) > 1 LIMIT 1");
    if (!duplicate || duplicate->step() != SQLITE_ROW)
        return std::string(message) + ".";
    return std::string(message) + " (flisene på zoom " + std::to_string(duplicate->column_int64(0)) + ", kolonne "
        + std::to_string(duplicate->column_int64(1)) + ", rad " + std::to_string(duplicate->column_int64(2)) + ").";
}

// The "format" row the tiles call for, and what changed against the source's own.
std::string format_change(const std::optional<std::string>& declared, std::string_view format)
{
    if (!declared)
        return "La til «format» = " + in_quotes(format) + ", slik flisene er lagret.";
    return "«format» er skrevet som " + in_quotes(format) + " (var " + in_quotes(*declared) + ").";
}

// Refuses an output that would not import, that is the source itself, or that exists when it
// may not be replaced.
Result<void> check_output(const std::filesystem::path& input, const std::filesystem::path& output,
    ExistingOutput existing)
{
    struct stat output_status {};
    if (::lstat(output.c_str(), &output_status) != 0)
        return {};
    struct stat input_status {};
    struct stat followed {};
    if (::stat(input.c_str(), &input_status) == 0 && ::stat(output.c_str(), &followed) == 0
        && input_status.st_dev == followed.st_dev && input_status.st_ino == followed.st_ino)
        return failure("Den nye kartpakken kan ikke erstatte originalen. Velg et annet navn.");
    if (S_ISDIR(output_status.st_mode))
        return failure(output.native() + " er en mappe. Velg et filnavn.");
    if (existing == ExistingOutput::Keep)
        return failure(output_exists_message(output));
    return {};
}

}

Result<ConvertedContent> convert_into(
    const std::filesystem::path& input, const std::filesystem::path& output, const ConvertOptions& options)
{
    const auto source = TRY(pack::open_pack_db(input, options.budget, pack::PackFileAccess::Untouched, sequential_file_vfs()));
    // A view over deduplicated tiles looks every image up by its key, all over the file; a
    // bigger cache than the guarded connection's 2 MiB saves most of those reads.
    sqlite3_exec(source.handle(), source_cache, nullptr, nullptr, nullptr);
    auto content = TRY(read_source_layout(source.handle()));
    note_side_files(input, content.changes);
    if (auto refusal = refusal_for_metadata(content.metadata))
        return failure(*refusal);
    auto metadata = convert_metadata(content.metadata);

    std::optional<TileCounter> counter;
    if (options.count_tiles)
        counter.emplace(input, options.budget);
    if (stop_asked(options))
        return failure(stopped);

    FlushAlongside flush(output);
    auto db = TRY(open_output(output));
    TRY(insert_metadata(db.get(), metadata.rows));
    const auto copied = TRY(copy_tiles(source.handle(), db.get(), flush, options, counter ? &*counter : nullptr));
    counter.reset();

    const std::string format(pack::tile_format_name(*copied.format));
    if (metadata.declared_format != format)
        metadata.changes.push_back(format_change(metadata.declared_format, format));
    TRY(insert_metadata(db.get(), { { "format", format } }));
    if (!copied.indexed && sqlite3_exec(db.get(), output_index, nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (sqlite3_errcode(db.get()) == SQLITE_CONSTRAINT)
            return failure(duplicate_message(db.get()));
        return failure(write_failure(db.get()));
    }
    if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure(write_failure(db.get()));
    if (sqlite3_close(db.release()) != SQLITE_OK)
        return failure("Kunne ikke skrive den nye kartpakken.");
    if (stop_asked(options))
        return failure(stopped);

    ConvertedContent converted;
    converted.tiles = copied.count;
    converted.changes = std::move(content.changes);
    converted.changes.insert(converted.changes.end(), std::make_move_iterator(metadata.changes.begin()),
        std::make_move_iterator(metadata.changes.end()));
    return converted;
}

Result<ConvertReport> convert_pack(
    const std::filesystem::path& input, const std::filesystem::path& output, const ConvertOptions& options)
{
    std::error_code error;
    const auto target = std::filesystem::absolute(output, error);
    if (error || !pack::has_mbtiles_extension(target))
        return failure("Gi den nye kartpakken et navn som slutter med .mbtiles, så programmet kan importere den.");
    TRY(check_output(input, target, options.existing));

    auto pending = TRY(PendingOutput::create(target));
    auto converted = TRY(convert_into(input, pending.path(), options));
    TRY(pending.flush());

    const auto attributes = pack::own_attributes(pending.path());
    if (!attributes)
        return failure("Kunne ikke skrive den nye kartpakken.");
    if (attributes->size < pack::min_pack_bytes || attributes->size > pack::max_pack_bytes)
        return failure(converted_size_message(attributes->size));
    report(options, ConvertStage::Checking, 0, std::nullopt);
    // Nothing writes the new pack any more, so its scan can read ahead, and go through the two
    // halves of the tiles on both of a machine's cores.
    auto checked = pack::inspect_pack(pending.path(), {}, attributes->size, pack::PackFileAccess::ReadOnly,
        sequential_file_vfs(), pack::TileScan::InHalves);
    if (!checked)
        return failure("Den nye kartpakken ble ikke godkjent: " + checked.error().message);
    if (stop_asked(options))
        return failure(stopped);

    TRY(pending.place(options.existing));

    ConvertReport finished;
    finished.result = std::move(*checked);
    finished.changes = std::move(converted.changes);
    return finished;
}

std::string converted_size_message(std::uint64_t bytes)
{
    return "Den nye kartpakken ville blitt " + std::to_string(bytes)
        + " byte. Programmet tar bare imot kartpakker mellom 512 byte og 2 GB.";
}

}
