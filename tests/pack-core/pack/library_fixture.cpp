/*
 * Implements `LibraryFixture`, a temporary data directory with a `scratch` folder for source files
 * and a library opened on its `data` subfolder. `install` puts a generated MBTiles file straight
 * into the library by renaming it, validates it, and writes its catalogue, so it bypasses
 * `import_file`. `install_copies` fills the library with many packs that share one validated file.
 * Any failure while setting up aborts the process through `fixture_fault` instead of failing a
 * single test.
 */
#include "library_fixture.h"

#include "pack/pack_json.h"
#include "pack/validate_pack.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace skarvel::pack::testing {

namespace {

[[noreturn]] void fixture_fault(const std::string& what)
{
    std::fprintf(stderr, "library fixture: %s\n", what.c_str());
    std::abort();
}

}

std::string pack_id(unsigned n)
{
    char text[37];
    // `n` is printed as 8 and as 12 lower-case hex digits. For example, `pack_id(1)` is
    // `00000001-0000-4000-8000-000000000001`, 36 characters, which with the NUL fills `text[37]`.
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", n, n);
    return text;
}

LibraryFixture::LibraryFixture()
    : scratch_(data_.path() / "scratch")
{
    std::filesystem::create_directory(scratch_);
    auto library = open_library(data_.path() / "data");
    if (!library)
        fixture_fault(library.error());
    library_ = *library;
}

std::filesystem::path LibraryFixture::write_source(const MbtilesContent& content, const std::string& file_name)
{
    const auto file = scratch_ / file_name;
    // Removing any earlier file first means `write_mbtiles` always starts from no file.
    std::filesystem::remove(file);
    write_mbtiles(file, content);
    return file;
}

Pack LibraryFixture::install(const MbtilesContent& content, const std::string& id, std::uint64_t imported_at)
{
    const auto source = write_source(content, id + ".source");
    const auto pack_file = directory() / (id + ".mbtiles");
    std::filesystem::rename(source, pack_file);
    auto pack = validate_pack(pack_file, id, std::filesystem::file_size(pack_file));
    if (!pack)
        fixture_fault(pack.error());
    // The given time replaces whatever `validate_pack` set, so tests can choose the order in which
    // packs were imported.
    pack->imported_at = imported_at;
    write_catalogue(id, pack_to_json(*pack));
    return *pack;
}

void LibraryFixture::install_copies(std::size_t count)
{
    const MbtilesContent content;
    const Pack first = install(content, pack_id(100'000), 1);
    for (std::size_t i = 1; i < count; ++i) {
        // Each copy matches the first pack in every field but `id`, and its `.mbtiles` file is a
        // byte copy of the first pack's file.
        Pack copy = first;
        copy.id = pack_id(100'000 + unsigned(i));
        std::filesystem::copy_file(directory() / (first.id + ".mbtiles"), directory() / (copy.id + ".mbtiles"));
        write_catalogue(copy.id, pack_to_json(copy));
    }
}

void LibraryFixture::write_catalogue(const std::string& id, const std::string& content)
{
    // `trunc` replaces any earlier catalogue completely.
    std::ofstream(directory() / (id + ".json"), std::ios::binary | std::ios::trunc) << content;
}

std::set<std::string> LibraryFixture::file_names() const
{
    std::set<std::string> names;
    // Only the library directory is listed, so files in `scratch` never show up here.
    for (const auto& entry : std::filesystem::directory_iterator(directory()))
        names.insert(entry.path().filename().string());
    return names;
}

}
