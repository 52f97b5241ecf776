#include "commands.h"
#include "terminal_text.h"

#include "core/private_files.h"
#include "pack/change_library.h"
#include "pack/import_file.h"
#include "pack/library_state.h"
#include "pack/tile_read.h"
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

// The program's own import, including opening (and so creating) the library as start-up does,
// and with the program's permissions: what it creates is the user's alone, and what an earlier
// run left open is tightened as the program's start tightens it. While the program or another
// run of the tool changes the library, it waits for its turn.
Result<std::string> import_into_library(const std::filesystem::path& chosen, const std::filesystem::path& data)
{
    keep_new_files_private();
    const auto library = TRY(pack::open_library(data, pack::OtherWriters::WaitFor));
    make_tree_private(library->directory());
    return pack::imported_pack_json(TRY(pack::import_file(*library, chosen, library_converter())));
}

// The program's own removal, after any change the program or another run of the tool is making.
Result<std::string> remove_from_library(const std::filesystem::path& given, const std::string& id)
{
    pack::LibraryState library(TRY(locate_library(given)), pack::OtherWriters::WaitFor);
    TRY(pack::remove_pack(library, id));
    return "Kartpakken " + id + " er fjernet.";
}

// Goes through the lanes and the async runtime, the same way as the command.
Result<std::string> read_tile_from_library(const std::filesystem::path& given, const pack::TileAddress& address)
{
    const pack::LibraryState library(TRY(locate_library(given)));
    return pack::read_tile_json(library, address);
}

}

int run_import(const CommandLine& line)
{
    if (line.arguments.size() != 2)
        return usage_error(line.command, "import tar en kartpakke og en datamappe.");
    return answer(import_into_library(line.arguments[0], line.arguments[1]));
}

int run_remove(const CommandLine& line)
{
    if (line.arguments.size() != 2)
        return usage_error(line.command, "remove tar en mappe og en pakke-ID.");
    return answer(remove_from_library(line.arguments[0], line.arguments[1]));
}

int run_read_tile(const CommandLine& line)
{
    if (line.arguments.size() != 5)
        return usage_error(line.command, "read-tile tar en mappe, en pakke-ID og Z, X og Y.");
    const auto z = parse_decimal<std::uint8_t>(line.arguments[2]);
    const auto x = parse_decimal<std::uint32_t>(line.arguments[3]);
    const auto y = parse_decimal<std::uint32_t>(line.arguments[4]);
    if (!z || !x || !y)
        return usage_error(line.command, "Z, X og Y må være hele tall (Z høyst 255).");
    return answer(read_tile_from_library(line.arguments[0], pack::TileAddress { line.arguments[1], *z, *x, *y }));
}

}
