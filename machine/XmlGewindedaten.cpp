/*
 * Moves thread presets between an XML tree and m_GewindeListe. Load obtains the document and
 * starts Walk, which finds the sections; Section and MaterialGroup narrow down to the size
 * elements, and the read mode passed along decides between ReadSize and WriteSize. The parsed
 * document stays in memory between calls, so a write after a read changes the same tree and keeps
 * its other content.
 */
#include "machine/XmlGewindedaten.h"

#include <array>
#include <cstring>
#include <string_view>

#include "foundation/Helpers.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Xml.h"

namespace {

constexpr const char* kMakerSection = "Halvexovorgaben";
constexpr const char* kCustomerSection = "Kundenvorgaben";
constexpr const char* kAluminium = "Aluminium";
constexpr const char* kStahl = "Stahl";
constexpr const char* kSizeElement = "Gewindegroesse";

constexpr std::array<int, 7> kSizes = {3, 4, 5, 6, 8, 10, 12};

// The match is exact: "M8" passes, "m8", "M08" and "M7" do not.
bool IsSizeName(std::string_view text)
{
    for (int size : kSizes)
        if (text == krv::Format("M%d", size))
            return true;
    return false;
}

// "M<d>" for a diameter that is one of the sizes, else empty.
std::string SizeNameOfDiameter(double diameter)
{
    // Exact comparison works because small whole numbers have exact doubles. 8.0 gives "M8"; 8.5
    // gives an empty text, which matches no size element.
    for (int size : kSizes)
        if (diameter == static_cast<double>(size))
            return krv::Format("M%d", size);
    return std::string();
}

// The five attributes and the record fields they feed, in file order.
struct ValueAttribute {
    const char* name;
    double CGewindeVariable::*field;
};
// Reading and writing both loop over this table, so a new attribute needs just one more line here.
constexpr std::array<ValueAttribute, 5> kAttributes = {{
    {"Korrekturfaktor", &CGewindeVariable::m_dKorrekturfaktor},
    {"Durchmesser", &CGewindeVariable::m_dDurchmesser},
    {"Drehzahl", &CGewindeVariable::m_dDrehzahl},
    {"Steigung", &CGewindeVariable::m_dSteigung},
    {"Kernbohrung", &CGewindeVariable::m_dKernbohrung},
}};

// A double as attribute text: the shortest form that reads back the same.
std::string NumberText(double value)
{
    // 15 digits keep 0.1 as "0.1". The sum 0.1 + 0.2 would read back as 0.3, a different double,
    // so it is written with 17 digits.
    std::string text = krv::Format("%.15g", value);
    if (krv::Atof(text) != value)
        text = krv::Format("%.17g", value);
    return text;
}

}  // namespace

CXmlGewindedaten::CXmlGewindedaten() = default;

CXmlGewindedaten::~CXmlGewindedaten()
{
    m_GewindeListe.clear();
    Release();
}

void CXmlGewindedaten::Release()
{
    // The root is a mere handle into the document's memory, so it is reset before the document
    // goes.
    m_Root = pugi::xml_node();
    m_pDocument.reset();
    m_LoadedPath.clear();
}

std::filesystem::path CXmlGewindedaten::GetFilePath(const std::filesystem::path& configurationDirectory)
{
    return krv::JoinPath(configurationDirectory, std::string(kFileName) + "." + kFileExtension);
}

// In read mode the list is emptied first, so a failed load leaves it empty. Paths are compared as
// written, not resolved: another spelling of the same file just causes a new load.
bool CXmlGewindedaten::Load(const std::filesystem::path& path, bool readMode)
{
    if (readMode)
        m_GewindeListe.clear();
    // Reading another file than the one in memory must read that file: the
    // document held before would answer the wrong presets.
    if (m_pDocument && readMode && path != m_LoadedPath)
        Release();
    // In write mode this loads the file at path if nothing was read before, and the present list
    // is then applied to it.
    if (!m_pDocument) {
        auto document = std::make_unique<pugi::xml_document>();
        // A file without a root element counts as a failed load. Parsing goes into a local
        // document, so the members stay empty on failure.
        if (!krv::LoadXmlFile(*document, path) || !document->document_element())
            return false;
        m_pDocument = std::move(document);
        m_Root = m_pDocument->document_element();
        m_LoadedPath = path;
    }
    Walk(m_Root, readMode);
    // Saving under another path leaves m_LoadedPath alone; a later read of that path therefore
    // loads it from disk.
    if (!readMode && !krv::SaveXmlFileAtomically(*m_pDocument, path))
        return false;
    return true;
}

// Visits the node and all its descendants, also below a section, so sections nested in others are
// handled too. Names are compared with case.
bool CXmlGewindedaten::Walk(pugi::xml_node node, bool readMode)
{
    if (!node)
        return true;
    if (node.type() == pugi::node_element) {
        if (std::strcmp(node.name(), kMakerSection) == 0)
            Section(node, CGewindeVariable::kHerstellerVorgabe, readMode);
        else if (std::strcmp(node.name(), kCustomerSection) == 0)
            Section(node, CGewindeVariable::kKundenVorgabe, readMode);
    }
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        Walk(child, readMode);
    return true;
}

void CXmlGewindedaten::Section(pugi::xml_node section, int kind, bool readMode)
{
    // Two passes fix the list order: aluminium before steel, whatever their order in the file.
    for (pugi::xml_node group : section.children(kAluminium))
        MaterialGroup(group, kind, kAluminium, readMode);
    for (pugi::xml_node group : section.children(kStahl))
        MaterialGroup(group, kind, kStahl, readMode);
}

void CXmlGewindedaten::MaterialGroup(pugi::xml_node group, int kind, const std::string& material, bool readMode)
{
    for (pugi::xml_node element : group.children(kSizeElement)) {
        if (readMode)
            ReadSize(element, kind, material);
        else
            WriteSize(element, kind, material);
    }
}

void CXmlGewindedaten::ReadSize(pugi::xml_node element, int kind, const std::string& material)
{
    const std::string size = krv::GetText(element);
    if (!IsSizeName(size))
        return;
    CGewindeVariable record;
    record.m_nArt = kind;
    record.m_strMaterial = material;
    record.m_strGewindegroesse = size;
    // An attribute that is missing leaves the record's default value.
    for (const ValueAttribute& attribute : kAttributes)
        if (const auto text = krv::FindAttribute(element, attribute.name))
            record.*attribute.field = krv::Atof(*text);
    // Repeated sizes are all kept; on writing, the first match wins.
    m_GewindeListe.push_back(record);
}

// Finds the record by its diameter, not by its stored size text: element "M8" takes the first
// record of this kind and material with diameter 8. Without one the element stays as it is.
void CXmlGewindedaten::WriteSize(pugi::xml_node element, int kind, const std::string& material) const
{
    const std::string size = krv::GetText(element);
    if (!IsSizeName(size))
        return;
    for (const CGewindeVariable& record : m_GewindeListe) {
        if (record.m_strMaterial != material || record.m_nArt != kind ||
            SizeNameOfDiameter(record.m_dDurchmesser) != size)
            continue;
        // Attributes the element lacks are not added. A pitch of 1.2346 is written as 1.235.
        for (const ValueAttribute& attribute : kAttributes)
            if (element.attribute(attribute.name))
                krv::SetAttribute(element, attribute.name, NumberText(DoubleRound(record.*attribute.field, 3, 5)));
        return;
    }
}
