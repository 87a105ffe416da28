#include "platform/SourceTag.h"

namespace krv {

namespace {
// Tags are made on every lock of the machine: a plain scan from the end
// rather than find_last_of, which looks each character up in its set.
std::string_view BaseName(std::string_view path)
{
    std::size_t start = path.size();
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\')
        --start;
    return path.substr(start);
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
