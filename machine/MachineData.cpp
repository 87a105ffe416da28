/*
 * Holds one machine's settings and moves them between memory and an XML document. A table of
 * fields pairs each scalar member with its XML key, and reading, writing and comparing all loop
 * over that table, so a scalar is listed in one place. Lists do not fit the table and are handled
 * one after the other, as a "Size" value plus elements named by index. Writing a file builds the
 * empty structure first and then fills in the values; reading works on a copy that replaces the
 * record only once every list size has been accepted.
 */
#include "machine/MachineData.h"

#include <cstring>
#include <string>

#include <pugixml.hpp>

#include "frame/CamXmlData.h"
#include "machine/MachineDataFields.h"
#include "platform/Text.h"
#include "platform/Xml.h"

// The schema number is stored with each archived object. VERSIONABLE_SCHEMA lets MFC hand a
// different stored number to the class's Serialize instead of throwing a bad schema exception. It
// counts separately from kXmlVersion, which belongs to the XML document.
IMPLEMENT_SERIAL(CMachineData, CObject, VERSIONABLE_SCHEMA | 17)

namespace krv {

namespace {

// Counts of places, clamps, groups and storage places: a machine has some
// dozens at most.
constexpr ValueRange kCount{0.0, 1000.0};
// Spindle speeds in revolutions per minute.
constexpr ValueRange kSpindleSpeed{0.0, 200000.0};
// What the saw cuts off a bar's end, in mm.
constexpr ValueRange kCutOffset{0.0, 10000.0};
// Lengths along the bar, in mm.
constexpr ValueRange kLength{0.0, 100000.0};

}  // namespace

// An entry holds the XML key, the kind, the member pointer, then optionally the value for a
// missing key, the permitted range and the first document version that has the field. The
// kSkewAngle-like gaps written as {} skip an optional part: m_nClampCount gives no missing value
// but a range, and m_dSkewAngle_A gives neither but starts at version 6.
const std::vector<MachineDataField>& MachineDataFields()
{
    using M = CMachineData;
    constexpr MachineDataKind kArchived = MachineDataKind::XmlAndArchive;
    // Marks fields kept in the XML only. The XML code in this class does not look at the kind:
    // both kinds are written, read and compared alike.
    constexpr MachineDataKind kXmlOnly = MachineDataKind::XmlOnly;
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. The key is a string of its own: renaming a member leaves documents readable as
    // long as the string stays, while changing the string makes the value in existing documents
    // count as missing.
    static const std::vector<MachineDataField> fields = {
        {"m_Z_SicherheitAbsolut", kArchived, &M::m_Z_SicherheitAbsolut},
        {"m_X_max_PositionSpannbock", kArchived, &M::m_X_max_PositionSpannbock},
        {"m_Spannbock_X_Versatz", kArchived, &M::m_Spannbock_X_Versatz},
        {"m_SpannbockSicherheitsabstand", kArchived, &M::m_SpannbockSicherheitsabstand},
        {"m_SpannbockIdealAbstand", kArchived, &M::m_SpannbockIdealAbstand},
        {"m_SpannbockIdealUeberstand", kArchived, &M::m_SpannbockIdealUeberstand},
        {"m_MaxSpannbockDifferenz", kArchived, &M::m_MaxSpannbockDifferenz},
        {"m_Dornversatz_X", kArchived, &M::m_Dornversatz_X},
        {"m_GlobalerAufspannversatz_X", kArchived, &M::m_GlobalerAufspannversatz_X},
        {"m_Freifahren_min_X_Position", kArchived, &M::m_Freifahren_min_X_Position},
        {"m_Freifahren_max_X_Position", kArchived, &M::m_Freifahren_max_X_Position},
        {"m_Kabine_X_RechtsOffset", kArchived, &M::m_Kabine_X_RechtsOffset},
        {"m_Kabine_X_LinksOffset", kArchived, &M::m_Kabine_X_LinksOffset},
        {"m_MinEinlegeAbstand", kArchived, &M::m_MinEinlegeAbstand},
        {"m_AntastAbstand", kArchived, &M::m_AntastAbstand},
        {"m_MinAbstand", kArchived, &M::m_MinAbstand},
        {"m_MinProfilueberstand", kArchived, &M::m_MinProfilueberstand},
        {"m_LaengeKegelnut", kArchived, &M::m_LaengeKegelnut},
        {"m_RadiusKegelnut", kArchived, &M::m_RadiusKegelnut},
        {"m_SpindelVersatzAnfang", kArchived, &M::m_SpindelVersatzAnfang},
        {"m_SpindelVersatzEnde", kArchived, &M::m_SpindelVersatzEnde},
        {"m_OffsetBearbeitungStirnseite", kArchived, &M::m_OffsetBearbeitungStirnseite},
        {"m_OffsetAnfahrenStirnseite", kArchived, &M::m_OffsetAnfahrenStirnseite},
        {"m_OffsetSicherheitsebene", kArchived, &M::m_OffsetSicherheitsebene},
        {"m_OffsetStoerfreieEbene", kArchived, &M::m_OffsetStoerfreieEbene},
        {"m_TestKollOffset", kArchived, &M::m_TestKollOffset},
        {"m_MinStoerradius", kArchived, &M::m_MinStoerradius},
        {"m_ProfilDeltaKollOffset", kArchived, &M::m_ProfilDeltaKollOffset},
        {"m_nMagazinPlaceCount", kArchived, &M::m_nMagazinPlaceCount, {}, kCount},
        {"m_bHaltenMitEinemSpannbock", kArchived, &M::m_bHaltenMitEinemSpannbock},
        {"m_fMaxWzRadiusReduktion", kArchived, &M::m_fMaxWzRadiusReduktion},
        {"m_nWzTestgrenze", kArchived, &M::m_nWzTestgrenze},
        {"m_bExternBarCodePrinterActive", kXmlOnly, &M::m_bExternBarCodePrinterActive},
        {"m_nAnzahlBearbeitungsgruppen", kArchived, &M::m_nAnzahlBearbeitungsgruppen, {}, kCount},
        {"m_bSpanndatenBeruecksichtigen", kArchived, &M::m_bSpanndatenBeruecksichtigen},
        {"m_nClampCount", kArchived, &M::m_nClampCount, {}, kCount},
        {"m_fNiederhalter_max_Z_Offset", kArchived, &M::m_fNiederhalter_max_Z_Offset},
        {"m_fNiederhalter_max_Z_Ueberstand", kArchived, &M::m_fNiederhalter_max_Z_Ueberstand},
        {"m_fNiederhalter_max_Y_Ueberstand", kArchived, &M::m_fNiederhalter_max_Y_Ueberstand},
        {"m_Spannbock_max_X_Kollision", kArchived, &M::m_Spannbock_max_X_Kollision},
        {"m_Spannbock_max_Z_Max", kArchived, &M::m_Spannbock_max_Z_Max},
        {"m_bStangenbearbeitungAktiv", kArchived, &M::m_bStangenbearbeitungAktiv},
        {"m_nMaxSpindelDrehzahl", kArchived, &M::m_nMaxSpindelDrehzahl, {}, kSpindleSpeed},
        {"m_dSchnittoffsetStabanfang", kArchived, &M::m_dSchnittoffsetStabanfang, {}, kCutOffset},
        {"m_dSchnittoffsetStabende", kArchived, &M::m_dSchnittoffsetStabende, {}, kCutOffset},
        {"m_nHoehenMessIntervall", kArchived, &M::m_nHoehenMessIntervall},
        {"m_dHoehenMess_X_Offset", kArchived, &M::m_dHoehenMess_X_Offset},
        {"m_bHoehenmessungAktiv", kArchived, &M::m_bHoehenmessungAktiv},
        {"m_bDrehzahlNachBearbeitungAbschalten", kArchived, &M::m_bDrehzahlNachBearbeitungAbschalten},
        {"m_dKorrekturSchnitt_1", kArchived, &M::m_dKorrekturSchnitt_1},
        {"m_dKorrekturSchnitt_2", kArchived, &M::m_dKorrekturSchnitt_2},
        {"m_dKorrekturSchnitt_3", kArchived, &M::m_dKorrekturSchnitt_3},
        {"m_dKorrekturSchnitt_4", kArchived, &M::m_dKorrekturSchnitt_4},
        {"m_bVariableSpanneinheitenVorhanden", kArchived, &M::m_bVariableSpanneinheitenVorhanden},
        {"m_bKollPruefung_SpindelSpannbock", kArchived, &M::m_bKollPruefung_SpindelSpannbock},
        {"m_bKollPruefung_SpindelMaschine", kArchived, &M::m_bKollPruefung_SpindelMaschine},
        {"m_bAnfahrKollPruefung_SpindelSpannbock", kArchived, &M::m_bAnfahrKollPruefung_SpindelSpannbock},
        {"m_bAnfahrKollPruefung_SpindelMaschine", kArchived, &M::m_bAnfahrKollPruefung_SpindelMaschine},
        {"m_bAnfahrKollPruefung_SpindelProfil", kArchived, &M::m_bAnfahrKollPruefung_SpindelProfil},
        {"m_bAusmessenNachTrennen", kArchived, &M::m_bAusmessenNachTrennen},
        {"m_bKollisionskontrolle_WZ_Gegen_Profil", kArchived, &M::m_bKollisionskontrolle_WZ_Gegen_Profil},
        {"m_bKeinKopfSchwenken", kArchived, &M::m_bKeinKopfSchwenken},
        {"m_bDurchlaufzentrum", kArchived, &M::m_bDurchlaufzentrum},
        {"m_bLeere_BG_Anzeigen", kArchived, &M::m_bLeere_BG_Anzeigen},
        {"m_nAnzahlWZAblageplaetze", kArchived, &M::m_nAnzahlWZAblageplaetze, {}, kCount},
        {"m_dAnschlagPos_Y1", kArchived, &M::m_dAnschlagPos_Y1},
        {"m_dAnschlagPos_Y2", kArchived, &M::m_dAnschlagPos_Y2},
        {"m_dAnschlagPos_Y3", kArchived, &M::m_dAnschlagPos_Y3},
        {"m_dAufspannung_1_MaxKoll_Y", kArchived, &M::m_dAufspannung_1_MaxKoll_Y},
        {"m_dAufspannung_1_MaxKoll_Z", kArchived, &M::m_dAufspannung_1_MaxKoll_Z},
        {"m_dAufspannung_2_MaxKoll_Y", kArchived, &M::m_dAufspannung_2_MaxKoll_Y},
        {"m_dAufspannung_2_MaxKoll_Z", kArchived, &M::m_dAufspannung_2_MaxKoll_Z},
        {"m_dAufspannung_3_MaxKoll_Y", kArchived, &M::m_dAufspannung_3_MaxKoll_Y},
        {"m_dAufspannung_3_MaxKoll_Z", kArchived, &M::m_dAufspannung_3_MaxKoll_Z},
        {"m_dMinSpannlaenge", kArchived, &M::m_dMinSpannlaenge, {}, kLength},
        {"m_bDurchlaufrichtung_Links", kArchived, &M::m_bDurchlaufrichtung_Links},
        {"m_bFreifahrenNachTrennschnitt", kArchived, &M::m_bFreifahrenNachTrennschnitt},
        {"m_dMinNullpunktverschiebung", kArchived, &M::m_dMinNullpunktverschiebung},
        {"m_dMaxNullpunktverschiebung", kArchived, &M::m_dMaxNullpunktverschiebung},
        {"m_dMaxProfilSuchfahrt", kArchived, &M::m_dMaxProfilSuchfahrt},
        {"m_dMinLaengeAustransportReststueck", kArchived, &M::m_dMinLaengeAustransportReststueck},
        {"m_strHersteller", kArchived, &M::m_strHersteller},
        {"m_strMaschineType", kArchived, &M::m_strMaschineType},
        {"m_dBearbeitungstiefeAufteilen", kXmlOnly, &M::m_dBearbeitungstiefeAufteilen},
        {"m_bBearbeitungslaengeMaschine", kXmlOnly, &M::m_bBearbeitungslaengeMaschine, 1.0},
        {"m_dBearbeitungslaengeAlternativ", kXmlOnly, &M::m_dBearbeitungslaengeAlternativ, 0.0},
        {"m_eBeiUeberlaengen", kXmlOnly, &M::m_eBeiUeberlaengen, 0.0},
        {"m_eBarcodeDataSource", kXmlOnly, &M::m_eBarcodeDataSource, 0.0},
        {"m_nAnzahlWerkzeugplaetze", kXmlOnly, &M::m_nAnzahlWerkzeugplaetze, 16.0},
        {"m_nAnzahlMagazinplaetze", kXmlOnly, &M::m_nAnzahlMagazinplaetze, 16.0},
        {"m_bDetailierte_3D_Werkzeugansicht", kXmlOnly, &M::m_bDetailierte_3D_Werkzeugansicht, {}, {}, 5},
        {"m_dSkewAngle_A", kXmlOnly, &M::m_dSkewAngle_A, {}, {}, 6},
        {"m_dSkewAngle_B", kXmlOnly, &M::m_dSkewAngle_B, {}, {}, 6},
        {"m_dSkewAngle_C", kXmlOnly, &M::m_dSkewAngle_C, {}, {}, 6},
        {"m_dMaxBreiteEintransport", kXmlOnly, &M::m_dMaxBreiteEintransport, {}, {}, 7},
        {"m_dOffset_2_Trennschnitte", kXmlOnly, &M::m_dOffset_2_Trennschnitte, {}, {}, 8},
        {"m_dMaxProfilKonturToleranz", kXmlOnly, &M::m_dMaxProfilKonturToleranz, {}, {}, 9},
        {"m_bDeepHoleCycleActive", kXmlOnly, &M::m_bDeepHoleCycleActive, {}, {}, 10},
        {"m_bBarcodeForRemainder", kXmlOnly, &M::m_bBarcodeForRemainder, {}, {}, 12},
        {"m_bBarCodePrintActive", kXmlOnly, &M::m_bBarCodePrintActive, {}, {}, 14},
        {"m_bCutRemainderComplete", kXmlOnly, &M::m_bCutRemainderComplete, {}, {}, 15},
        {"m_bCutRemainderWith90Degrees", kXmlOnly, &M::m_bCutRemainderWith90Degrees, {}, {}, 15},
        {"m_bM960ToM1", kXmlOnly, &M::m_bM960ToM1, {}, {}, 16},
        {"m_bExternBarCodePrinterExist", kXmlOnly, &M::m_bExternBarCodePrinterExist, {}, {}, 17},
    };
    return fields;
}

}  // namespace krv

