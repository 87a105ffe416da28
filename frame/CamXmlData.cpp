#include "frame/CamXmlData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Xml.h"
#include "platform/XmlChildPath.h"

namespace {

// Every save of a store in the module, so that two threads never write one file at once.
std::mutex& SaveMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A double as text that reads back to the same value, in the C locale.
std::string DoubleText(double value)
{
    std::string text = krv::Format("%.15g", value);
    if (krv::Atof(text) != value)
        text = krv::Format("%.17g", value);
    return text;
}

// The Value attribute of an element in Windows-1252, as krv::GetAttribute
// gives it: a view of the document's own text when that is ASCII (the same
// in both encodings), else converted into buffer. Empty without one.
std::string_view ValueText(pugi::xml_node element, std::string& buffer)
{
    const std::string_view value = element.attribute("Value").value();
    if (std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return value;
    buffer = krv::Utf8ToCp1252(value);
    return buffer;
}

// A Value that is one finite number and nothing else (blanks around it
// allowed). "nan", "inf", an overflow ("1e400") or trailing text are no number.
bool ReadNumber(std::string_view value, double& number)
{
    std::string_view text = krv::TrimmedView(value);
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    double parsed = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(parsed))
        return false;
    number = parsed;
    return true;
}

// A Value that is a whole number in the range of long ("4" or "4.0").
bool ReadWholeNumber(std::string_view value, long& number)
{
    double parsed = 0.0;
    if (!ReadNumber(value, parsed) || parsed != std::trunc(parsed) || parsed < -9.2e18 || parsed > 9.2e18)
        return false;
    number = static_cast<long>(parsed);
    return true;
}

}  // namespace

// For each element a section's path selects (in document order), its Data
// elements by Name (UTF-8), the first of a name. The names are views of the
// document's own "Name" values: the index is renewed whenever the document
// may change (RenewIndex) and dropped with it, so the views never outlive
// the texts they show.
struct CCamXmlData::ElementIndex {
    // A node's Data elements by name: in document order while few (the
    // first of a name is the first found), else sorted by name with the
    // first of each name only, found by halving.
    struct ByName {
        std::vector<std::pair<std::string_view, pugi::xml_node>> elements;
        bool sorted = false;
    };
    static constexpr size_t kScannedUpTo = 32;
    std::string dataPath;  // the data node the sections were looked up under
    // The children of the elements that the data path selects, found once
    // for all sections; empty until the first section is looked up, and
    // holding nullopt when the data path is not a child path.
    std::optional<std::optional<krv::ChildrenByName>> dataChildren;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Sections = std::unordered_map<std::string, std::optional<std::vector<ByName>>, TextHash, std::equal_to<>>;
    Sections sections;
    // The section looked up last: a reader asks for the values of one
    // section one after another. Entries of the map stay where they are.
    Sections::value_type* last = nullptr;

    void Clear()
    {
        last = nullptr;
        sections.clear();
        dataChildren.reset();
    }
};

CCamXmlData::ReadIndex::ReadIndex(const CCamXmlData& xml) : m_xml(xml)
{
    if (m_xml.m_nIndexHolders++ == 0)
        m_xml.m_pIndex = std::make_unique<ElementIndex>();
}

CCamXmlData::ReadIndex::~ReadIndex()
{
    if (--m_xml.m_nIndexHolders == 0)
        m_xml.m_pIndex.reset();
}

void CCamXmlData::RenewIndex() const
{
    if (m_pIndex)
        m_pIndex->Clear();
}

CCamXmlData::CCamXmlData() = default;

CCamXmlData::~CCamXmlData() = default;

void CCamXmlData::Release()
{
    RenewIndex();
    m_pDocument.reset();
    m_bOpen = false;
    m_nUnreadableValues = 0;
    m_strFirstUnreadable.clear();
}

