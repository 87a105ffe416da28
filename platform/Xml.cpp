#include "platform/Xml.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "platform/RegularFile.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "platform/XmlChildPath.h"
#include "platform/XmlSkim.h"

namespace krv {

namespace {

void SetError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

std::string PathText(const std::filesystem::path& path)
{
    return path.string();
}

// The encoding named in the XML declaration at the start of the bytes, lower
// case; empty when there is none.
std::string DeclaredEncoding(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (bytes.substr(0, 5) != "<?xml")
        return {};
    const auto end = bytes.find("?>");
    if (end == std::string_view::npos)
        return {};
    const std::string_view decl = bytes.substr(0, end);
    const auto key = decl.find("encoding");
    if (key == std::string_view::npos)
        return {};
    auto pos = decl.find_first_of("'\"", key);
    if (pos == std::string_view::npos)
        return {};
    const char quote = decl[pos];
    const auto close = decl.find(quote, pos + 1);
    if (close == std::string_view::npos)
        return {};
    return MakeLower(decl.substr(pos + 1, close - pos - 1));
}

int LineOfOffset(std::string_view bytes, std::ptrdiff_t offset)
{
    const auto end =
        static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(bytes.size())));
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + end, '\n'));
}

// The deepest nesting of elements in the tree. The library's own walk goes
// without recursion and steps from node to node inside the library; a node's
// type is asked only where it would be the deepest yet. Stops once past limit.
int NestingDepth(pugi::xml_node root, int limit)
{
    struct Walker : pugi::xml_tree_walker {
        int limit = 0;
        int deepest = 0;
        bool for_each(pugi::xml_node& node) override
        {
            // depth() is 0 for the children of the root.
            const int d = depth() + 1;
            if (d > deepest && node.type() == pugi::node_element) {
                deepest = d;
                return deepest <= limit;
            }
            return true;
        }
    } walker;
    walker.limit = limit;
    root.traverse(walker);
    return walker.deepest;
}

bool LoadBuffer(pugi::xml_document& doc, std::string_view bytes, pugi::xml_encoding encoding, const std::string& source,
                std::string* error)
{
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_comments, encoding);
    if (result && NestingDepth(doc, kMaxXmlDepth) > kMaxXmlDepth) {
        doc.reset();
        SetError(error, (source.empty() ? std::string() : source + ": ") + "elements nested deeper than " +
                            std::to_string(kMaxXmlDepth));
        return false;
    }
    if (result)
        return true;
    doc.reset();
    std::string text = source.empty() ? std::string() : source + ": ";
    text += result.description();
    if (result.status != pugi::status_no_document_element)
        text += " (line " + std::to_string(LineOfOffset(bytes, result.offset)) + ")";
    SetError(error, std::move(text));
    return false;
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// A name that can stand as an element or attribute name in the written file.
bool IsXmlName(std::string_view name)
{
    if (name.empty())
        return false;
    const unsigned char first = static_cast<unsigned char>(name.front());
    if (first == '-' || first == '.' || (first >= '0' && first <= '9'))
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u <= 0x20 || std::strchr("<>&\"'/=?!;,()[]{}|\\^`~*+@#$%", c) != nullptr;
    });
}

pugi::xml_node AsElement(const pugi::xpath_node& found)
{
    if (found.attribute())
        return found.parent();
    return found.node();
}

template <class Use>
void RunQuery(std::string_view path, XPathVars vars, Use&& use)
{
    pugi::xpath_variable_set variables;
    for (const auto& [name, value] : vars) {
        const std::string utf8Name = Cp1252ToUtf8(name);
        if (!variables.add(utf8Name.c_str(), pugi::xpath_type_string))
            return;
        variables.set(utf8Name.c_str(), Cp1252ToUtf8(value).c_str());
    }
    try {
        const pugi::xpath_query query(Cp1252ToUtf8(path).c_str(), &variables);
        if (query.return_type() != pugi::xpath_type_node_set)
            return;
        use(query);
    } catch (const pugi::xpath_exception&) {
        // A malformed path selects nothing.
    }
}

}  // namespace