namespace {

// Lists never hold more elements than this in the XML: a larger "Size" is
// damage, not a reason to allocate.
constexpr int kMaxXmlListSize = 100000;

// List sections and their element names, in the order of the document.
constexpr const char* kClampList = "ClampDataArray";
constexpr const char* kClampElement = "ClampData";
constexpr const char* kPlaceList = "MagazinePlaceMainDataArray";
constexpr const char* kPlaceElement = "MagazinePlaceMainData";
constexpr const char* kIpList = "ByteArrayIpAdresseCNC_Server";
// Names both the element and the value inside it, as kGridElement and kSideElement also do for
// their lists of plain numbers. Changing such a name therefore changes two levels of the document.
constexpr const char* kIpElement = "IpAdresseCNC_Server";
constexpr const char* kGridList = "ArraySpannraster";
constexpr const char* kGridElement = "Spannraster";
constexpr const char* kAxisList = "AxisBoundariesArray";
constexpr const char* kAxisElement = "AxisBoundaries";
constexpr const char* kSpeedList = "AxisDataArray";
constexpr const char* kSpeedElement = "AxisData";
constexpr const char* kBladeList = "BladeBoundariesArray";
constexpr const char* kBladeElement = "BladeBoundaries";
constexpr const char* kSideList = "ArrayIndexSeitenAutoSperren";
constexpr const char* kSideElement = "IndexSeitenAutoSperren";
constexpr const char* kTableList = "VektorTischpositionen";
constexpr const char* kTableElement = "Tischposition";

// "<list>/<element>[@Name='<index>']", the index as "%d" writes it.
std::string ElementSection(const char* list, const char* element, size_t index)
{
    // For the list "ClampDataArray", the element "ClampData" and index 2 this gives
    // "ClampDataArray/ClampData[@Name='2']". The fixed characters take 11 places, so the 24
    // reserved leave 13 for the index, more than an int needs, and the string is not reallocated
    // while it grows.
    std::string section;
    section.reserve(std::strlen(list) + std::strlen(element) + 24);
    section += list;
    section += '/';
    section += element;
    section += "[@Name='";
    section += std::to_string(static_cast<int>(index));
    section += "']";
    return section;
}

// A section directly under the data node (the store makes those only when a
// value is written into them).
bool AppendTopSection(CCamXmlData& xml, const char* name)
{
    // Needs a document whose data root has already been set: without a document or a data path
    // there is no node to append to, and the result is false.
    pugi::xml_document* doc = xml.GetDocument();
    if (!doc || xml.GetDataPath().empty())
        return false;
    // The data path carries no leading slash, so one is put in front to make the lookup start at
    // the document root and not at some relative node.
    pugi::xml_node dataNode = krv::SelectNode(*doc, "/" + xml.GetDataPath());
    pugi::xml_node section = krv::AppendElement(dataNode, name);
    return krv::SetAttribute(section, "Name", name);
}

void AppendListStructure(CCamXmlData& xml, const char* list, const char* element, size_t count)
{
    // A count of 0 still writes "Size", so an empty list can be told from one that is missing: on
    // reading, 0 empties the list, while a missing "Size" keeps the current elements.
    xml.SetData(list, "Size", static_cast<int>(count));
    // The names run from 0 to count - 1, so a count of 3 gives "0", "1" and "2". They must match
    // the index text that ElementSection puts into its @Name condition, or later writes and reads
    // would not address these nodes.
    for (size_t i = 0; i < count; ++i)
        xml.AppendNode(element, krv::Format("%d", static_cast<int>(i)), list);
}

// Reads "Size" (the list's current size when missing) and resizes the list;
// false for a size that cannot be right.
template <class T>
bool ResizeFromXml(const CCamXmlData& xml, const char* list, std::vector<T>& items)
{
    // Preset with the current size, because GetData leaves the variable alone when the value is
    // missing. The list then keeps its length.
    int size = static_cast<int>(items.size());
    xml.GetData(list, "Size", size);
    // The check comes before the resize and before the cast: a size of -1 turned into size_t would
    // ask for an enormous allocation. Both 0 and kMaxXmlListSize itself are accepted.
    if (size < 0 || size > kMaxXmlListSize)
        return false;
    // Growing appends value-initialized elements and shrinking drops the tail. Elements that stay
    // keep their values, which then serve as the starting point when the caller reads them.
    items.resize(static_cast<size_t>(size));
    return true;
}

}  // namespace

