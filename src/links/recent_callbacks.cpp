/*
 * Keeps a fixed ring of hashes. `oldest_` marks the start and `count_` the filled length, so
 * logical entry i lives in slot (oldest_ + i) % capacity.
 */
#include "links/recent_callbacks.h"

namespace skarvel::links {

bool RecentCallbacks::contains(std::uint64_t hash) const
{
    for (std::size_t i = 0; i < count_; ++i) {
        if (ring_[(oldest_ + i) % capacity] == hash)
            return true;
    }
    return false;
}

bool RecentCallbacks::remember_if_new(std::uint64_t hash)
{
    if (contains(hash))
        return false;
    // When full, the new hash overwrites the oldest slot and the start moves on. For example, with
    // oldest_ 3 the hash lands in slot 3 and oldest_ becomes 4.
    if (count_ == capacity) {
        ring_[oldest_] = hash;
        oldest_ = (oldest_ + 1) % capacity;
    } else {
        ring_[(oldest_ + count_) % capacity] = hash;
        ++count_;
    }
    return true;
}

std::vector<std::uint64_t> RecentCallbacks::oldest_first() const
{
    std::vector<std::uint64_t> hashes;
    for (std::size_t i = 0; i < count_; ++i)
        hashes.push_back(ring_[(oldest_ + i) % capacity]);
    return hashes;
}

}
