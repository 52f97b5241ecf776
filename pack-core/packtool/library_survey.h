#pragma once

#include "core/result.h"
#include "pack/library_state.h"
#include "pack/pack.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skarvel::packtool {

// The data directory the program uses on this system: $XDG_DATA_HOME, else ~/.local/share,
// joined with the application identifier. Answers nothing when neither is known.
std::optional<std::filesystem::path> default_data_directory();

// The library directory for `given`, which may name the application's data directory or the
// library directory itself. Nothing is created. Errors: "Fant ikke …", "Fant ikke noe
// kartbibliotek i …", "Ugyldig kartbibliotek." (a link or a file where the directory should be).
Result<std::filesystem::path> locate_library(const std::filesystem::path& given);

enum class LibraryEntryKind {
    // A catalogue file whose pack the program lists.
    ListedPack,
    // A catalogue file the program passes over; `message` says why.
    UnlistedCatalogue,
    // A pack file that no catalogue file claims.
    PackWithoutCatalogue,
    // What an interrupted import leaves behind.
    Pending,
    // Anything else; it still counts towards the entry limit.
    Other,
};

struct LibraryEntry {
    std::string file_name;
    LibraryEntryKind kind = LibraryEntryKind::Other;
    std::uint64_t bytes = 0;
    std::optional<pack::Pack> pack;
    std::string message;
};

// Every entry of the library directory with what the program makes of it, in file-name order,
// plus the program's own listing or its message.
struct LibrarySurvey {
    // A pack file whose catalogue file is listed has no entry of its own; `file_count` counts
    // every directory entry, as the program's entry limit does.
    std::vector<LibraryEntry> entries;
    std::size_t file_count = 0;
    Result<std::vector<pack::Pack>> listing;
};

// Reads the directory and each catalogue file once; changes nothing.
LibrarySurvey survey_library(const pack::LibraryState& library);

}
