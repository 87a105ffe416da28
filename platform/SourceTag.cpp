#include "platform/SourceTag.h"

namespace krv {

namespace {
std::string_view BaseName(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
}  // namespace

SourceTag::SourceTag(std::string_view fileTag, int lineNumber) : file(BaseName(fileTag)), line(lineNumber) {}

std::string SourceTag::ToString() const
{
    if (IsNone())
        return "-";
    return file + ":" + std::to_string(line);
}

}  // namespace krv
