#pragma once

#include "pack/library_state.h"
#include "pack/pack.h"
#include "pack/tile_read.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>

namespace skarvel::bench {

// Tiles in the big pack: one zoom level, rows of 1024 columns.
inline constexpr std::uint32_t million = 1'000'000;
inline constexpr std::uint32_t big_pack_zoom = 10;
inline constexpr std::size_t big_pack_tile_bytes = 256;

// The files the benchmarks work on, made in a temporary directory at start and deleted with it.
class BenchFixtures {
public:
    BenchFixtures();
    BenchFixtures(const BenchFixtures&) = delete;
    ~BenchFixtures();

    // A library holding one validated pack of a million 256-byte PNG tiles.
    const std::shared_ptr<pack::LibraryState>& library() const { return library_; }
    const pack::Pack& big_pack() const { return big_pack_; }
    std::filesystem::path big_pack_file() const;

    // A tile of the big pack, addressed as the map does, picked by `random`.
    pack::TileAddress random_tile(std::mt19937& random) const;

    // A file of 1 GiB that starts with the SQLite header, made on first use.
    const std::filesystem::path& gigabyte_file();
    std::filesystem::path scratch(const std::string& name) const { return root_ / name; }

private:
    std::filesystem::path root_;
    std::shared_ptr<pack::LibraryState> library_;
    pack::Pack big_pack_;
    std::filesystem::path gigabyte_file_;
};

// The one set of fixtures of this run.
BenchFixtures& fixtures();
void make_fixtures();
void remove_fixtures();

}
