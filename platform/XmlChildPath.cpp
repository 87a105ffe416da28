#include "platform/XmlChildPath.h"

#include <cstring>
#include <string>
#include <vector>

namespace krv {

namespace {

// One step: a child element by name, with at most one attribute test.
struct Step {
    std::string_view name;
    bool test = false;
    std::string_view attribute;
    std::string_view value;
};

struct ChildPath {
    bool absolute = false;
    std::vector<Step> steps;
};

bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A plain ASCII name at text[at]; its length, 0 when there is none.
std::size_t NameAt(std::string_view text, std::size_t at)
{
    if (at >= text.size() || !IsNameStart(text[at]))
        return 0;
    std::size_t end = at + 1;
    while (end < text.size() && IsNameChar(text[end]))
        ++end;
    return end - at;
}

// "[@name='value']" (or with double quotes) at text[at]; the position after
// it, 0 when there is none.
std::size_t ParseTest(std::string_view text, std::size_t at, Step& step)
{
    if (at + 1 >= text.size() || text[at] != '[' || text[at + 1] != '@')
        return 0;
    const std::size_t length = NameAt(text, at + 2);
    std::size_t i = at + 2 + length;
    if (length == 0 || i + 1 >= text.size() || text[i] != '=' || (text[i + 1] != '\'' && text[i + 1] != '"'))
        return 0;
    const char quote = text[i + 1];
    const std::size_t close = text.find(quote, i + 2);
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ']')
        return 0;
    step.test = true;
    step.attribute = text.substr(at + 2, length);
    step.value = text.substr(i + 2, close - i - 2);
    return close + 2;
}

std::optional<ChildPath> Parse(std::string_view text)
{
    // A NUL ends the query XPath would see; such a path is left to it.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    ChildPath path;
    std::size_t at = 0;
    if (!text.empty() && text[0] == '/') {
        path.absolute = true;
        at = 1;
    }
    for (;;) {
        Step step;
        const std::size_t length = NameAt(text, at);
        if (length == 0)
            return std::nullopt;
        step.name = text.substr(at, length);
        at += length;
        if (at < text.size() && text[at] == '[') {
            at = ParseTest(text, at, step);
            if (at == 0)
                return std::nullopt;
        }
        path.steps.push_back(step);
        if (at == text.size())
            return path;
        if (text[at] != '/')
            return std::nullopt;
        ++at;
    }
}

// Whether a NUL-terminated name of the tree is exactly text (without
// measuring the name first).
bool SameName(const char* name, std::string_view text)
{
    if (text.empty())
        return name[0] == '\0';
    return name[0] == text[0] && std::strncmp(name, text.data(), text.size()) == 0 && name[text.size()] == '\0';
}

bool Matches(pugi::xml_node node, const Step& step)
{
    if (node.type() != pugi::node_element || !SameName(node.name(), step.name))
        return false;
    if (!step.test)
        return true;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (SameName(a.name(), step.attribute) && SameName(a.value(), step.value))
            return true;
    return false;
}

// Depth first, children in order: the first match is the first in document
// order, since every match stands at the same depth.
// The first element child of parent that the last step selects, found by
// the tree's own scan (one call for the whole sibling list instead of a few
// per sibling and attribute).
pugi::xml_node LastTestMatch(pugi::xml_node parent, const Step& step)
{
    const std::string name(step.name), attribute(step.attribute), value(step.value);
    const pugi::xml_node found = parent.find_child_by_attribute(name.c_str(), attribute.c_str(), value.c_str());
    if (!found || found.type() == pugi::node_element)
        return found;
    // A node of another kind by that name: the element after it is looked for
    // one by one.
    for (pugi::xml_node child = found.next_sibling(); child; child = child.next_sibling())
        if (Matches(child, step))
            return child;
    return pugi::xml_node();
}

pugi::xml_node FirstMatch(pugi::xml_node parent, const ChildPath& path, std::size_t step)
{
    const bool last = step + 1 == path.steps.size();
    if (last && path.steps[step].test)
        return LastTestMatch(parent, path.steps[step]);
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (!Matches(child, path.steps[step]))
            continue;
        if (last)
            return child;
        if (pugi::xml_node found = FirstMatch(child, path, step + 1))
            return found;
    }
    return pugi::xml_node();
}

void AllMatches(pugi::xml_node parent, const ChildPath& path, std::size_t step, std::vector<pugi::xml_node>& found)
{
    const bool last = step + 1 == path.steps.size();
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (!Matches(child, path.steps[step]))
            continue;
        if (last)
            found.push_back(child);
        else
            AllMatches(child, path, step + 1, found);
    }
}

}  // namespace

std::optional<std::vector<pugi::xml_node>> SelectAllByChildPath(pugi::xml_node context, std::string_view path)
{
    const std::optional<ChildPath> parsed = Parse(path);
    if (!parsed)
        return std::nullopt;
    std::vector<pugi::xml_node> found;
    AllMatches(parsed->absolute ? context.root() : context, *parsed, 0, found);
    return found;
}

ChildrenByName::ChildrenByName(const std::vector<pugi::xml_node>& parents)
{
    for (pugi::xml_node parent : parents)
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                m_children[std::string_view(child.name())].push_back(child);
}

std::optional<std::vector<pugi::xml_node>> ChildrenByName::SelectAll(std::string_view path) const
{
    const std::optional<ChildPath> parsed = Parse(path);
    if (!parsed || parsed->absolute)
        return std::nullopt;
    std::vector<pugi::xml_node> found;
    const auto named = m_children.find(parsed->steps.front().name);
    if (named == m_children.end())
        return found;
    const bool last = parsed->steps.size() == 1;
    for (pugi::xml_node child : named->second) {
        if (!Matches(child, parsed->steps.front()))
            continue;
        if (last)
            found.push_back(child);
        else
            AllMatches(child, *parsed, 1, found);
    }
    return found;
}

std::optional<pugi::xml_node> SelectByChildPath(pugi::xml_node context, std::string_view path)
{
    const std::optional<ChildPath> parsed = Parse(path);
    if (!parsed)
        return std::nullopt;
    return FirstMatch(parsed->absolute ? context.root() : context, *parsed, 0);
}

}  // namespace krv