bool CCamXmlData::SetActualFileNameWithHighestIndex(const std::filesystem::path& directory, const std::string& name)
{
    // The folder is listed by its path; the process's working directory is
    // never changed (other threads rely on it).
    int best = -1;
    for (const std::filesystem::path& file : krv::ListFolder(directory, name + "*.xml", krv::ListKind::Files)) {
        const std::string fileName = file.filename().string();
        const size_t underscore = fileName.rfind('_');
        // Only a number after the last underscore makes a numbered file.
        if (underscore == std::string::npos || underscore + 1 >= fileName.size() || fileName[underscore + 1] < '0' ||
            fileName[underscore + 1] > '9')
            continue;
        const int number = krv::Atoi(std::string_view(fileName).substr(underscore + 1));
        if (number <= kFormatVersion && number > best)
            best = number;
    }
    if (best >= 0)
        m_FilePath = krv::JoinPath(directory, krv::Format("%s_%d.xml", name.c_str(), best));
    else
        m_FilePath = krv::JoinPath(directory, name + ".xml");
    return true;
}

bool CCamXmlData::Open(const std::filesystem::path& directory, const std::string& name)
{
    Release();
    if (!SetActualFileNameWithHighestIndex(directory, name))
        return false;
    auto document = std::make_unique<pugi::xml_document>();
    if (!krv::LoadXmlFile(*document, m_FilePath) || !document->document_element())
        return false;
    m_pDocument = std::move(document);
    m_bOpen = true;
    m_strRootName = GetRootNodeVerionNr() > 1.0 ? krv::NodeName(m_pDocument->document_element()) : std::string();
    return true;
}

bool CCamXmlData::Create(const std::filesystem::path& directory, const std::string& name,
                         const std::string& documentName)
{
    Release();
    m_pDocument = std::make_unique<pugi::xml_document>();
    m_bOpen = true;
    m_FilePath = krv::JoinPath(directory, krv::Format("%s_%d.xml", name.c_str(), kFormatVersion));
    pugi::xml_node root = krv::AppendElement(*m_pDocument, "Root");
    krv::SetAttribute(root, "Name", documentName);
    krv::SetAttribute(root, "Version", krv::Format("%d", kFormatVersion));
    m_strRootName = "Root";
    m_strDataPath.clear();
    return true;
}

bool CCamXmlData::Save()
{
    if (!m_bOpen || !m_pDocument)
        return false;
    std::lock_guard<std::mutex> lock(SaveMutex());
    return krv::SaveXmlFileAtomically(*m_pDocument, m_FilePath, "\t");
}

bool CCamXmlData::CreateDataRootNode(const std::string& nodeName, const std::string& nameAttribute, int version)
{
    RenewIndex();
    if (!m_bOpen || !m_pDocument || !m_pDocument->document_element())
        return false;
    pugi::xml_node node = krv::AppendElement(m_pDocument->document_element(), nodeName);
    if (!krv::SetAttribute(node, "Name", nameAttribute) ||
        !krv::SetAttribute(node, "Version", krv::Format("%.1f", static_cast<double>(version))))
        return false;
    m_strDataPath = m_strRootName.empty() ? nodeName : m_strRootName + "/" + nodeName;
    return true;
}

double CCamXmlData::GetRootNodeVerionNr() const
{
    if (!m_pDocument || !m_pDocument->document_element())
        return -1.0;
    return krv::Atof(krv::GetAttribute(m_pDocument->document_element(), "Version"));
}

double CCamXmlData::SetDataRootNodeGetVersionNr(const std::string& nodeName)
{
    m_strDataPath = m_strRootName.empty() ? nodeName : m_strRootName + "/" + nodeName;
    if (!m_pDocument)
        return -1.0;
    pugi::xml_node node = krv::SelectNode(*m_pDocument, "/" + m_strDataPath);
    if (!node)
        return -1.0;
    return krv::Atof(krv::GetAttribute(node, "Version"));
}

bool CCamXmlData::SetDataRootNodeSetVersionNr(const std::string& nodeName, int version)
{
    m_strDataPath = m_strRootName.empty() ? nodeName : m_strRootName + "/" + nodeName;
    if (!m_pDocument)
        return false;
    pugi::xml_node node = krv::SelectNode(*m_pDocument, "/" + m_strDataPath);
    return node && krv::SetAttribute(node, "Version", krv::Format("%.1f", static_cast<double>(version)));
}

