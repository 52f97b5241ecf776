#pragma once

#include "pack/validate_pack.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skarvel::packtool {

// Where an examination stopped: the file checks the import makes before it copies (name, kind,
// size, SQLite header), then the validation's own checks.
enum class ExaminedStage { File, Open, TableKinds, Metadata, Format, RowOrder, CoordinateIndex, Tiles, Bounds };

// What the tool tells about one MBTiles file: whether the program would import it, and if not,
// the program's message, where the failing check looked, and what was found around it.
struct PackExamination {
    std::filesystem::path file;
    std::optional<std::uint64_t> bytes;
    // Set when the program would accept the file.
    std::optional<pack::InspectedPack> accepted;
    std::string message;
    ExaminedStage stage = ExaminedStage::File;
    std::string subject;
    std::optional<pack::RefusedTile> tile;
    // Norwegian sentences about what the file holds near the fault, and about files beside it
    // whose content an import leaves out.
    std::vector<std::string> findings;
    // Whether `convert_pack` makes a pack of the file that the program accepts; found out by
    // converting it for trial when the program refuses it.
    bool convert_may_help = false;
    // Why a conversion does not help, when one was tried and refused.
    std::optional<std::string> convert_refusal;
};

// Runs the import's file checks and the validation on `file` the way the program would, but
// reads the file in SQLite's immutable form: nothing is created or changed beside it. Reads
// more of the file only when something failed, to describe the fault, and then converts it for
// trial into the system's temporary directory (removed afterwards), unless SQLite cannot open it
// at all.
PackExamination examine_pack(const std::filesystem::path& file);

// A stable English name for scripts ("file", "open", "table_kinds", …) and a Norwegian label.
std::string_view stage_key(ExaminedStage stage);
std::string_view stage_label(ExaminedStage stage);

}
