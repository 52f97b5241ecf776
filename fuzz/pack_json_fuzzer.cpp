// Feeds arbitrary text to the catalogue-file reader: whatever it accepts must survive being
// written and read again unchanged, and the checks of a catalogue load must not fault on it.
#include "pack/bounds.h"
#include "pack/pack_json.h"
#include "core/unicode_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace skarvel;
    using namespace skarvel::pack;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pack = parse_pack_json(text);
    if (!pack)
        return 0;
    if (!is_valid_utf8(pack->id) || !is_valid_utf8(pack->name) || (pack->attribution && !is_valid_utf8(*pack->attribution)))
        std::abort();
    static_cast<void>(bounds_valid(pack->bounds));
    const Bounds& b = pack->bounds;
    if (!std::isfinite(b.west) || !std::isfinite(b.south) || !std::isfinite(b.east) || !std::isfinite(b.north))
        return 0;
    if (parse_pack_json(pack_to_json(*pack)) != pack)
        std::abort();
    return 0;
}
