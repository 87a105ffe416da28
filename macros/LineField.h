// A field of a script line by its byte offsets: from von up to bis (npos: to
// the end of the line); empty when the line ends before von.

#pragma once

#include <cstddef>
#include <string_view>

namespace krv {

inline std::string_view LineField(std::string_view zeile, std::size_t von, std::size_t bis)
{
    if (von > zeile.size())
        return {};
    return zeile.substr(von, bis == std::string_view::npos ? std::string_view::npos : bis - von);
}

}  // namespace krv
