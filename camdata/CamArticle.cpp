/*
 * Reads a surface's IDs by name; a coating ID is returned even when it is "-1", unlike a colour
 * ID.
 */
#include "camdata/CamArticle.h"

#include "platform/Text.h"

std::string CCamSurfaces::ColourIDOf(const char* name) const
{
    const auto it = find(name);
    if (it == end() || krv::Atoi(it->second.ColourID) == -1)
        return {};
    return it->second.ColourID;
}

std::string CCamSurfaces::CoatingIDOf(const char* name) const
{
    const auto it = find(name);
    return it == end() ? std::string() : it->second.CoatingID;
}
