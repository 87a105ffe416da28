#pragma once
// The paths that the module's own lookups use most, a chain of child
// elements by name, each step with at most one attribute test
// ("/Root/Array/Item[@Name='2']/Data[@Name='key']"), followed through the tree directly
// instead of compiling and running an XPath query. Any other path is left to
// XPath.

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

namespace krv {

// The first element in document order that the path (UTF-8) selects from
// context, null when none; nullopt when the path is not of that simple form.
std::optional<pugi::xml_node> SelectByChildPath(pugi::xml_node context, std::string_view path);

// Every element that such a path selects, in document order (all at the
// same depth); nullopt when the path is not of that form.
std::optional<std::vector<pugi::xml_node>> SelectAllByChildPath(pugi::xml_node context, std::string_view path);

// The element children of some parents by name, each name's in the order of
// the parents and then of the children, for many relative child paths asked
// below the same parents: a path's first step then looks only at the
// children of its name. The names are views of the tree's own: made anew
// whenever the tree may have changed.
class ChildrenByName {
public:
    explicit ChildrenByName(const std::vector<pugi::xml_node>& parents);

    // What SelectAllByChildPath gives for the relative path (UTF-8) from each
    // parent in turn, one after the other; nullopt when the path is not of
    // that form or absolute.
    std::optional<std::vector<pugi::xml_node>> SelectAll(std::string_view path) const;

private:
    std::unordered_map<std::string_view, std::vector<pugi::xml_node>> m_children;
};

}  // namespace krv
