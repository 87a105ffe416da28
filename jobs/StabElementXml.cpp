/*
 * Turns a bar into its Profile XML document and back, and keeps that document as the bar's file.
 * Saving runs from CStab::SaveElement through Store to GetProfileData; loading runs from Load to
 * SetProfileData, which needs the sections in place before the presettings, because the k-th part
 * position of a group belongs to the k-th section. Bar texts are Windows-1252 and the document is
 * UTF-8, so SetText and TextOf convert between them. The number readers share one problem string
 * that keeps the first bad value. Element and attribute names must match on both sides.
 */
#include "jobs/StabElementXml.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Helpers.h"
#include "foundation/NumberText.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgKopfdatenSuche.h"
#include "jobs/Stab.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Xml.h"

namespace {

// Marks a swivel angle that was not given; it is written to the file like any other angle and
// recognised again by ReadMachining.
constexpr double kAngleUnset = 9999.9;

// Invariant decimal notation, shortest form that reads back to the same double.
std::string Number(double value)
{
    // The shortest form of a double takes at most 24 characters (sign, 17 digits, point,
    // exponent), so the conversion cannot run out of room and result.ec needs no check.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

void SetDouble(pugi::xml_node node, const char* name, double value)
{
    // append_attribute adds a second attribute when the name is there already, so each name is set
    // once per node. pugixml copies the text, so the temporary string may go.
    node.append_attribute(name).set_value(Number(value).c_str());
}

void SetInt(pugi::xml_node node, const char* name, int value)
{
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

void SetBool(pugi::xml_node node, const char* name, bool value)
{
    node.append_attribute(name).set_value(value ? "true" : "false");
}

void SetText(pugi::xml_node node, const char* name, const std::string& cp1252)
{
    node.append_attribute(name).set_value(krv::Cp1252ToUtf8(cp1252).c_str());
}

// Attribute readers: a missing attribute keeps the fallback. A present one
// must be one whole finite number within its range; the first that is not
// is kept in problem (naming the attribute and its text) and the read fails.

constexpr krv::ValueRange kAnyNumber{-1.0e9, 1.0e9};
// The longest bar any machine takes, in mm, with a wide margin.
constexpr double kMaxBarLength = 100000.0;

// The attributes of one element in their order, each found by its name as
// node.attribute(name) finds it (the first of that name), with lengths
// compared first: the bar element's twenty are asked for one by one.
class ElementAttributes {
public:
    // Keeps views of the names and handles into the document, not copies: the document must
    // outlive this object and its root attributes must not change meanwhile.
    explicit ElementAttributes(pugi::xml_node node)
    {
        // Counted first so that the vector allocates once.
        std::size_t count = 0;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            ++count;
        m_Attributes.reserve(count);
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            m_Attributes.emplace_back(std::string_view(a.name()), a);
    }
    pugi::xml_attribute operator[](std::string_view name) const
    {
        for (const auto& [own, attribute] : m_Attributes)
            if (own == name)
                return attribute;
        // An empty handle tests false, which the readers take as a missing attribute.
        return {};
    }

private:
    std::vector<std::pair<std::string_view, pugi::xml_attribute>> m_Attributes;
};

// The attribute's text in Windows-1252, as krv::GetAttribute gives it for
// the attribute of that (plain ASCII) name; empty for a missing one.
std::string TextOf(pugi::xml_attribute a)
{
    return a ? krv::Utf8ToCp1252(a.value()) : std::string();
}

// A missing and a bad attribute both give the fallback; only problem tells them apart, so the
// caller must look at it before using the values. The fallback itself is not checked against the
// range.
double GetDouble(std::string& problem, pugi::xml_attribute a, const char* name, double fallback,
                 krv::ValueRange range = kAnyNumber)
{
    if (!a)
        return fallback;
    const std::optional<double> v = krv::ReadFiniteNumber(a.value());
    if (!v || !range.Contains(*v)) {
        // A later bad value often follows from an earlier one, as with an offset whose range
        // depends on the length, so the first text stays.
        if (problem.empty())
            problem = krv::ValueRangeText(name, a.value(), range);
        return fallback;
    }
    return *v;
}

double GetDouble(std::string& problem, pugi::xml_node node, const char* name, double fallback,
                 krv::ValueRange range = kAnyNumber)
{
    return GetDouble(problem, node.attribute(name), name, fallback, range);
}

int GetInt(std::string& problem, pugi::xml_attribute a, const char* name, int fallback,
           krv::ValueRange range = kAnyNumber)
{
    if (!a)
        return fallback;
    const std::optional<int> v = krv::ReadWholeNumber(a.value());
    if (!v || !range.Contains(*v)) {
        if (problem.empty())
            problem = krv::ValueRangeText(name, a.value(), range);
        return fallback;
    }
    return *v;
}

int GetInt(std::string& problem, pugi::xml_node node, const char* name, int fallback,
           krv::ValueRange range = kAnyNumber)
{
    return GetInt(problem, node.attribute(name), name, fallback, range);
}

bool GetBool(pugi::xml_attribute a, bool fallback)
{
    // pugixml goes by the first character: 1, t, T, y and Y give true, any other text false. A
    // flag with odd text therefore never fails the read.
    return a ? a.as_bool(fallback) : fallback;
}

// The element is written even when the bar has no surface of that name, then with the values of a
// default CCamSurface.
void WriteSurface(pugi::xml_node parent, const char* name, const CCamSurfaces& surfaces)
{
    pugi::xml_node node = parent.append_child(name);
    CCamSurface surface;
    if (auto it = surfaces.find(name); it != surfaces.end())
        surface = it->second;
    SetText(node, "CoatingID", surface.CoatingID);
    SetText(node, "Coating", surface.Coating);
    SetText(node, "ColourID", surface.ColourID);
    SetText(node, "Colour", surface.Colour);
}

// An empty node is allowed: its attributes are all missing, so a file without the surface element
// gives four empty texts.
CCamSurface ReadSurface(pugi::xml_node node)
{
    CCamSurface surface;
    surface.CoatingID = TextOf(node.attribute("CoatingID"));
    surface.Coating = TextOf(node.attribute("Coating"));
    surface.ColourID = TextOf(node.attribute("ColourID"));
    surface.Colour = TextOf(node.attribute("Colour"));
    return surface;
}

// The counterpart of the Machining part of GetProfileData. The machine type is not in the file and
// comes from the bar being read.
CMachiningSetting ReadMachining(std::string& problem, pugi::xml_node node, int machineType)
{
    const int tool = GetInt(problem, node, "Tool", -1);
    const int workUnit = GetInt(problem, node, "Workunit", -1);
    CToolPlace place;
    // Tool -1 stands for no tool place: GetProfileData writes it for an invalid place, and here
    // the place then stays default constructed.
    if (tool != -1)
        place = CToolPlace(tool, workUnit, machineType, 0, 1);
    CSchwenkwinkel angles(kAngleUnset, kAngleUnset, kAngleUnset);
    if (pugi::xml_node angle = node.child("Angle")) {
        auto take = [&](const char* name, double& target) {
            const double v = GetDouble(problem, angle, name, kAngleUnset);
            // A value this close to the mark leaves the exact mark in place: 9999.900001 is
            // 0.000001 away and counts as unset, while 90 is taken over. A missing or bad angle
            // arrives as the fallback and stays unset too.
            if (std::abs(v - kAngleUnset) > 1e-5)
                target = v;
        };
        take("Angle_A", angles.A);
        take("Angle_B", angles.B);
        take("Angle_C", angles.C);
    }
    CMachiningSetting setting;
    setting.Set(TextOf(node.attribute("ID")), place, workUnit, GetInt(problem, node, "Direction", -1),
                GetInt(problem, node, "EvaluateLevel", 0), angles);
    return setting;
}

}  // namespace

// Expects an empty document: with a Profile element already in it, the new one would come second
// and child("Profile") would find the old one.
bool GetProfileData(pugi::xml_document& doc, const CStab& bar)
{
    pugi::xml_node decl = doc.prepend_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("Profile");
    SetDouble(root, "ProfileVersion", bar.m_dVersion);
    SetInt(root, "Is_Number", bar.m_nIstAnzahl);
    SetInt(root, "ReferenceValue", bar.m_nSollAnzahl);
    SetDouble(root, "Length", bar.m_dLaenge);
    SetDouble(root, "OffsetStart", bar.m_dOffsetAnfang);
    SetDouble(root, "OffsetEnd", bar.m_dOffsetEnde);
    SetText(root, "ProfileType", bar.GetProfilTyp());
    SetInt(root, "DxfRotation", bar.GetDxfRotation());
    SetBool(root, "DxfMirrow", bar.GetDxfMirrow());
    SetText(root, "Information", bar.m_strInfo);
    SetBool(root, "ClampInEmptySpace", bar.m_bSpannenImLeerbereich != 0);
    SetBool(root, "Use_Presettings", bar.m_bVorgabenBenutzen != 0);
    SetBool(root, "RemainingAtStart", bar.m_bReststueckAmAnfang != 0);
    SetBool(root, "BarSequenze_Optimized", bar.m_bSequenzOptimiert != 0);
    SetInt(root, "BarSequenze_Optimized_IndexStart", bar.m_nSequenzIndexStart);
    SetInt(root, "BarSequenze_Optimized_IndexEnd", bar.m_nSequenzIndexEnde);

    pugi::xml_node surfaces = root.append_child("Surfaces");
    WriteSurface(surfaces, CCamSurfaces::kInside, bar.m_Surfaces);
    WriteSurface(surfaces, CCamSurfaces::kOutside, bar.m_Surfaces);

    // The order of the Segment elements is the order of the sections, and the Bg positions below
    // refer to it by count alone.
    for (const CTeilabschnitt& section : bar.m_Teilabschnitte)
        SetText(root.append_child("Segment"), "Bar", section.m_strBgName);

    pugi::xml_node presettings = root.append_child("Presettings");
    for (const CProfilePresetting& group : bar.m_Vorgaben) {
        // SetProfileData refuses such a group, so it is never written: with two sections a group
        // of three positions ends the work here, before its Group element is made. What was
        // appended earlier stays in the document.
        if (group.m_BgPositionen.GetSize() > bar.GetTeilabschnittAnzahl())
            return false;
        pugi::xml_node g = presettings.append_child("Group");
        SetDouble(g.append_child("Bar"), "Position", group.Position);
        // Just x is stored; reading sets y and z to 0.
        for (int k = 0; k < group.m_BgPositionen.GetSize(); ++k)
            SetDouble(g.append_child("Bg"), "Position", group.m_BgPositionen[k].x);
        pugi::xml_node clamps = g.append_child("ClampPositionList");
        for (const CClampPresetting& clamp : group.m_Clamps)
            SetDouble(clamps.append_child("Clamp"), "Position", clamp.Position);
        pugi::xml_node machinings = g.append_child("MachiningList");
        for (const CMachiningSetting& setting : group.m_Machinings) {
            pugi::xml_node m = machinings.append_child("Machining");
            SetText(m, "ID", setting.GetID());
            const CToolPlace place = setting.GetToolPlace();
            SetInt(m, "Tool", place.IsValid() ? place.GetStockPlaceNr() : -1);
            SetInt(m, "Workunit", setting.GetIndexWorkUnit());
            SetInt(m, "Direction", setting.GetWork_Direction());
            SetInt(m, "EvaluateLevel", setting.GetEvaluateLevel());
            const CSchwenkwinkel angles = setting.GetRotateAngle();
            pugi::xml_node a = m.append_child("Angle");
            SetDouble(a, "Angle_A", angles.A);
            SetDouble(a, "Angle_B", angles.B);
            SetDouble(a, "Angle_C", angles.C);
        }
    }
    return true;
}

// For callers that need no reason for a failure.
bool SetProfileData(const pugi::xml_document& doc, CStab& bar)
{
    std::string problem;
    return SetProfileData(doc, bar, problem);
}

// Works in two stages. The main numbers are read into locals and checked first, so a failure up to
// there leaves the bar untouched; after that the bar is filled while reading goes on, so a later
// false leaves it partly filled and it must not be used. The bar should come without sections and
// presetting groups, as both are appended, and with its machine type set.
bool SetProfileData(const pugi::xml_document& doc, CStab& bar, std::string& problem)
{
    const pugi::xml_node root = doc.child("Profile");
    if (!root)
        return false;
    const ElementAttributes attributes(root);
    // Here false comes without a text in problem: the document is no bar, rather than a bar with a
    // bad value.
    if (!attributes["ProfileType"] || !attributes["Information"])
        return false;
    const auto getDouble = [&](const char* name, double fallback, krv::ValueRange range = kAnyNumber) {
        return GetDouble(problem, attributes[name], name, fallback, range);
    };
    const auto getInt = [&](const char* name, int fallback, krv::ValueRange range = kAnyNumber) {
        return GetInt(problem, attributes[name], name, fallback, range);
    };
    problem.clear();
    const double version = getDouble("ProfileVersion", 4.0, {0.0, 1000.0});
    const double length = getDouble("Length", 0.0, {0.001, kMaxBarLength});
    // The offsets are cut off the bar's ends: neither is negative, and
    // together they leave some of the bar.
    const double offsetStart = getDouble("OffsetStart", 0.0, {0.0, length});
    // The upper bound is what the start offset leaves: with length 6000 and start offset 100 the
    // end offset may be at most 5900.
    const double offsetEnd = getDouble("OffsetEnd", 0.0, {0.0, length - offsetStart});
    const int isNumber = getInt("Is_Number", 0, {0.0, 2147483647.0});
    const int referenceValue = getInt("ReferenceValue", 0, {0.0, 2147483647.0});
    const int dxfRotation = getInt("DxfRotation", -1);
    // getDouble takes a missing attribute as no problem and does not check the fallback 0.0
    // against the range, so a missing length needs its own test.
    if (!attributes["Length"] && problem.empty())
        problem = "Length is missing";
    if (!problem.empty())
        return false;
    bar.m_dVersion = version;
    bar.m_nIstAnzahl = isNumber;
    bar.m_nSollAnzahl = referenceValue;
    bar.m_dLaenge = length;
    bar.m_dOffsetAnfang = offsetStart;
    bar.m_dOffsetEnde = offsetEnd;
    // Without DxfRotation this passes -1, as CStab::StabDrehen does to let the profile data decide
    // the orientation.
    bar.SetProfilTyp(TextOf(attributes["ProfileType"]), dxfRotation, GetBool(attributes["DxfMirrow"], false));
    bar.m_strInfo = TextOf(attributes["Information"]);
    bar.m_bSpannenImLeerbereich = GetBool(attributes["ClampInEmptySpace"], false) ? 1 : 0;
    bar.m_bVorgabenBenutzen = GetBool(attributes["Use_Presettings"], false) ? 1 : 0;
    bar.m_bReststueckAmAnfang = GetBool(attributes["RemainingAtStart"], false) ? 1 : 0;
    bar.m_bSequenzOptimiert = GetBool(attributes["BarSequenze_Optimized"], false) ? 1 : 0;
    bar.m_nSequenzIndexStart = getInt("BarSequenze_Optimized_IndexStart", -1);
    bar.m_nSequenzIndexEnde = getInt("BarSequenze_Optimized_IndexEnd", -1);

    const pugi::xml_node surfaces = root.child("Surfaces");
    bar.m_Surfaces[CCamSurfaces::kInside] = ReadSurface(surfaces.child(CCamSurfaces::kInside));
    bar.m_Surfaces[CCamSurfaces::kOutside] = ReadSurface(surfaces.child(CCamSurfaces::kOutside));

    for (pugi::xml_node segment : root.children("Segment")) {
        CTeilabschnitt section;
        const std::string bgName = TextOf(segment.attribute("Bar"));
        // A part whose header is not found still gives a section, with its name and status alone;
        // CStabPtrArray::StabEinlesen removes such sections afterwards.
        if (const CBgKopfdaten* header = krv::BgKopfdatenSuchen(bgName))
            section.WerteAusBgKopfdaten(*header);
        // Set after the header was taken over, so that the status and the name from the file stand
        // whatever the header brought.
        section.m_nStatus = 0;
        section.m_strBgName = bgName;
        bar.m_Teilabschnitte.push_back(std::move(section));
    }
    // Comes after length, offsets and all sections are set; StabEinlesen calls it again for each
    // section it removes.
    bar.RestlaengeBestimmen();

    // j counts the groups and k the parts within one: the third Bg of the second group (j = 1, k =
    // 2) goes to position 1 of section 2, both counted from 0.
    int j = 0;
    for (pugi::xml_node g : root.child("Presettings").children("Group")) {
        bar.m_bVorgabenGueltig = 1;
        CProfilePresetting group;
        int k = 0;
        for (pugi::xml_node bg : g.children("Bg")) {
            if (k >= bar.GetTeilabschnittAnzahl())
                return false;
            const double position = GetDouble(problem, bg, "Position", 0.0);
            CAbschnittPositionen& positions = bar.m_Teilabschnitte[static_cast<std::size_t>(k)].m_Positionen;
            // A section without a slot for this group is passed over; the group's own list below
            // still gets the position.
            if (j < positions.GetSize())
                positions[j] = CVektor(position, 0.0, 0.0);
            // The group keeps its part positions too, so that a bar read and
            // saved again writes them back.
            group.m_BgPositionen.Add(CVektor(position, 0.0, 0.0));
            ++k;
        }
        group.Position = GetDouble(problem, g.child("Bar"), "Position", 0.0);
        for (pugi::xml_node clamp : g.child("ClampPositionList").children("Clamp")) {
            CClampPresetting c;
            c.Position = GetDouble(problem, clamp, "Position", 0.0);
            group.m_Clamps.push_back(c);
        }
        for (pugi::xml_node m : g.child("MachiningList").children("Machining"))
            group.m_Machinings.push_back(ReadMachining(problem, m, bar.GetMachineTyp()));
        bar.m_Vorgaben.push_back(std::move(group));
        ++j;
    }
    // A bad number in the presettings does not stop the loops; its fallback is stored and the read
    // fails here.
    return problem.empty();
}

// True speaks of the file alone: GetProfileData may have stopped at a group with too many
// positions, and the document is saved as far as it got.
bool CConvertProfileElement::Store(const std::filesystem::path& path, const CStab& bar, std::string* error)
{
    pugi::xml_document doc;
    GetProfileData(doc, bar);  // a group with too many parts is left out, the rest is written
    return krv::SaveXmlFileAtomically(doc, path, "  ", error);
}

bool CConvertProfileElement::Load(const std::filesystem::path& path, CStab& bar, std::filesystem::file_type found)
{
    pugi::xml_document doc;
    std::string problem;
    // SetProfileData runs only on a document that was loaded. When problem stays empty, the
    // message names just the path.
    if (!krv::LoadXmlFile(doc, path, found) || !SetProfileData(doc, bar, problem)) {
        std::string text = krv::Format("Can't load File %s", path.string().c_str());
        if (!problem.empty())
            text += ": " + problem;
        PostAfxMessageBox(text, 48);
        return false;
    }
    return true;
}

namespace {

// A failed save of the bar file: the file (or directory) as message, why as
// first text.
krv::Outcome NichtGespeichert(krv::ErrorNumber nummer, int art, const std::filesystem::path& datei, std::string warum)
{
    krv::Outcome failed = krv::Outcome::Fail(nummer, art, std::move(warum));
    failed.error().m_strMeldung = datei.string();
    return failed;
}

}  // namespace

// Saves the bar as XML and then removes its older text file. Each step returns on failure, so the
// text file is still there whenever the save is reported as failed.
krv::Outcome CStab::SaveElement()
{
    if (g_pGlobalMachineManager == nullptr)
        return krv::Outcome::Fail(krv::kErrBarSaveNoMachine, GetStabName());
    const std::filesystem::path dir = krv::FromWindowsPath(g_pGlobalMachineManager->GetDirectoryStaebe());
    if (dir.empty())
        return NichtGespeichert(krv::kErrFileAccess, 1, dir, "no bar directory is set up");
    if (!krv::EnsureDirectory(dir))
        return NichtGespeichert(krv::kErrFileAccess, 1, dir, "the bar directory cannot be made");
    const std::string xmlName = GetDateiName(false, true);
    const std::string textName = GetDateiName(false, false);
    // An empty name would make the target the directory itself, so this comes before Store.
    if (xmlName.empty())
        return krv::Outcome::Fail(krv::kErrBarOrPartValue, krv::Format("bar kind %d names no bar file", m_nArt));
    // The text file goes only once its successor is on disk and reads back.
    std::string warum;
    if (!CConvertProfileElement::Store(dir / xmlName, *this, &warum))
        return NichtGespeichert(krv::kErrFileAccess, 1, dir / xmlName, warum);
    pugi::xml_document check;
    if (!krv::LoadXmlFile(check, dir / xmlName) || !check.child("Profile"))
        return NichtGespeichert(krv::kErrCamXmlNotRead, 115, dir / xmlName, "the written file does not read back");
    // The error code keeps a failed removal from throwing; the save still counts as done, since
    // the XML file has been read back.
    std::error_code ec;
    if (auto text = krv::FindNoCase(dir, textName))
        std::filesystem::remove(*text, ec);
    return {};
}
