// Writes each input to a file and validates it as a chart pack, as the import does with its
// private copy. Seeds are small valid packs (scripts/fuzz makes them), so mutations reach the
// table, metadata, index and tile checks. An accepted pack must hold the record's invariants.
#include "pack/bounds.h"
#include "pack/pack_json.h"
#include "core/unicode_text.h"
#include "pack/validate_pack.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Under TMPDIR (scripts/fuzz points it at memory and removes it afterwards): libFuzzer may end
// the process without running exit handlers.
std::filesystem::path scratch_directory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "skarvel-validate-fuzz-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern;
}

const std::filesystem::path& scratch()
{
    static const std::filesystem::path directory = scratch_directory();
    return directory;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace skarvel;
    using namespace skarvel::pack;
    const auto file = scratch() / "pack.pending";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto pack = validate_pack(file, "00000000-0000-4000-8000-000000000000", size);
    // A database in write-ahead-log mode leaves its side files; they must not carry over.
    std::error_code ignored;
    std::filesystem::remove(scratch() / "pack.pending-wal", ignored);
    std::filesystem::remove(scratch() / "pack.pending-shm", ignored);
    std::filesystem::remove(scratch() / "pack.pending-journal", ignored);
    if (!pack)
        return 0;

    const bool holds = bounds_valid(pack->bounds) && pack->min_zoom <= pack->max_zoom && pack->max_zoom <= 22
        && !pack->name.empty() && count_scalar_values(pack->name) <= 160 && is_valid_utf8(pack->name)
        && (!pack->attribution || (!pack->attribution->empty() && count_scalar_values(*pack->attribution) <= 2048))
        && parse_pack_json(pack_to_json(*pack)) == pack;
    if (!holds)
        std::abort();
    return 0;
}