CMachineData::CMachineData() = default;

CMachineData::~CMachineData() = default;

void CMachineData::Copy(const CMachineData& other)
{
    // Assigning a record to itself is skipped. The qualified call names this class's own
    // assignment, so exactly the CMachineData part is copied whatever the dynamic type of either
    // object.
    if (this != &other)
        CMachineData::operator=(other);
}

// Ignores its argument, writes nothing and reports false. The overload that takes a CCamXmlData is
// the one that stores the values.
bool CMachineData::WriteXml(CGlobalMachineAccess* /*access*/)
{
    return false;
}

krv::Outcome CMachineData::LoadAndPrepare(CGlobalMachineAccess* /*access*/)
{
    return krv::Outcome::ToldByCaller(krv::kErrMachineDataWrite);
}

bool CMachineData::CorrectToolValues(CToolData& tool, int& changed, bool warn)
{
    // The limits for tools live with the blade records, so the whole correction, including the
    // change reported through the reference, is left to that list.
    return m_BladeBoundariesArray.CorrectToolValues(tool, changed, warn);
}

// Lays out nodes for the current list sizes and must run before WriteXml on a new document. The
// order of the calls fixes the order of the sections. If a list changes its length between the two
// steps, the nodes no longer match the elements.
bool CMachineData::CreateXmlStructure(CCamXmlData& xml) const
{
    // Has to come first: the data root it creates supplies the path under which AppendTopSection
    // adds its sections.
    if (!xml.CreateDataRootNode(kDataNode, kDataNodeDescription, kXmlVersion))
        return false;
    AppendTopSection(xml, kScalarSection);
    AppendListStructure(xml, kClampList, kClampElement, m_ClampDataArray.size());
    AppendListStructure(xml, kPlaceList, kPlaceElement, m_MagazinePlaceMainDataArray.size());
    // Magazine places have structure of their own below the element, so each one adds it here,
    // after AppendListStructure has made the element nodes that the section names refer to.
    for (size_t i = 0; i < m_MagazinePlaceMainDataArray.size(); ++i)
        m_MagazinePlaceMainDataArray[i].CreateXmlStructure(xml, ElementSection(kPlaceList, kPlaceElement, i));
    AppendListStructure(xml, kIpList, kIpElement, m_ByteArrayIpAdresseCNC_Server.size());
    AppendListStructure(xml, kGridList, kGridElement, m_ArraySpannraster.size());
    AppendListStructure(xml, kAxisList, kAxisElement, m_AxisBoundariesArray.size());
    AppendListStructure(xml, kSpeedList, kSpeedElement, m_AxisDataArray.size());
    AppendListStructure(xml, kBladeList, kBladeElement, m_BladeBoundariesArray.GetSize());
    AppendListStructure(xml, kSideList, kSideElement, m_ArrayIndexSeitenAutoSperren.size());
    AppendListStructure(xml, kTableList, kTableElement, m_VektorTischpositionen.size());
    return AppendTopSection(xml, CCalcWorkTimeMachineData::kSection);
}

