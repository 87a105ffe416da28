#pragma once

// Keys made of numbers for the stores of computed results: two keys are the
// same exactly when every number has the same bits, so a hit stands for the
// very same input.

#include <cstddef>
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

struct NumberKeyHash {
    std::size_t operator()(const std::vector<double>& key) const
    {
        return std::hash<std::string_view>{}(NumberKeyBytes(key));
    }
};

}  // namespace krv
