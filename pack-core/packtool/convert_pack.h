#pragma once

#include "core/result.h"
#include "pack/validate_pack.h"
#include "packtool/pending_output.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace skarvel::packtool {

enum class ConvertStage {
    // Reading, checking and writing tiles.
    Copying,
    // Validating the new pack the way the import does.
    Checking,
};

struct ConvertProgress {
    ConvertStage stage;
    std::uint64_t tiles_done;
    // Known once the count running alongside has finished.
    std::optional<std::uint64_t> tiles_total;
};

struct ConvertOptions {
    ExistingOutput existing = ExistingOutput::Keep;
    // Whether to count the tiles alongside, so that progress can say "of how many".
    bool count_tiles = false;
    // Called on the converting thread at each stage and every few thousand tiles. May be empty.
    std::function<void(const ConvertProgress&)> progress;
    // Set from elsewhere (a signal handler) to stop early; nothing is left behind then.
    const std::atomic<bool>* stop = nullptr;
    // How long the reading of the source may take before it is interrupted. The person running
    // the tool can stop it at any time; the program's import, which nobody can stop, gives less.
    std::chrono::seconds budget { 6 * 3600 };
};

// What a conversion took over from the source.
struct ConvertedContent {
    std::uint64_t tiles = 0;
    // What differs from the source besides the layout, one Norwegian sentence each.
    std::vector<std::string> changes;
};

struct ConvertReport {
    // The new pack as the program's validation sees it (its id is empty).
    pack::InspectedPack result;
    // What differs from the source besides the layout, one Norwegian sentence each.
    std::vector<std::string> changes;
};

// Writes to `output` a new pack that the program accepts, from a source in any of the layouts
// that raster packs are found in: `tiles` as a view (over `map` and `images`, or anything else
// SQLite can read), a missing or wrong "format" row (the tiles' own bytes decide), no or a
// non-unique coordinate index, metadata stored as numbers, "bounds" written carelessly. Every
// tile keeps its address and its exact bytes; `tiles` becomes an ordinary table with a unique
// coordinate index, in rollback-journal mode.
//
// The source is opened in SQLite's immutable form, so nothing is created or changed beside it.
// The output is written to a pending file next to `output`, flushed to the device, validated
// like an import, and only then moved to its name (without replacing a file there unless
// `options.existing` says so) and the directory flushed. On every failure the pending file is
// removed and `output` is as it was.
//
// Refused with a Norwegian message that names the first tile concerned: WebP or vector tiles,
// PNG mixed with JPEG, two tiles at one address, tiles that are no image or have a bad address,
// more than a million tiles, a result outside 512 bytes to 2 GB; also an `output` that does not
// end in .mbtiles, names the source itself or exists.
Result<ConvertReport> convert_pack(
    const std::filesystem::path& input, const std::filesystem::path& output, const ConvertOptions& options);

// The conversion alone, shared by `convert_pack` and the program's import: writes the new pack
// into `output`, an empty file the caller has just created and removes on failure. Neither
// flushes `output` to the device nor validates it; that is the caller's part of the pending-file
// protocol. `options.existing` is not used. Refused with the messages of `convert_pack` that
// concern the source.
Result<ConvertedContent> convert_into(
    const std::filesystem::path& input, const std::filesystem::path& output, const ConvertOptions& options);

// The refusal of a converted pack whose size the program does not take.
std::string converted_size_message(std::uint64_t bytes);

}