// Fills in values under an existing data root and stamps the document with kXmlVersion. A root
// that cannot be set ends the call before any value is written.
bool CMachineData::WriteXml(CCamXmlData& xml) const
{
    if (!xml.SetDataRootNodeSetVersionNr(kDataNode, kXmlVersion))
        return false;
    // The visit unpacks the member pointer with its real type, so the compiler picks the SetData
    // overload for a number, a flag or a text. Entries are written whatever their fromVersion
    // says, since the document now carries the current version.
    for (const krv::MachineDataField& field : krv::MachineDataFields())
        std::visit([&](auto member) { xml.SetData(kScalarSection, field.key, this->*member); }, field.member);

    xml.SetData(kClampList, "Size", static_cast<int>(m_ClampDataArray.size()));
    for (size_t i = 0; i < m_ClampDataArray.size(); ++i)
        m_ClampDataArray[i].WriteXml(xml, ElementSection(kClampList, kClampElement, i));

    xml.SetData(kPlaceList, "Size", static_cast<int>(m_MagazinePlaceMainDataArray.size()));
    for (size_t i = 0; i < m_MagazinePlaceMainDataArray.size(); ++i)
        m_MagazinePlaceMainDataArray[i].WriteXml(xml, ElementSection(kPlaceList, kPlaceElement, i));

    xml.SetData(kIpList, "Size", static_cast<int>(m_ByteArrayIpAdresseCNC_Server.size()));
    // Each byte is widened to int so that it is stored as a number and not taken for a character:
    // the byte 200 becomes the value 200.
    for (size_t i = 0; i < m_ByteArrayIpAdresseCNC_Server.size(); ++i)
        xml.SetData(ElementSection(kIpList, kIpElement, i), kIpElement,
                    static_cast<int>(m_ByteArrayIpAdresseCNC_Server[i]));

    xml.SetData(kGridList, "Size", static_cast<int>(m_ArraySpannraster.size()));
    for (size_t i = 0; i < m_ArraySpannraster.size(); ++i)
        xml.SetData(ElementSection(kGridList, kGridElement, i), kGridElement, m_ArraySpannraster[i]);

    xml.SetData(kAxisList, "Size", static_cast<int>(m_AxisBoundariesArray.size()));
    for (size_t i = 0; i < m_AxisBoundariesArray.size(); ++i)
        m_AxisBoundariesArray[i].WriteXml(xml, ElementSection(kAxisList, kAxisElement, i));

    xml.SetData(kSpeedList, "Size", static_cast<int>(m_AxisDataArray.size()));
    for (size_t i = 0; i < m_AxisDataArray.size(); ++i)
        m_AxisDataArray[i].WriteXml(xml, ElementSection(kSpeedList, kSpeedElement, i));

    // The blade list carries a version number of its own beside its size. It is independent of the
    // version on the data root.
    xml.SetData(kBladeList, "m_dVersion", m_BladeBoundariesArray.m_dVersion);
    xml.SetData(kBladeList, "Size", static_cast<int>(m_BladeBoundariesArray.GetSize()));
    for (size_t i = 0; i < m_BladeBoundariesArray.GetSize(); ++i)
        m_BladeBoundariesArray.GetAt(i).WriteXml(xml, ElementSection(kBladeList, kBladeElement, i));

    xml.SetData(kSideList, "Size", static_cast<int>(m_ArrayIndexSeitenAutoSperren.size()));
    for (size_t i = 0; i < m_ArrayIndexSeitenAutoSperren.size(); ++i)
        xml.SetData(ElementSection(kSideList, kSideElement, i), kSideElement, m_ArrayIndexSeitenAutoSperren[i]);

    xml.SetData(kTableList, "Size", static_cast<int>(m_VektorTischpositionen.size()));
    for (size_t i = 0; i < m_VektorTischpositionen.size(); ++i) {
        const std::string section = ElementSection(kTableList, kTableElement, i);
        xml.SetData(section, "X", m_VektorTischpositionen[i].x);
        xml.SetData(section, "Y", m_VektorTischpositionen[i].y);
        xml.SetData(section, "Z", m_VektorTischpositionen[i].z);
    }

    m_CalcWorkTimeMachineData.WriteXml(xml);
    return true;
}

