#include "machine/MachineData.h"

#include <pugixml.hpp>

#include "frame/CamXmlData.h"
#include "machine/MachineDataFields.h"
#include "platform/Text.h"
#include "platform/Xml.h"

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

const std::vector<MachineDataField>& MachineDataFields()
{
    using M = CMachineData;
    static const std::vector<MachineDataField> fields = {
        {"m_Z_SicherheitAbsolut", &M::m_Z_SicherheitAbsolut, true, 0, {}},
        {"m_X_max_PositionSpannbock", &M::m_X_max_PositionSpannbock, true, 0, {}},
        {"m_Spannbock_X_Versatz", &M::m_Spannbock_X_Versatz, true, 0, {}},
        {"m_SpannbockSicherheitsabstand", &M::m_SpannbockSicherheitsabstand, true, 0, {}},
        {"m_SpannbockIdealAbstand", &M::m_SpannbockIdealAbstand, true, 0, {}},
        {"m_SpannbockIdealUeberstand", &M::m_SpannbockIdealUeberstand, true, 0, {}},
        {"m_MaxSpannbockDifferenz", &M::m_MaxSpannbockDifferenz, true, 0, {}},
        {"m_Dornversatz_X", &M::m_Dornversatz_X, true, 0, {}},
        {"m_GlobalerAufspannversatz_X", &M::m_GlobalerAufspannversatz_X, true, 0, {}},
        {"m_Freifahren_min_X_Position", &M::m_Freifahren_min_X_Position, true, 0, {}},
        {"m_Freifahren_max_X_Position", &M::m_Freifahren_max_X_Position, true, 0, {}},
        {"m_Kabine_X_RechtsOffset", &M::m_Kabine_X_RechtsOffset, true, 0, {}},
        {"m_Kabine_X_LinksOffset", &M::m_Kabine_X_LinksOffset, true, 0, {}},
        {"m_MinEinlegeAbstand", &M::m_MinEinlegeAbstand, true, 0, {}},
        {"m_AntastAbstand", &M::m_AntastAbstand, true, 0, {}},
        {"m_MinAbstand", &M::m_MinAbstand, true, 0, {}},
        {"m_MinProfilueberstand", &M::m_MinProfilueberstand, true, 0, {}},
        {"m_LaengeKegelnut", &M::m_LaengeKegelnut, true, 0, {}},
        {"m_RadiusKegelnut", &M::m_RadiusKegelnut, true, 0, {}},
        {"m_SpindelVersatzAnfang", &M::m_SpindelVersatzAnfang, true, 0, {}},
        {"m_SpindelVersatzEnde", &M::m_SpindelVersatzEnde, true, 0, {}},
        {"m_OffsetBearbeitungStirnseite", &M::m_OffsetBearbeitungStirnseite, true, 0, {}},
        {"m_OffsetAnfahrenStirnseite", &M::m_OffsetAnfahrenStirnseite, true, 0, {}},
        {"m_OffsetSicherheitsebene", &M::m_OffsetSicherheitsebene, true, 0, {}},
        {"m_OffsetStoerfreieEbene", &M::m_OffsetStoerfreieEbene, true, 0, {}},
        {"m_TestKollOffset", &M::m_TestKollOffset, true, 0, {}},
        {"m_MinStoerradius", &M::m_MinStoerradius, true, 0, {}},
        {"m_ProfilDeltaKollOffset", &M::m_ProfilDeltaKollOffset, true, 0, {}},
        {"m_nMagazinPlaceCount", &M::m_nMagazinPlaceCount, true, 0, {}, kCount},
        {"m_bHaltenMitEinemSpannbock", &M::m_bHaltenMitEinemSpannbock, true, 0, {}},
        {"m_fMaxWzRadiusReduktion", &M::m_fMaxWzRadiusReduktion, true, 0, {}},
        {"m_nWzTestgrenze", &M::m_nWzTestgrenze, true, 0, {}},
        {"m_bExternBarCodePrinterActive", &M::m_bExternBarCodePrinterActive, false, 0, {}},
        {"m_nAnzahlBearbeitungsgruppen", &M::m_nAnzahlBearbeitungsgruppen, true, 0, {}, kCount},
        {"m_bSpanndatenBeruecksichtigen", &M::m_bSpanndatenBeruecksichtigen, true, 0, {}},
        {"m_nClampCount", &M::m_nClampCount, true, 0, {}, kCount},
        {"m_fNiederhalter_max_Z_Offset", &M::m_fNiederhalter_max_Z_Offset, true, 0, {}},
        {"m_fNiederhalter_max_Z_Ueberstand", &M::m_fNiederhalter_max_Z_Ueberstand, true, 0, {}},
        {"m_fNiederhalter_max_Y_Ueberstand", &M::m_fNiederhalter_max_Y_Ueberstand, true, 0, {}},
        {"m_Spannbock_max_X_Kollision", &M::m_Spannbock_max_X_Kollision, true, 0, {}},
        {"m_Spannbock_max_Z_Max", &M::m_Spannbock_max_Z_Max, true, 0, {}},
        {"m_bStangenbearbeitungAktiv", &M::m_bStangenbearbeitungAktiv, true, 0, {}},
        {"m_nMaxSpindelDrehzahl", &M::m_nMaxSpindelDrehzahl, true, 0, {}, kSpindleSpeed},
        {"m_dSchnittoffsetStabanfang", &M::m_dSchnittoffsetStabanfang, true, 0, {}, kCutOffset},
        {"m_dSchnittoffsetStabende", &M::m_dSchnittoffsetStabende, true, 0, {}, kCutOffset},
        {"m_nHoehenMessIntervall", &M::m_nHoehenMessIntervall, true, 0, {}},
        {"m_dHoehenMess_X_Offset", &M::m_dHoehenMess_X_Offset, true, 0, {}},
        {"m_bHoehenmessungAktiv", &M::m_bHoehenmessungAktiv, true, 0, {}},
        {"m_bDrehzahlNachBearbeitungAbschalten", &M::m_bDrehzahlNachBearbeitungAbschalten, true, 0, {}},
        {"m_dKorrekturSchnitt_1", &M::m_dKorrekturSchnitt_1, true, 0, {}},
        {"m_dKorrekturSchnitt_2", &M::m_dKorrekturSchnitt_2, true, 0, {}},
        {"m_dKorrekturSchnitt_3", &M::m_dKorrekturSchnitt_3, true, 0, {}},
        {"m_dKorrekturSchnitt_4", &M::m_dKorrekturSchnitt_4, true, 0, {}},
        {"m_bVariableSpanneinheitenVorhanden", &M::m_bVariableSpanneinheitenVorhanden, true, 0, {}},
        {"m_bKollPruefung_SpindelSpannbock", &M::m_bKollPruefung_SpindelSpannbock, true, 0, {}},
        {"m_bKollPruefung_SpindelMaschine", &M::m_bKollPruefung_SpindelMaschine, true, 0, {}},
        {"m_bAnfahrKollPruefung_SpindelSpannbock", &M::m_bAnfahrKollPruefung_SpindelSpannbock, true, 0, {}},
        {"m_bAnfahrKollPruefung_SpindelMaschine", &M::m_bAnfahrKollPruefung_SpindelMaschine, true, 0, {}},
        {"m_bAnfahrKollPruefung_SpindelProfil", &M::m_bAnfahrKollPruefung_SpindelProfil, true, 0, {}},
        {"m_bAusmessenNachTrennen", &M::m_bAusmessenNachTrennen, true, 0, {}},
        {"m_bKollisionskontrolle_WZ_Gegen_Profil", &M::m_bKollisionskontrolle_WZ_Gegen_Profil, true, 0, {}},
        {"m_bKeinKopfSchwenken", &M::m_bKeinKopfSchwenken, true, 0, {}},
        {"m_bDurchlaufzentrum", &M::m_bDurchlaufzentrum, true, 0, {}},
        {"m_bLeere_BG_Anzeigen", &M::m_bLeere_BG_Anzeigen, true, 0, {}},
        {"m_nAnzahlWZAblageplaetze", &M::m_nAnzahlWZAblageplaetze, true, 0, {}, kCount},
        {"m_dAnschlagPos_Y1", &M::m_dAnschlagPos_Y1, true, 0, {}},
        {"m_dAnschlagPos_Y2", &M::m_dAnschlagPos_Y2, true, 0, {}},
        {"m_dAnschlagPos_Y3", &M::m_dAnschlagPos_Y3, true, 0, {}},
        {"m_dAufspannung_1_MaxKoll_Y", &M::m_dAufspannung_1_MaxKoll_Y, true, 0, {}},
        {"m_dAufspannung_1_MaxKoll_Z", &M::m_dAufspannung_1_MaxKoll_Z, true, 0, {}},
        {"m_dAufspannung_2_MaxKoll_Y", &M::m_dAufspannung_2_MaxKoll_Y, true, 0, {}},
        {"m_dAufspannung_2_MaxKoll_Z", &M::m_dAufspannung_2_MaxKoll_Z, true, 0, {}},
        {"m_dAufspannung_3_MaxKoll_Y", &M::m_dAufspannung_3_MaxKoll_Y, true, 0, {}},
        {"m_dAufspannung_3_MaxKoll_Z", &M::m_dAufspannung_3_MaxKoll_Z, true, 0, {}},
        {"m_dMinSpannlaenge", &M::m_dMinSpannlaenge, true, 0, {}, kLength},
        {"m_bDurchlaufrichtung_Links", &M::m_bDurchlaufrichtung_Links, true, 0, {}},
        {"m_bFreifahrenNachTrennschnitt", &M::m_bFreifahrenNachTrennschnitt, true, 0, {}},
        {"m_dMinNullpunktverschiebung", &M::m_dMinNullpunktverschiebung, true, 0, {}},
        {"m_dMaxNullpunktverschiebung", &M::m_dMaxNullpunktverschiebung, true, 0, {}},
        {"m_dMaxProfilSuchfahrt", &M::m_dMaxProfilSuchfahrt, true, 0, {}},
        {"m_dMinLaengeAustransportReststueck", &M::m_dMinLaengeAustransportReststueck, true, 0, {}},
        {"m_strHersteller", &M::m_strHersteller, true, 0, {}},
        {"m_strMaschineType", &M::m_strMaschineType, true, 0, {}},
        {"m_dBearbeitungstiefeAufteilen", &M::m_dBearbeitungstiefeAufteilen, false, 0, {}},
        {"m_bBearbeitungslaengeMaschine", &M::m_bBearbeitungslaengeMaschine, false, 0, 1.0},
        {"m_dBearbeitungslaengeAlternativ", &M::m_dBearbeitungslaengeAlternativ, false, 0, 0.0},
        {"m_eBeiUeberlaengen", &M::m_eBeiUeberlaengen, false, 0, 0.0},
        {"m_eBarcodeDataSource", &M::m_eBarcodeDataSource, false, 0, 0.0},
        {"m_nAnzahlWerkzeugplaetze", &M::m_nAnzahlWerkzeugplaetze, false, 0, 16.0},
        {"m_nAnzahlMagazinplaetze", &M::m_nAnzahlMagazinplaetze, false, 0, 16.0},
        {"m_bDetailierte_3D_Werkzeugansicht", &M::m_bDetailierte_3D_Werkzeugansicht, false, 5, {}},
        {"m_dSkewAngle_A", &M::m_dSkewAngle_A, false, 6, {}},
        {"m_dSkewAngle_B", &M::m_dSkewAngle_B, false, 6, {}},
        {"m_dSkewAngle_C", &M::m_dSkewAngle_C, false, 6, {}},
        {"m_dMaxBreiteEintransport", &M::m_dMaxBreiteEintransport, false, 7, {}},
        {"m_dOffset_2_Trennschnitte", &M::m_dOffset_2_Trennschnitte, false, 8, {}},
        {"m_dMaxProfilKonturToleranz", &M::m_dMaxProfilKonturToleranz, false, 9, {}},
        {"m_bDeepHoleCycleActive", &M::m_bDeepHoleCycleActive, false, 10, {}},
        {"m_bBarcodeForRemainder", &M::m_bBarcodeForRemainder, false, 12, {}},
        {"m_bBarCodePrintActive", &M::m_bBarCodePrintActive, false, 14, {}},
        {"m_bCutRemainderComplete", &M::m_bCutRemainderComplete, false, 15, {}},
        {"m_bCutRemainderWith90Degrees", &M::m_bCutRemainderWith90Degrees, false, 15, {}},
        {"m_bM960ToM1", &M::m_bM960ToM1, false, 16, {}},
        {"m_bExternBarCodePrinterExist", &M::m_bExternBarCodePrinterExist, false, 17, {}},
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

std::string ElementSection(const char* list, const char* element, size_t index)
{
    return krv::Format("%s/%s[@Name='%d']", list, element, static_cast<int>(index));
}

// A section directly under the data node (the store makes those only when a
// value is written into them).
bool AppendTopSection(CCamXmlData& xml, const char* name)
{
    pugi::xml_document* doc = xml.GetDocument();
    if (!doc || xml.GetDataPath().empty())
        return false;
    pugi::xml_node dataNode = krv::SelectNode(*doc, "/" + xml.GetDataPath());
    pugi::xml_node section = krv::AppendElement(dataNode, name);
    return krv::SetAttribute(section, "Name", name);
}

void AppendListStructure(CCamXmlData& xml, const char* list, const char* element, size_t count)
{
    xml.SetData(list, "Size", static_cast<int>(count));
    for (size_t i = 0; i < count; ++i)
        xml.AppendNode(element, krv::Format("%d", static_cast<int>(i)), list);
}

// Reads "Size" (the list's current size when missing) and resizes the list;
// false for a size that cannot be right.
template <class T>
bool ResizeFromXml(const CCamXmlData& xml, const char* list, std::vector<T>& items)
{
    int size = static_cast<int>(items.size());
    xml.GetData(list, "Size", size);
    if (size < 0 || size > kMaxXmlListSize)
        return false;
    items.resize(static_cast<size_t>(size));
    return true;
}

}  // namespace

CMachineData::CMachineData() = default;

CMachineData::~CMachineData() = default;

void CMachineData::Copy(const CMachineData& other)
{
    if (this != &other)
        CMachineData::operator=(other);
}

bool CMachineData::WriteXml(CGlobalMachineAccess* /*access*/)
{
    return false;
}

bool CMachineData::LoadAndPrepare(CGlobalMachineAccess* /*access*/)
{
    return false;
}

bool CMachineData::CorrectToolValues(CToolData& tool, int& changed, bool warn)
{
    return m_BladeBoundariesArray.CorrectToolValues(tool, changed, warn);
}

bool CMachineData::CreateXmlStructure(CCamXmlData& xml) const
{
    if (!xml.CreateDataRootNode(kDataNode, kDataNodeDescription, kXmlVersion))
        return false;
    AppendTopSection(xml, kScalarSection);
    AppendListStructure(xml, kClampList, kClampElement, m_ClampDataArray.size());
    AppendListStructure(xml, kPlaceList, kPlaceElement, m_MagazinePlaceMainDataArray.size());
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

bool CMachineData::WriteXml(CCamXmlData& xml) const
{
    if (!xml.SetDataRootNodeSetVersionNr(kDataNode, kXmlVersion))
        return false;
    for (const krv::MachineDataField& field : krv::MachineDataFields())
        std::visit([&](auto member) { xml.SetData(kScalarSection, field.key, this->*member); }, field.member);

    xml.SetData(kClampList, "Size", static_cast<int>(m_ClampDataArray.size()));
    for (size_t i = 0; i < m_ClampDataArray.size(); ++i)
        m_ClampDataArray[i].WriteXml(xml, ElementSection(kClampList, kClampElement, i));

    xml.SetData(kPlaceList, "Size", static_cast<int>(m_MagazinePlaceMainDataArray.size()));
    for (size_t i = 0; i < m_MagazinePlaceMainDataArray.size(); ++i)
        m_MagazinePlaceMainDataArray[i].WriteXml(xml, ElementSection(kPlaceList, kPlaceElement, i));

    xml.SetData(kIpList, "Size", static_cast<int>(m_ByteArrayIpAdresseCNC_Server.size()));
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
    const double version = xml.SetDataRootNodeGetVersionNr(kDataNode);
    if (version < 0.0)
        return false;

    // Read into a copy: a list that cannot be right leaves the record as it was.
    CMachineData data(*this);
    for (const krv::MachineDataField& field : krv::MachineDataFields()) {
        if (field.readFromVersion > 0 && version < field.readFromVersion)
            continue;
        std::visit(
            [&](auto member) {
                auto& value = data.*member;
                using V = std::decay_t<decltype(value)>;
                bool read = false;
                if constexpr (std::is_same_v<V, double> || std::is_same_v<V, int>)
                    read = field.range ? xml.GetData(kScalarSection, field.key, value, *field.range)
                                       : xml.GetData(kScalarSection, field.key, value);
                else
                    read = xml.GetData(kScalarSection, field.key, value);
                if (read || !field.whenMissing)
                    return;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    value = *field.whenMissing != 0.0;
                else if constexpr (std::is_same_v<T, int>)
                    value = static_cast<int>(*field.whenMissing);
                else if constexpr (std::is_same_v<T, double>)
                    value = *field.whenMissing;
            },
            field.member);
    }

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
    for (size_t i = 0; i < data.m_VektorTischpositionen.size(); ++i) {
        const std::string section = ElementSection(kTableList, kTableElement, i);
        xml.GetData(section, "X", data.m_VektorTischpositionen[i].x);
        xml.GetData(section, "Y", data.m_VektorTischpositionen[i].y);
        xml.GetData(section, "Z", data.m_VektorTischpositionen[i].z);
    }

    if (version >= 4.0)
        data.m_CalcWorkTimeMachineData.ReadXml(xml);

    CMachineData::operator=(data);
    if (version < static_cast<double>(kXmlVersion))
        xml.SetNeedUpdate(true);
    return true;
}

bool CMachineData::WriteXmlFile(const std::filesystem::path& directory) const
{
    CCamXmlData xml;
    return xml.Create(directory, kXmlFileName, kXmlDocumentName) && CreateXmlStructure(xml) && WriteXml(xml) &&
           xml.Save();
}

bool CMachineData::ReadXmlFile(const std::filesystem::path& directory)
{
    CCamXmlData xml;
    return xml.Open(directory, kXmlFileName) && ReadXml(xml);
}

bool CMachineData::operator==(const CMachineData& o) const
{
    for (const krv::MachineDataField& field : krv::MachineDataFields()) {
        const bool same = std::visit([&](auto member) { return this->*member == o.*member; }, field.member);
        if (!same)
            return false;
    }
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
