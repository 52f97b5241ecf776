// Feeds arbitrary bytes to the GPX export check. The check's two halves are called directly:
// check_gpx only joins them into a Result, and std::expected is out of reach of clang 14 with
// the standard library of g++ 12. The first byte splits the input into the page's proposed
// name and the document.
#include "gpx/gpx_document_check.h"
#include "gpx/proposed_gpx_file_name.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace std::string_view_literals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t name_length = std::min<std::size_t>(data[0], input.size());
    const std::string_view name = input.substr(0, name_length);
    const std::string_view document = input.substr(name_length);

    static_cast<void>(skarvel::gpx::gpx_document_fault(document));

    // The proposal only ever keeps letters, digits, spaces, "-" and "_" of at most 80 characters.
    const std::string proposed = skarvel::gpx::proposed_gpx_file_name(name);
    if (!proposed.starts_with("Skarvel-") || !proposed.ends_with(".gpx") || proposed.size() > 8 + 80 * 4 + 4
        || proposed.find_first_of("/\\:\0"sv) != std::string::npos)
        std::abort();
    return 0;
}
