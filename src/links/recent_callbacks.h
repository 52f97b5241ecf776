#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace skarvel::links {

// The hashes of the most recently accepted callbacks, so that the same callback delivered twice
// (for example by two starts with the same link) is followed once. Holds up to 16 hashes; a new
// one then replaces the oldest.
//
// Not synchronised: it lives in the launcher's shared state, whose lock the caller holds.
class RecentCallbacks {
public:
    static constexpr std::size_t capacity = 16;

    bool contains(std::uint64_t hash) const;
    // Adds `hash` unless it is already held; false when it was (the callback is a repeat).
    bool remember_if_new(std::uint64_t hash);
    // The hashes held, oldest first.
    std::vector<std::uint64_t> oldest_first() const;

private:
    std::array<std::uint64_t, capacity> ring_ {};
    // Index of the oldest entry and the number of entries held.
    std::size_t oldest_ = 0;
    std::size_t count_ = 0;
};

}
