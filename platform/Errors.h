#pragma once
// The project's exception for out-of-range indexes, and small checked-index helpers.

#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace krv {

// Thrown for an index outside a list, array or table.
struct RangeError : std::out_of_range {
    using std::out_of_range::out_of_range;
};

// Throws RangeError with the given text.
[[noreturn]] void ThrowRange(const char* what);
[[noreturn]] void ThrowRange(const std::string& what);

// Throws RangeError unless 0 <= index < size. `what` names the container in the message.
template <std::integral Index>
void CheckIndex(Index index, std::size_t size, const char* what = "index")
{
    if constexpr (std::is_signed_v<Index>) {
        if (index < 0)
            ThrowRange(std::string(what) + ": index " + std::to_string(index) + " is negative");
    }
    if (static_cast<std::size_t>(index) >= size)
        ThrowRange(std::string(what) + ": index " + std::to_string(index) + " outside 0.." + std::to_string(size) +
                   "(exclusive)");
}

// Checked element access: c[index] after CheckIndex.
template <class Container, std::integral Index>
decltype(auto) At(Container& c, Index index, const char* what = "index")
{
    CheckIndex(index, c.size(), what);
    return c[static_cast<std::size_t>(index)];
}

}  // namespace krv
