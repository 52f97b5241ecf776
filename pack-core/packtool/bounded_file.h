#pragma once

#include "core/result.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace skarvel::packtool {

// Reads at most `max_bytes` + 1 bytes of a regular file, so that a caller with a size limit
// sees that the file is over it without reading it all. A pipe or device in the file's place is
// refused without waiting on it. Errors: "Filen kunne ikke åpnes.", "Velg en vanlig fil.",
// "Filen kunne ikke leses.".
Result<std::string> read_bounded_file(const std::filesystem::path& file, std::size_t max_bytes);

}