std::string CCamXmlData::GetXPath(std::string_view section) const
{
    std::string path;
    path.reserve(m_strDataPath.size() + section.size() + 2);
    path += '/';
    path += m_strDataPath;
    path += '/';
    path += section;
    return path;
}

pugi::xml_node CCamXmlData::FindSection(const std::string& section) const
{
    if (!m_bOpen || !m_pDocument || m_strDataPath.empty())
        return pugi::xml_node();
    return krv::SelectNode(*m_pDocument, GetXPath(section));
}

std::optional<pugi::xml_node> CCamXmlData::IndexedElement(std::string_view section, std::string_view key) const
{
    // A NUL would end the text the query sees: such a key is left to it.
    if (key.find('\0') != std::string::npos)
        return std::nullopt;
    if (m_pIndex->dataPath != m_strDataPath) {
        m_pIndex->Clear();
        m_pIndex->dataPath = m_strDataPath;
    }
    ElementIndex::Sections::value_type* entry = m_pIndex->last;
    bool added = false;
    if (entry == nullptr || entry->first != section) {
        auto found = m_pIndex->sections.find(section);
        added = found == m_pIndex->sections.end();
        if (added)
            found = m_pIndex->sections.try_emplace(std::string(section)).first;
        entry = &*found;
        m_pIndex->last = entry;
    }
    std::optional<std::vector<ElementIndex::ByName>>& elements = entry->second;
    if (added) {
        // The section's path below each data node is the path of the whole
        // from the document when both parts are child paths; else the whole
        // is followed from the document.
        std::optional<std::optional<krv::ChildrenByName>>& dataChildren = m_pIndex->dataChildren;
        if (!dataChildren) {
            const std::optional<std::vector<pugi::xml_node>> dataNodes =
                krv::SelectAllByChildPath(*m_pDocument, krv::Cp1252ToUtf8("/" + m_strDataPath));
            dataChildren.emplace();
            if (dataNodes)
                dataChildren->emplace(*dataNodes);
        }
        std::optional<std::vector<pugi::xml_node>> nodes;
        if (*dataChildren)
            nodes = (**dataChildren).SelectAll(krv::Cp1252ToUtf8(section));
        if (!nodes)
            nodes = krv::SelectAllByChildPath(*m_pDocument, krv::Cp1252ToUtf8(GetXPath(section)));
        if (nodes) {
            elements.emplace();
            for (pugi::xml_node node : *nodes) {
                ElementIndex::ByName& byName = elements->emplace_back();
                for (pugi::xml_node child = node.child("Data"); child; child = child.next_sibling("Data")) {
                    if (child.type() != pugi::node_element)
                        continue;
                    for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute())
                        if (std::strcmp(a.name(), "Name") == 0)
                            byName.elements.emplace_back(std::string_view(a.value()), child);
                }
                if (byName.elements.size() > ElementIndex::kScannedUpTo) {
                    // Stable, so that of the elements of one name the first stays.
                    auto& all = byName.elements;
                    std::stable_sort(all.begin(), all.end(),
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
                    all.erase(std::unique(all.begin(), all.end(),
                                          [](const auto& a, const auto& b) { return a.first == b.first; }),
                              all.end());
                    byName.sorted = true;
                }
            }
        }
    }
    if (!elements)
        return std::nullopt;
    const bool ascii = std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string converted = ascii ? std::string() : krv::Cp1252ToUtf8(key);
    const std::string_view name = ascii ? std::string_view(key) : std::string_view(converted);
    for (const ElementIndex::ByName& byName : *elements) {
        const auto& all = byName.elements;
        const auto found =
            byName.sorted
                ? std::lower_bound(all.begin(), all.end(), name,
                                   [](const auto& entry, std::string_view n) { return entry.first < n; })
                : std::find_if(all.begin(), all.end(), [&](const auto& entry) { return entry.first == name; });
        if (found != all.end() && found->first == name)
            return found->second;
    }
    return pugi::xml_node();
}

