#include "platform/SourceTag.h"

namespace krv {

SourceTag::SourceTag(SourceBaseName fileName, int lineNumber) : file(fileName.name), line(lineNumber) {}

SourceTag::SourceTag(std::string_view fileTag, int lineNumber) : file(SourceBaseNameOf(fileTag)), line(lineNumber) {}

std::string SourceTag::ToString() const
{
    if (IsNone())
        return "-";
    return file + ":" + std::to_string(line);
}

}  // namespace krv
