#pragma once

#include "mbtiles_fixture.h"
#include "pack/library_state.h"
#include "pack/pack.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace skarvel::pack::testing {

// A library in a temporary data directory, with helpers to place packs into it directly (the
// way a finished import leaves them) without going through the import.
class LibraryFixture {
public:
    LibraryFixture();

    LibraryState& library() { return *library_; }
    std::shared_ptr<LibraryState> shared_library() { return library_; }
    const std::filesystem::path& directory() const { return library_->directory(); }
    const std::filesystem::path& scratch() const { return scratch_; }

    // Writes a fixture pack outside the library and answers its path.
    std::filesystem::path write_source(const MbtilesContent& content, const std::string& file_name = "source.mbtiles");

    // Places a copy of the pack `content` describes, validated, with the given identifier and
    // import time, and answers its record.
    Pack install(const MbtilesContent& content, const std::string& id, std::uint64_t imported_at);

    // Places `count` copies of one small pack with fresh identifiers.
    void install_copies(std::size_t count);

    // Overwrites pack `id`'s catalogue file.
    void write_catalogue(const std::string& id, const std::string& content);

    // The names of the files in the library directory.
    std::set<std::string> file_names() const;

private:
    TempDir data_;
    std::filesystem::path scratch_;
    std::shared_ptr<LibraryState> library_;
};

// A made-up identifier in canonical form, distinct for every `n`.
std::string pack_id(unsigned n);

}