bool CMachineData::ReadXml(CCamXmlData& xml)
{
    // Must stay a named local: it is meant to last for the whole read, and a temporary would be
    // gone at the end of this statement.
    const CCamXmlData::ReadIndex index(xml);  // hundreds of values from a few sections
    // A negative number means that no usable data root or version was found. The read then stops
    // before anything is copied.
    const double version = xml.SetDataRootNodeGetVersionNr(kDataNode);
    if (version < 0.0)
        return false;

    // Read into a copy: a list that cannot be right leaves the record as it was.
    CMachineData data(*this);
    for (const krv::MachineDataField& field : krv::MachineDataFields()) {
        // A fromVersion of 0 means the field has no lower limit. With a version 5 document,
        // m_dSkewAngle_A (from 6) is skipped altogether: it keeps the record's present value, and
        // the step for missing values does not run either.
        if (field.fromVersion > 0 && version < field.fromVersion)
            continue;
        const bool read = krv::VisitField(field, data, [&](auto& value) {
            using V = std::decay_t<decltype(value)>;
            // Only double and int have a read that takes a range, so the choice is made at compile
            // time. For other types a range in the table would have no effect.
            if constexpr (std::is_same_v<V, double> || std::is_same_v<V, int>)
                return field.range ? xml.GetData(kScalarSection, field.key, value, *field.range)
                                   : xml.GetData(kScalarSection, field.key, value);
            else
                return xml.GetData(kScalarSection, field.key, value);
        });
        // Reached only for fields that the document version should contain. An entry such as
        // m_nAnzahlWerkzeugplaetze supplies 16 here.
        if (!read)
            krv::ApplyWhenMissing(field, data);
    }

    // Each list follows this pattern: fix the length, then read the elements by index. Returning
    // early is harmless to the record, because so far only the local copy has changed.
    if (!ResizeFromXml(xml, kClampList, data.m_ClampDataArray))
        return false;
    for (size_t i = 0; i < data.m_ClampDataArray.size(); ++i)
        data.m_ClampDataArray[i].ReadXml(xml, ElementSection(kClampList, kClampElement, i));

    if (!ResizeFromXml(xml, kPlaceList, data.m_MagazinePlaceMainDataArray))
        return false;
    for (size_t i = 0; i < data.m_MagazinePlaceMainDataArray.size(); ++i)
        data.m_MagazinePlaceMainDataArray[i].ReadXml(xml, ElementSection(kPlaceList, kPlaceElement, i));

    if (!ResizeFromXml(xml, kIpList, data.m_ByteArrayIpAdresseCNC_Server))
        return false;
    for (size_t i = 0; i < data.m_ByteArrayIpAdresseCNC_Server.size(); ++i) {
        // Starts from the present byte, so a missing entry keeps it. The detour through int is
        // needed because the document may hold more than a byte: 300 ends up as 44 and -1 as 255.
        int value = data.m_ByteArrayIpAdresseCNC_Server[i];
        xml.GetData(ElementSection(kIpList, kIpElement, i), kIpElement, value);
        // A byte keeps the low eight bits, as the byte array always did.
        data.m_ByteArrayIpAdresseCNC_Server[i] = static_cast<std::uint8_t>(value & 0xFF);
    }

    if (!ResizeFromXml(xml, kGridList, data.m_ArraySpannraster))
        return false;
    for (size_t i = 0; i < data.m_ArraySpannraster.size(); ++i)
        xml.GetData(ElementSection(kGridList, kGridElement, i), kGridElement, data.m_ArraySpannraster[i]);

    if (!ResizeFromXml(xml, kAxisList, data.m_AxisBoundariesArray))
        return false;
    for (size_t i = 0; i < data.m_AxisBoundariesArray.size(); ++i)
        data.m_AxisBoundariesArray[i].ReadXml(xml, ElementSection(kAxisList, kAxisElement, i));

    // Documents before version 4 have no axis data section. Their list is given the length of the
    // axis boundaries, which must therefore be read first: five boundaries give five axis data
    // records, with existing ones kept and added ones at their defaults. From version 4 on, the
    // list follows its own "Size".
    if (version >= 4.0) {
        if (!ResizeFromXml(xml, kSpeedList, data.m_AxisDataArray))
            return false;
        for (size_t i = 0; i < data.m_AxisDataArray.size(); ++i)
            data.m_AxisDataArray[i].ReadXml(xml, ElementSection(kSpeedList, kSpeedElement, i));
    } else {
        data.m_AxisDataArray.resize(data.m_AxisBoundariesArray.size());
    }

    xml.GetData(kBladeList, "m_dVersion", data.m_BladeBoundariesArray.m_dVersion);
    {
        // The blade container is not a std::vector, so its records are copied out to be resized
        // and read like the other lists. The copy has to be taken before RemoveAll, and the
        // records go back through Add in the same order, so index i in the document stays index i
        // in memory.
        std::vector<CBladeBoundaries> blades = data.m_BladeBoundariesArray.Records();
        if (!ResizeFromXml(xml, kBladeList, blades))
            return false;
        for (size_t i = 0; i < blades.size(); ++i)
            blades[i].ReadXml(xml, ElementSection(kBladeList, kBladeElement, i));
        data.m_BladeBoundariesArray.RemoveAll();
        for (const CBladeBoundaries& blade : blades)
            data.m_BladeBoundariesArray.Add(blade);
    }

    if (!ResizeFromXml(xml, kSideList, data.m_ArrayIndexSeitenAutoSperren))
        return false;
    for (size_t i = 0; i < data.m_ArrayIndexSeitenAutoSperren.size(); ++i)
        xml.GetData(ElementSection(kSideList, kSideElement, i), kSideElement, data.m_ArrayIndexSeitenAutoSperren[i]);

    if (!ResizeFromXml(xml, kTableList, data.m_VektorTischpositionen))
        return false;
    // The coordinates are read separately, so a position lacking one of them keeps the value
    // already there for that coordinate only.
    for (size_t i = 0; i < data.m_VektorTischpositionen.size(); ++i) {
        const std::string section = ElementSection(kTableList, kTableElement, i);
        xml.GetData(section, "X", data.m_VektorTischpositionen[i].x);
        xml.GetData(section, "Y", data.m_VektorTischpositionen[i].y);
        xml.GetData(section, "Z", data.m_VektorTischpositionen[i].z);
    }

    // Older documents leave the work time data as the record had it.
    if (version >= 4.0)
        data.m_CalcWorkTimeMachineData.ReadXml(xml);

    // The single point where the record itself changes. Any new check that can fail belongs above
    // this line, otherwise a failed read could leave a half-updated record.
    CMachineData::operator=(data);
    // An older document is flagged because its stored form lacks the current layout; the document
    // is not rewritten here. One with the current or a higher version is read without the flag.
    if (version < static_cast<double>(kXmlVersion))
        xml.SetNeedUpdate(true);
    return true;
}

