#pragma once
// The paths that the module's own lookups use most, a chain of child
// elements by name, each step with at most one attribute test
// ("/Root/Array/Item[@Name='2']/Data[@Name='key']"), followed through the tree directly
// instead of compiling and running an XPath query. Any other path is left to
// XPath.

#include <optional>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace krv {

// The first element in document order that the path (UTF-8) selects from
// context, null when none; nullopt when the path is not of that simple form.
std::optional<pugi::xml_node> SelectByChildPath(pugi::xml_node context, std::string_view path);

// Every element that such a path selects, in document order (all at the
// same depth); nullopt when the path is not of that form.
std::optional<std::vector<pugi::xml_node>> SelectAllByChildPath(pugi::xml_node context, std::string_view path);

}  // namespace krv
