// Feeds arbitrary metadata values to the text rules of the validation: the bounds reader, the
// cleaning of names and attributions, and white-space trimming. The first byte picks the
// cleaning's character limit.
#include "pack/bounds.h"
#include "pack/clean_text.h"
#include "core/unicode_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool is_clean(std::string_view text, std::size_t limit)
{
    using namespace skarvel;
    using namespace skarvel::pack;
    if (!is_valid_utf8(text) || count_scalar_values(text) > limit || trim_unicode_white_space(text) != text)
        return false;
    std::size_t position = 0;
    while (const auto character = next_scalar_value(text, position)) {
        if (*character < 0x20 || (*character >= 0x7F && *character <= 0x9F))
            return false;
    }
    return position == text.size();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace skarvel;
    using namespace skarvel::pack;
    if (size == 0)
        return 0;
    const std::size_t limit = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    if (const auto bounds = parse_bounds_value(text); bounds && !bounds_valid(*bounds))
        std::abort();
    if (!is_valid_utf8(text))
        return 0;
    const std::string cleaned = clean_text(text, limit);
    if (!is_clean(cleaned, limit))
        std::abort();
    const std::string_view trimmed = trim_unicode_white_space(text);
    if (!is_valid_utf8(trimmed) || trimmed.size() > text.size())
        std::abort();
    return 0;
}