pugi::xml_node CCamXmlData::FindElement(std::string_view section, std::string_view key) const
{
    if (!m_bOpen || !m_pDocument || m_strDataPath.empty())
        return pugi::xml_node();
    if (m_pIndex) {
        if (const std::optional<pugi::xml_node> element = IndexedElement(section, key))
            return *element;
    }
    return krv::SelectNode(*m_pDocument, GetXPath(section) + "/Data" + krv::NamePredicate("Name", key));
}

double CCamXmlData::GetVersionNr(const std::string& section) const
{
    pugi::xml_node node = FindSection(section);
    return node ? krv::Atof(krv::GetAttribute(node, "Version")) : 0.0;
}

bool CCamXmlData::SetVersionNr(const std::string& section, double version)
{
    pugi::xml_node node = FindSection(section);
    return node && krv::SetAttribute(node, "Version", krv::Format("%.1f", version));
}

pugi::xml_node CCamXmlData::CreateNode(const std::string& section)
{
    RenewIndex();
    pugi::xml_node dataNode = krv::SelectNode(*m_pDocument, "/" + m_strDataPath);
    if (!dataNode)
        return pugi::xml_node();
    pugi::xml_node node = krv::AppendElement(dataNode, section);
    krv::SetAttribute(node, "Name", section);
    return node;
}

pugi::xml_node CCamXmlData::AppendNodeElement(const std::string& elementName, const std::string& nameAttribute,
                                              const std::string& parentPath)
{
    RenewIndex();
    pugi::xml_node parent = FindSection(parentPath);
    if (!parent)
        return pugi::xml_node();
    pugi::xml_node node = krv::AppendElement(parent, elementName);
    krv::SetAttribute(node, "Name", nameAttribute);
    return node;
}

bool CCamXmlData::AppendNode(const std::string& elementName, const std::string& nameAttribute,
                             const std::string& parentPath)
{
    return static_cast<bool>(AppendNodeElement(elementName, nameAttribute, parentPath));
}

pugi::xml_node CCamXmlData::CreateElement(const std::string& section, const std::string& key)
{
    RenewIndex();
    pugi::xml_node sectionNode = FindSection(section);
    if (!sectionNode) {
        const size_t slash = section.rfind('/');
        if (slash == std::string::npos) {
            sectionNode = CreateNode(section);
        } else {
            const std::string parent = section.substr(0, slash);
            const std::string step = section.substr(slash + 1);
            std::string elementName = step;
            std::string nameAttribute = step;
            const size_t bracket = step.find('[');
            if (bracket != std::string::npos) {
                const size_t quote = step.find('\'');
                if (quote == std::string::npos)
                    return pugi::xml_node();
                elementName = step.substr(0, bracket);
                nameAttribute = krv::Format("%d", krv::Atoi(std::string_view(step).substr(quote + 1)));
            }
            // The new section is used directly: looking it up again by the
            // caller's path would miss it when the index was written
            // differently (e.g. '03' for Name="3") and the value would be lost.
            sectionNode = AppendNodeElement(elementName, nameAttribute, parent);
        }
    }
    if (!sectionNode)
        return pugi::xml_node();
    pugi::xml_node element = krv::AppendElement(sectionNode, "Data");
    if (!krv::SetAttribute(element, "Name", key))
        return pugi::xml_node();
    return element;
}

bool CCamXmlData::GetElement(pugi::xml_node& element, const std::string& section, const std::string& key, bool create)
{
    element = pugi::xml_node();
    if (!m_bOpen || !m_pDocument)
        return false;
    element = FindElement(section, key);
    if (!element && create && !m_strDataPath.empty())
        element = CreateElement(section, key);
    return static_cast<bool>(element);
}

bool CCamXmlData::GetData(std::string_view section, std::string_view key, bool& value) const
{
    pugi::xml_node element = FindElement(section, key);
    if (!element)
        return false;
    std::string buffer;
    const std::string_view text = krv::TrimmedView(ValueText(element, buffer));
    if (krv::EqualsNoCase(text, "true")) {
        value = true;
        return true;
    }
    if (krv::EqualsNoCase(text, "false")) {
        value = false;
        return true;
    }
    // Numbers convert as a variant does: non-zero is true.
    double number = 0.0;
    if (!ReadNumber(text, number)) {
        Unreadable(key, text);
        return false;
    }
    value = number != 0.0;
    return true;
}

