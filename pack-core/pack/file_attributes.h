#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace skarvel::pack {

enum class FileKind { Regular, Directory, SymbolicLink, Other };

// A file's own attributes: a symbolic link is reported as one, never followed.
struct FileAttributes {
    FileKind kind;
    std::uint64_t size;
};

// Answers nothing when the attributes cannot be read (including a missing file).
std::optional<FileAttributes> own_attributes(const std::filesystem::path& file);

}