// Each step runs only if the one before it succeeded, and the order matters: the structure needs
// the created document, the values need the structure, and Save comes last, so a failed step means
// Save is not called.
bool CMachineData::WriteXmlFile(const std::filesystem::path& directory) const
{
    CCamXmlData xml;
    return xml.Create(directory, kXmlFileName, kXmlDocumentName) && CreateXmlStructure(xml) && WriteXml(xml) &&
           xml.Save();
}

bool CMachineData::ReadXmlFile(const std::filesystem::path& directory)
{
    CCamXmlData xml;
    // If the file cannot be opened, ReadXml is not called and the record stays unchanged.
    return xml.Open(directory, kXmlFileName) && ReadXml(xml);
}

// Compares the table's scalars first and stops at the first difference. Doubles are compared
// exactly, without a tolerance, so a value that changes slightly through rounding makes two
// records unequal. A member added outside the table needs its own term in the expression below.
bool CMachineData::operator==(const CMachineData& o) const
{
    for (const krv::MachineDataField& field : krv::MachineDataFields()) {
        const bool same = std::visit([&](auto member) { return this->*member == o.*member; }, field.member);
        if (!same)
            return false;
    }
    // Table positions are compared coordinate by coordinate through a lambda. Passing both end
    // iterators makes std::equal treat lists of different length as unequal: two positions against
    // three gives false, without reading past the shorter list.
    return m_ClampDataArray == o.m_ClampDataArray && m_MagazinePlaceMainDataArray == o.m_MagazinePlaceMainDataArray &&
           m_ByteArrayIpAdresseCNC_Server == o.m_ByteArrayIpAdresseCNC_Server &&
           m_ArraySpannraster == o.m_ArraySpannraster && m_AxisBoundariesArray == o.m_AxisBoundariesArray &&
           m_AxisDataArray == o.m_AxisDataArray && m_BladeBoundariesArray == o.m_BladeBoundariesArray &&
           m_ArrayIndexSeitenAutoSperren == o.m_ArrayIndexSeitenAutoSperren &&
           std::equal(m_VektorTischpositionen.begin(), m_VektorTischpositionen.end(), o.m_VektorTischpositionen.begin(),
                      o.m_VektorTischpositionen.end(),
                      [](const CVektor& a, const CVektor& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }) &&
           m_CalcWorkTimeMachineData == o.m_CalcWorkTimeMachineData;
}
