#pragma once
// XML documents over pugixml.
//
// Documents hold UTF-8 (pugixml's own calls take and give UTF-8). The
// helpers below speak the module's Windows-1252 strings: paths, names and
// values given to them are converted to UTF-8, and texts they answer are
// converted back.
//
// Paths are XPath 1.0 ("/Root/MachineData/Data[@Name='key']", relative ones
// start at the given node). A value put into a path must not be pasted
// between quotes: use XPathLiteral / NamePredicate, or a $variable bound
// through XPathVars, so that a quote in the value cannot change the query.
// A malformed path selects nothing; it never throws.

#include <bit>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace krv {

// Variables for $name references in a path: name and value (Windows-1252).
using XPathVars = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// Whether a handle refers to a node (an attribute): the answer of the
// handle's own `if (node)`, without a call into the library. A handle is one
// pointer, null for none.
inline bool IsNode(pugi::xml_node node) noexcept
{
    static_assert(sizeof(pugi::xml_node) == sizeof(const void*) && std::is_trivially_copyable_v<pugi::xml_node>);
    return std::bit_cast<const void*>(node) != nullptr;
}
inline bool IsAttribute(pugi::xml_attribute attribute) noexcept
{
    static_assert(sizeof(pugi::xml_attribute) == sizeof(const void*) &&
                  std::is_trivially_copyable_v<pugi::xml_attribute>);
    return std::bit_cast<const void*>(attribute) != nullptr;
}

// Deepest element nesting that a loaded document may have. No file of the
// module comes near it; a deeper one is refused, so that no reader that walks
// the tree recursively can run out of stack.
inline constexpr int kMaxXmlDepth = 256;

// Loads a file (UTF-8, UTF-16 with BOM, ISO-8859-1 or windows-1252 as its
// declaration says). On failure the document is empty, false is answered
// and *error (when given) says why, with the line of a syntax error. A
// document nested deeper than kMaxXmlDepth is refused.
[[nodiscard]] bool LoadXmlFile(pugi::xml_document& doc, const std::filesystem::path& path,
                               std::string* error = nullptr);
// The same for an entry of the type a look-up that does not follow a final
// link has just found: a regular file is opened without asking its type
// first (OpenRegularFileForReading).
[[nodiscard]] bool LoadXmlFile(pugi::xml_document& doc, const std::filesystem::path& path,
                               std::filesystem::file_type found, std::string* error = nullptr);
// The same, but the children of the document element that have one of the
// names are left out of the tree (with their contents). The whole file is
// still checked: answer and error are those of LoadXmlFile. For a reader that
// needs only the rest of a large file.
[[nodiscard]] bool LoadXmlFileWithout(pugi::xml_document& doc, const std::filesystem::path& path,
                                      std::initializer_list<std::string_view> skipped, std::string* error = nullptr);
// The same from UTF-8 text in memory.
[[nodiscard]] bool LoadXmlText(pugi::xml_document& doc, std::string_view utf8, std::string* error = nullptr);

// The document as UTF-8 text: a declaration with encoding "UTF-8" (unless the
// document has its own), one element per line, each level indented by
// `indent`.
std::string XmlToText(const pugi::xml_document& doc, std::string_view indent = "\t");
// Writes XmlToText to the file through a temporary file and a rename: the old
// file stays as it was when anything fails.
bool SaveXmlFileAtomically(const pugi::xml_document& doc, const std::filesystem::path& path,
                           std::string_view indent = "\t", std::string* error = nullptr);

// The first node (in document order) that the path selects from context, or
// a null node. A path that selects attributes answers their parent elements.
pugi::xml_node SelectNode(pugi::xml_node context, std::string_view path);
pugi::xml_node SelectNode(pugi::xml_node context, std::string_view path, XPathVars vars);
// All nodes the path selects, in document order.
std::vector<pugi::xml_node> SelectNodes(pugi::xml_node context, std::string_view path);
std::vector<pugi::xml_node> SelectNodes(pugi::xml_node context, std::string_view path, XPathVars vars);

// An XPath string literal for value: 'v', "v" when v holds a single quote,
// concat(...) when it holds both kinds.
std::string XPathLiteral(std::string_view value);
// "[@attr=<literal>]", e.g. NamePredicate("Name", key) -> [@Name='key'].
std::string NamePredicate(std::string_view attribute, std::string_view value);

// Attributes (names and values in Windows-1252).
std::optional<std::string> FindAttribute(pugi::xml_node node, std::string_view name);
std::string GetAttribute(pugi::xml_node node, std::string_view name, std::string_view fallback = {});
// Sets the attribute, adding it when missing. False for a null node.
bool SetAttribute(pugi::xml_node node, std::string_view name, std::string_view value);

// Text content of a node, and of its first child element of a name.
std::string GetText(pugi::xml_node node);
bool SetText(pugi::xml_node node, std::string_view value);
std::string GetChildText(pugi::xml_node node, std::string_view childName, std::string_view fallback = {});
// Sets the text of the first child element of the name, adding the child
// when missing. False for a null node.
bool SetChildText(pugi::xml_node node, std::string_view childName, std::string_view value);

// Appends a child element. A null node answers a null node.
pugi::xml_node AppendElement(pugi::xml_node parent, std::string_view name);
// The element's name in Windows-1252.
std::string NodeName(pugi::xml_node node);

}  // namespace krv
