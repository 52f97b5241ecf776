// skarvel-packtool: the chart-pack library's operations from the command line.
//
// Each command prints its JSON answer on standard output and exits with 0, or prints the
// Norwegian message on standard error and exits with 1. Wrong usage exits with 2. DIR is the
// application's data directory: the library is DIR/offline-packs-v1, created when missing, just
// as the program opens it at start-up.

#include "core/async_runtime.h"
#include "core/result.h"
#include "core/uuid.h"
#include "mbtiles/file_attributes.h"
#include "mbtiles/import_file.h"
#include "mbtiles/library_state.h"
#include "mbtiles/list_library.h"
#include "mbtiles/pack_json.h"
#include "mbtiles/tile_lanes.h"
#include "mbtiles/validate_pack.h"

#ifdef SKARVEL_PACKTOOL_WITH_GPX
#include "gpx/check_gpx.h"
#endif

#include <charconv>
#include <cstdint>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using skarvel::Result;
namespace pack = skarvel::pack;

constexpr std::string_view usage = R"(usage:
  skarvel-packtool validate FILE
  skarvel-packtool list DIR
  skarvel-packtool read-tile DIR PACK_ID Z X Y
  skarvel-packtool check-gpx FILE
  skarvel-packtool import FILE DIR
DIR is the application data directory; the library is DIR/offline-packs-v1.
)";

int answer(const Result<std::string>& result)
{
    if (!result) {
        std::cerr << result.error() << '\n';
        return 1;
    }
    std::cout << *result << '\n';
    return 0;
}

template<typename Integer>
std::optional<Integer> parse_decimal(std::string_view text)
{
    Integer value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

Result<std::string> validate(const std::filesystem::path& file)
{
    const auto attributes = pack::own_attributes(file);
    const auto id = skarvel::random_uuid_v4();
    if (!id)
        return skarvel::failure(id.error());
    auto validated = pack::validate_pack(file, *id, attributes ? attributes->size : 0);
    if (!validated)
        return std::unexpected(validated.error());
    return pack::pack_to_json(*validated);
}

Result<std::string> list(const std::filesystem::path& data_directory)
{
    const auto library = pack::open_library(data_directory);
    if (!library)
        return std::unexpected(library.error());
    return pack::list_packs_json(**library);
}

Result<std::string> import(const std::filesystem::path& chosen, const std::filesystem::path& data_directory)
{
    const auto library = pack::open_library(data_directory);
    if (!library)
        return std::unexpected(library.error());
    auto imported = pack::import_file(**library, chosen);
    if (!imported)
        return std::unexpected(imported.error());
    return pack::pack_to_json(*imported);
}

// Goes through the lanes and the async runtime, the same way as the command.
Result<std::string> read_tile(const std::filesystem::path& data_directory, pack::TileAddress address)
{
    const auto library = pack::open_library(data_directory);
    if (!library)
        return std::unexpected(library.error());
    skarvel::AsyncRuntime runtime(1, 1);
    pack::TileLanes lanes;
    std::promise<Result<std::string>> answered;
    pack::read_tile(runtime, *library, lanes, std::move(address),
        [&answered](Result<std::string> result) { answered.set_value(std::move(result)); });
    return answered.get_future().get();
}

Result<std::string> check_gpx([[maybe_unused]] const std::filesystem::path& file)
{
#ifdef SKARVEL_PACKTOOL_WITH_GPX
    std::ifstream input(file, std::ios::binary);
    if (!input)
        return skarvel::failure("Filen kunne ikke åpnes.");
    const std::string content { std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>() };
    auto proposed = skarvel::gpx::check_gpx(file.filename().native(), content);
    if (!proposed)
        return std::unexpected(proposed.error());
    return pack::json_string(*proposed);
#else
    return skarvel::failure("check-gpx is not built into this skarvel-packtool");
#endif
}

int run(std::span<const std::string_view> args)
{
    if (args.size() == 2 && args[0] == "validate")
        return answer(validate(args[1]));
    if (args.size() == 2 && args[0] == "list")
        return answer(list(args[1]));
    if (args.size() == 3 && args[0] == "import")
        return answer(import(args[1], args[2]));
    if (args.size() == 2 && args[0] == "check-gpx")
        return answer(check_gpx(args[1]));
    if (args.size() == 6 && args[0] == "read-tile") {
        const auto z = parse_decimal<std::uint8_t>(args[3]);
        const auto x = parse_decimal<std::uint32_t>(args[4]);
        const auto y = parse_decimal<std::uint32_t>(args[5]);
        if (z && x && y)
            return answer(read_tile(args[1], pack::TileAddress { std::string(args[2]), *z, *x, *y }));
    }
    std::cerr << usage;
    return 2;
}

}

int main(int argc, char** argv)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return run(args);
}
