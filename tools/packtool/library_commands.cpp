#include "commands.h"
#include "terminal_text.h"

#include "mbtiles/change_library.h"
#include "mbtiles/import_file.h"
#include "mbtiles/library_state.h"
#include "mbtiles/tile_read.h"
#include "packtool/library_conversion.h"
#include "packtool/library_survey.h"

#include <charconv>
#include <iostream>

namespace skarvel::packtool {

namespace {

template<typename Integer>
std::optional<Integer> parse_decimal(std::string_view text)
{
    Integer value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int answer(const Result<std::string>& result)
{
    if (!result) {
        std::cerr << printable(result.error()) << '\n';
        return exit_refused;
    }
    std::cout << *result << '\n';
    return exit_ok;
}

}

// The program's own import, including opening (and so creating) the library as start-up does.
int run_import(const CommandLine& line)
{
    if (line.arguments.size() != 2)
        return usage_error(line.command, "import tar en kartpakke og en datamappe.");
    const auto library = pack::open_library(line.arguments[1]);
    if (!library)
        return answer(std::unexpected(library.error()));
    auto imported = pack::import_file(**library, line.arguments[0], library_converter());
    if (!imported)
        return answer(std::unexpected(imported.error()));
    return answer(pack::imported_pack_json(*imported));
}

// The program's own removal. The import lock is the program's, in memory: this process cannot
// see a running program's import, so it is for a library the program does not have open.
int run_remove(const CommandLine& line)
{
    if (line.arguments.size() != 2)
        return usage_error(line.command, "remove tar en mappe og en pakke-ID.");
    const auto directory = locate_library(line.arguments[0]);
    if (!directory)
        return answer(std::unexpected(directory.error()));
    pack::LibraryState library(*directory);
    if (auto removed = pack::remove_pack(library, line.arguments[1]); !removed)
        return answer(std::unexpected(removed.error()));
    std::cout << "Kartpakken " << line.arguments[1] << " er fjernet.\n";
    return exit_ok;
}

// Goes through the lanes and the async runtime, the same way as the command.
int run_read_tile(const CommandLine& line)
{
    if (line.arguments.size() != 5)
        return usage_error(line.command, "read-tile tar en mappe, en pakke-ID og Z, X og Y.");
    const auto z = parse_decimal<std::uint8_t>(line.arguments[2]);
    const auto x = parse_decimal<std::uint32_t>(line.arguments[3]);
    const auto y = parse_decimal<std::uint32_t>(line.arguments[4]);
    if (!z || !x || !y)
        return usage_error(line.command, "Z, X og Y må være hele tall (Z høyst 255).");
    const auto directory = locate_library(line.arguments[0]);
    if (!directory)
        return answer(std::unexpected(directory.error()));
    const pack::LibraryState library(*directory);
    return answer(pack::read_tile_json(library, pack::TileAddress { line.arguments[1], *z, *x, *y }));
}

}