bool CCamXmlData::GetData(std::string_view section, std::string_view key, long& value) const
{
    pugi::xml_node element = FindElement(section, key);
    if (!element)
        return false;
    std::string buffer;
    const std::string_view text = ValueText(element, buffer);
    // A boolean word reads as 0, as the variant conversion of older files gave.
    if (krv::EqualsNoCase(krv::TrimmedView(text), "true") || krv::EqualsNoCase(krv::TrimmedView(text), "false")) {
        value = 0;
        return true;
    }
    long number = 0;
    if (ReadWholeNumber(text, number) && InRange(static_cast<double>(number))) {
        value = number;
        return true;
    }
    Unreadable(key, text);
    return false;
}

bool CCamXmlData::GetData(std::string_view section, std::string_view key, int& value) const
{
    long number = 0;
    if (!GetData(section, key, number))
        return false;
    value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
    return true;
}

bool CCamXmlData::GetData(std::string_view section, std::string_view key, double& value) const
{
    pugi::xml_node element = FindElement(section, key);
    if (!element)
        return false;
    std::string buffer;
    const std::string_view text = ValueText(element, buffer);
    double number = 0.0;
    if (ReadNumber(text, number) && InRange(number)) {
        value = number;
        return true;
    }
    Unreadable(key, text);
    return false;
}

template <class T>
bool CCamXmlData::GetDataWithin(std::string_view section, std::string_view key, T& value,
                                const krv::ValueRange& range) const
{
    T number = value;
    if (!GetData(section, key, number))
        return false;
    if (!range.Contains(number)) {
        Unreadable(key, krv::GetAttribute(FindElement(section, key), "Value"));
        return false;
    }
    value = number;
    return true;
}

bool CCamXmlData::GetData(std::string_view section, std::string_view key, double& value,
                          const krv::ValueRange& range) const
{
    return GetDataWithin(section, key, value, range);
}

bool CCamXmlData::GetData(std::string_view section, std::string_view key, int& value,
                          const krv::ValueRange& range) const
{
    return GetDataWithin(section, key, value, range);
}

void CCamXmlData::Unreadable(std::string_view key, std::string_view text) const
{
    if (m_nUnreadableValues++ == 0) {
        m_strFirstUnreadable.assign(key);
        m_strFirstUnreadable += " = ";
        m_strFirstUnreadable += text;
    }
}

bool CCamXmlData::GetData(std::string_view section, std::string_view key, std::string& value) const
{
    pugi::xml_node element = FindElement(section, key);
    if (!element)
        return false;
    value = krv::GetAttribute(element, "Value");
    return true;
}

bool CCamXmlData::SetValueText(const std::string& section, const std::string& key, const std::string& text)
{
    pugi::xml_node element;
    if (!GetElement(element, section, key, true))
        return false;
    return krv::SetAttribute(element, "Value", text);
}

bool CCamXmlData::SetData(const std::string& section, const std::string& key, bool value)
{
    return SetValueText(section, key, value ? "true" : "false");
}

bool CCamXmlData::SetData(const std::string& section, const std::string& key, long value)
{
    return SetValueText(section, key, krv::Format("%ld", value));
}

bool CCamXmlData::SetData(const std::string& section, const std::string& key, int value)
{
    return SetData(section, key, static_cast<long>(value));
}

bool CCamXmlData::SetData(const std::string& section, const std::string& key, double value)
{
    return SetValueText(section, key, DoubleText(value));
}

bool CCamXmlData::SetData(const std::string& section, const std::string& key, const std::string& value)
{
    return SetValueText(section, key, value);
}

bool CCamXmlData::SetData(const std::string& section, const std::string& key, const char* value)
{
    return SetValueText(section, key, value != nullptr ? std::string(value) : std::string());
}