bool LoadXmlText(pugi::xml_document& doc, std::string_view utf8, std::string* error)
{
    return LoadBuffer(doc, utf8, pugi::encoding_utf8, {}, error);
}

namespace {

// The file's bytes, and the encoding to parse them in: a file declared
// windows-1252 (which the parser does not know) comes converted to UTF-8.
bool ReadXmlBytes(const std::filesystem::path& path, std::string& bytes, pugi::xml_encoding& encoding,
                  std::string* error)
{
    // Only a regular file (or a link to one) within the bound of data files is read.
    FileReadError why;
    std::optional<std::string> read = ReadRegularFile(path, kDataFileLimit, &why);
    if (!read) {
        SetError(error, why.message);
        return false;
    }
    bytes = std::move(*read);
    const std::string declared = DeclaredEncoding(bytes);
    encoding = pugi::encoding_auto;
    if (declared == "windows-1252" || declared == "cp1252" || declared == "x-cp1252") {
        bytes = Cp1252ToUtf8(bytes);
        encoding = pugi::encoding_utf8;
    }
    return true;
}

// A file's bytes in memory of the parser's allocation, followed by a NUL.
class ParserBuffer {
public:
    ParserBuffer() = default;
    ParserBuffer(const ParserBuffer&) = delete;
    ParserBuffer& operator=(const ParserBuffer&) = delete;
    ~ParserBuffer()
    {
        if (m_Data != nullptr)
            pugi::get_memory_deallocation_function()(m_Data);
    }
    // Reads the file straight into the buffer. False when that way does not
    // apply (no file, no size, a file that changes size while read, one
    // declared windows-1252): the caller then reads it the usual way, which
    // also gives each fault its message.
    bool Read(const std::filesystem::path& path, std::filesystem::file_type found = std::filesystem::file_type::none);
    const char* begin() const { return m_Data; }
    const char* end() const { return m_Data + m_Size; }
    // Parses the bytes in place, the document taking the buffer over; false
    // (and an empty document) when they do not load.
    bool ParseInto(pugi::xml_document& doc)
    {
        // A text without '&' holds no reference to expand (in any encoding
        // the parser reads, '&' is a byte 0x26): its parse without that
        // option gives the same tree and answer, with less work.
        unsigned options = pugi::parse_default | pugi::parse_comments;
        if (std::memchr(m_Data, '&', m_Size) == nullptr)
            options &= ~pugi::parse_escapes;
        const pugi::xml_parse_result result =
            doc.load_buffer_inplace_own(std::exchange(m_Data, nullptr), m_Size, options, pugi::encoding_auto);
        if (result && NestingDepth(doc, kMaxXmlDepth) <= kMaxXmlDepth)
            return true;
        doc.reset();
        return false;
    }

private:
    char* m_Data = nullptr;
    std::size_t m_Size = 0;
};

bool ParserBuffer::Read(const std::filesystem::path& path, std::filesystem::file_type found)
{
    std::uint64_t opened = 0;
    const int fd = OpenRegularFileForReading(path, kDataFileLimit, nullptr, &opened, found);
    if (fd < 0)
        return false;
    if (opened == 0) {
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(opened);
    char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(size + 1));
    if (buffer == nullptr) {
        ::close(fd);
        return false;
    }
    const bool whole = ReadOpenedFileWhole(fd, buffer, size);
    ::close(fd);
    buffer[size] = 0;
    const std::string declared = whole ? DeclaredEncoding(std::string_view(buffer, size)) : std::string();
    if (!whole || declared == "windows-1252" || declared == "cp1252" || declared == "x-cp1252") {
        pugi::get_memory_deallocation_function()(buffer);
        return false;
    }
    m_Data = buffer;
    m_Size = size;
    return true;
}

// Takes the children of the document element that have one of the names
// out of the tree.
void RemoveTopLevelElements(pugi::xml_document& doc, std::initializer_list<std::string_view> names)
{
    pugi::xml_node root = doc.document_element();
    for (pugi::xml_node c = root.first_child(); c;) {
        const pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_element && std::find(names.begin(), names.end(), c.name()) != names.end())
            root.remove_child(c);
        c = next;
    }
}

}  // namespace

