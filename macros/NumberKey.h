#pragma once

// Keys made of numbers for the stores of computed results: two keys are the
// same exactly when every number has the same bits, so a hit stands for the
// very same input.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace krv {

inline std::string_view NumberKeyBytes(const std::vector<double>& key)
{
    return {reinterpret_cast<const char*>(key.data()), key.size() * sizeof(double)};
}

struct NumberKeyEqual {
    bool operator()(const std::vector<double>& a, const std::vector<double>& b) const
    {
        return NumberKeyBytes(a) == NumberKeyBytes(b);
    }
};

// The numbers' bits mixed a word at a time: the keys are a few dozen numbers
// and are hashed at every look-up, where a byte-wise hash costs more than
// the rest of the look-up. Each word is multiplied in and the product turned,
// so that its high bits (where the numbers mostly differ) reach the low ones
// of the next step; four words a step.
struct NumberKeyHash {
    static std::uint64_t Mix(std::uint64_t h, double v) noexcept
    {
        return std::rotl((h ^ std::bit_cast<std::uint64_t>(v)) * 0xff51afd7ed558ccdull, 29);
    }
    std::size_t operator()(const std::vector<double>& key) const noexcept
    {
        std::uint64_t h = 0x9e3779b97f4a7c15ull ^ key.size();
        const double* v = key.data();
        const double* const ende = v + key.size();
        for (; ende - v >= 4; v += 4)
            h = Mix(Mix(Mix(Mix(h, v[0]), v[1]), v[2]), v[3]);
        for (; v != ende; ++v)
            h = Mix(h, *v);
        h ^= h >> 32;
        return static_cast<std::size_t>(h);
    }
};

}  // namespace krv
