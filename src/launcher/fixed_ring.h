#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace skarvel::launcher {

// A ring of at most `Capacity` values whose storage is part of the object: pushing never
// allocates. A push onto a full ring first drops the oldest value. Not synchronised.
template<typename T, std::size_t Capacity>
class FixedRing {
public:
    static constexpr std::size_t capacity = Capacity;

    void push(const T& value)
    {
        if (length_ == Capacity) {
            start_ = (start_ + 1) % Capacity;
            --length_;
        }
        slots_[(start_ + length_) % Capacity] = value;
        ++length_;
    }

    std::size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }

    // The i-th value, oldest first; `index` < size().
    const T& operator[](std::size_t index) const { return slots_[(start_ + index) % Capacity]; }

    // A copy of the values, oldest first.
    std::vector<T> to_vector() const
    {
        std::vector<T> values;
        values.reserve(length_);
        for (std::size_t i = 0; i < length_; ++i)
            values.push_back((*this)[i]);
        return values;
    }

private:
    std::array<T, Capacity> slots_{};
    std::size_t start_ = 0;
    std::size_t length_ = 0;
};

}