bool LoadXmlFile(pugi::xml_document& doc, const std::filesystem::path& path, std::string* error)
{
    return LoadXmlFile(doc, path, std::filesystem::file_type::none, error);
}

bool LoadXmlFile(pugi::xml_document& doc, const std::filesystem::path& path, std::filesystem::file_type found,
                 std::string* error)
{
    doc.reset();
    // A file that loads is parsed in the buffer it was read into, its bytes
    // copied neither into a string nor into the parser's own buffer.
    if (ParserBuffer buffer; buffer.Read(path, found) && buffer.ParseInto(doc))
        return true;
    std::string bytes;
    pugi::xml_encoding encoding = pugi::encoding_auto;
    if (!ReadXmlBytes(path, bytes, encoding, error))
        return false;
    return LoadBuffer(doc, bytes, encoding, PathText(path), error);
}

bool LoadXmlFileWithout(pugi::xml_document& doc, const std::filesystem::path& path,
                        std::initializer_list<std::string_view> skipped, std::string* error)
{
    doc.reset();
    if (ParserBuffer buffer; buffer.Read(path)) {
        if (const std::optional<std::string> rest = WithoutTopLevelElements(buffer.begin(), buffer.end(), skipped))
            if (LoadBuffer(doc, *rest, pugi::encoding_auto, PathText(path), nullptr))
                return true;
        if (buffer.ParseInto(doc)) {
            RemoveTopLevelElements(doc, skipped);
            return true;
        }
    }
    std::string bytes;
    pugi::xml_encoding encoding = pugi::encoding_auto;
    if (!ReadXmlBytes(path, bytes, encoding, error))
        return false;
    // A file of plain form is parsed without those elements; any other, and
    // every broken one, is parsed whole, so that it fails as LoadXmlFile does.
    if (const std::optional<std::string> rest = WithoutTopLevelElements(bytes, skipped))
        if (LoadBuffer(doc, *rest, encoding, PathText(path), nullptr))
            return true;
    if (!LoadBuffer(doc, bytes, encoding, PathText(path), error))
        return false;
    RemoveTopLevelElements(doc, skipped);
    return true;
}

std::string XmlToText(const pugi::xml_document& doc, std::string_view indent)
{
    StringWriter writer;
    writer.out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string indentText(indent);
    // Our own declaration always states UTF-8; one kept from a loaded file
    // might name another encoding.
    for (pugi::xml_node child : doc.children()) {
        if (child.type() == pugi::node_declaration)
            continue;
        child.print(writer, indentText.c_str(), pugi::format_indent, pugi::encoding_utf8, 0);
    }
    return std::move(writer.out);
}

bool SaveXmlFileAtomically(const pugi::xml_document& doc, const std::filesystem::path& path, std::string_view indent,
                           std::string* error)
{
    const std::string text = XmlToText(doc, indent);
    AtomicFileWriter writer(path);
    if (writer.Write(text) && writer.Commit())
        return true;
    SetError(error, "cannot write " + PathText(path) + ": " +
                        (writer.ErrorNumber() != 0 ? std::string(std::strerror(writer.ErrorNumber()))
                                                   : std::string("unknown cause")));
    return false;
}

pugi::xml_node SelectNode(pugi::xml_node context, std::string_view path)
{
    return SelectNode(context, path, {});
}

pugi::xml_node SelectNode(pugi::xml_node context, std::string_view path, XPathVars vars)
{
    pugi::xml_node found;
    if (!context)
        return found;
    if (vars.size() == 0) {
        // A path of ASCII reads the same in UTF-8: no conversion.
        const bool ascii =
            std::all_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const std::optional<pugi::xml_node> direct =
            ascii ? SelectByChildPath(context, path) : SelectByChildPath(context, Cp1252ToUtf8(path));
        if (direct)
            return *direct;
    }
    RunQuery(path, vars, [&](const pugi::xpath_query& query) { found = AsElement(query.evaluate_node(context)); });
    return found;
}

