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

// What the tool tells about one MBTiles file: the program's import's verdict on it (taken as it
// is, taken after its conversion, or refused with the import's own message), and where the
// validation of the file as it is stopped, with what was found around it.
struct PackExamination {
    std::filesystem::path file;
    std::optional<std::uint64_t> bytes;
    // The pack the import would place in the library: the file itself, or its conversion.
    std::optional<pack::InspectedPack> accepted;
    // The import converts the file first: the validation refuses it as it is.
    bool converts = false;
    // What the import answers when it refuses the file.
    std::string import_refusal;
    // The validation's refusal of the file as it is (empty when it accepts it), and where.
    std::string message;
    ExaminedStage stage = ExaminedStage::File;
    std::string subject;
    std::optional<pack::RefusedTile> tile;
    // Norwegian sentences about what the file holds near the fault, and about files beside it
    // whose content an import leaves out.
    std::vector<std::string> findings;
};

// Runs the import's file checks and the validation on `file` the way the program would, but
// reads the file in SQLite's immutable form: nothing is created or changed beside it. Reads
// more of the file only when the validation refused it, to describe the fault, and then goes the
// import's way on: the import's own conversion into the system's temporary directory (removed
// afterwards), and its checks of the result.
PackExamination examine_pack(const std::filesystem::path& file);

// A stable English name for scripts ("file", "open", "table_kinds", …) and a Norwegian label.
std::string_view stage_key(ExaminedStage stage);
std::string_view stage_label(ExaminedStage stage);

}