std::vector<pugi::xml_node> SelectNodes(pugi::xml_node context, std::string_view path)
{
    return SelectNodes(context, path, {});
}

std::vector<pugi::xml_node> SelectNodes(pugi::xml_node context, std::string_view path, XPathVars vars)
{
    std::vector<pugi::xml_node> found;
    if (!context)
        return found;
    RunQuery(path, vars, [&](const pugi::xpath_query& query) {
        pugi::xpath_node_set set = query.evaluate_node_set(context);
        set.sort();
        for (const pugi::xpath_node& node : set) {
            pugi::xml_node element = AsElement(node);
            if (element && std::find(found.begin(), found.end(), element) == found.end())
                found.push_back(element);
        }
    });
    return found;
}

std::string XPathLiteral(std::string_view value)
{
    if (value.find('\'') == std::string_view::npos)
        return "'" + std::string(value) + "'";
    if (value.find('"') == std::string_view::npos)
        return "\"" + std::string(value) + "\"";
    // Both kinds of quote: XPath 1.0 has no escape, so join the pieces.
    std::string out = "concat(";
    std::size_t start = 0;
    for (;;) {
        const auto quote = value.find('\'', start);
        out += "'";
        out.append(value.substr(start, quote == std::string_view::npos ? value.npos : quote - start));
        out += "'";
        if (quote == std::string_view::npos)
            break;
        out += ", \"'\", ";
        start = quote + 1;
    }
    out += ")";
    return out;
}

std::string NamePredicate(std::string_view attribute, std::string_view value)
{
    return "[@" + std::string(attribute) + "=" + XPathLiteral(value) + "]";
}

std::optional<std::string> FindAttribute(pugi::xml_node node, std::string_view name)
{
    const pugi::xml_attribute attribute = node.attribute(Cp1252ToUtf8(name).c_str());
    if (!attribute)
        return std::nullopt;
    return Utf8ToCp1252(attribute.value());
}

std::string GetAttribute(pugi::xml_node node, std::string_view name, std::string_view fallback)
{
    auto value = FindAttribute(node, name);
    return value ? std::move(*value) : std::string(fallback);
}

bool SetAttribute(pugi::xml_node node, std::string_view name, std::string_view value)
{
    if (node.type() != pugi::node_element || !IsXmlName(name))
        return false;
    const std::string utf8Name = Cp1252ToUtf8(name);
    pugi::xml_attribute attribute = node.attribute(utf8Name.c_str());
    if (!attribute)
        attribute = node.append_attribute(utf8Name.c_str());
    return attribute && attribute.set_value(Cp1252ToUtf8(value).c_str());
}

std::string GetText(pugi::xml_node node)
{
    return Utf8ToCp1252(node.text().get());
}

bool SetText(pugi::xml_node node, std::string_view value)
{
    if (node.type() != pugi::node_element)
        return false;
    return node.text().set(Cp1252ToUtf8(value).c_str());
}

std::string GetChildText(pugi::xml_node node, std::string_view childName, std::string_view fallback)
{
    const pugi::xml_node child = node.child(Cp1252ToUtf8(childName).c_str());
    if (!child)
        return std::string(fallback);
    return GetText(child);
}

bool SetChildText(pugi::xml_node node, std::string_view childName, std::string_view value)
{
    if (node.type() != pugi::node_element)
        return false;
    pugi::xml_node child = node.child(Cp1252ToUtf8(childName).c_str());
    if (!child)
        child = AppendElement(node, childName);
    return child && SetText(child, value);
}

pugi::xml_node AppendElement(pugi::xml_node parent, std::string_view name)
{
    if (!parent || !IsXmlName(name))
        return {};
    if (parent.type() == pugi::node_document) {
        if (parent.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
            return {};  // one document element only
    } else if (parent.type() != pugi::node_element) {
        return {};
    }
    return parent.append_child(Cp1252ToUtf8(name).c_str());
}

std::string NodeName(pugi::xml_node node)
{
    return Utf8ToCp1252(node.name());
}

}  // namespace krv
