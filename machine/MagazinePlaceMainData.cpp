/*
 * Stores, restores and checks the configured data of magazine places. The binary archive and the
 * XML document carry the same members; in XML the assigned clamps lie in a sub-section of their
 * own, which CreateXmlStructure lays out, WriteXml fills and ReadXml reads back. The array's two
 * checks work on the clamp lists loaded this way: one looks at the clamp numbers alone, the other
 * compares them with the clamping units and also writes the variant into the places.
 */
#include "machine/MagazinePlaceMainData.h"

#include "frame/CamXmlData.h"
#include "platform/Archive.h"
#include "platform/Text.h"

// The versionable flag lets a schema-1 record reach Serialize, where the schema number read
// decides whether a clamp list follows. A further stored member needs a higher number here and a
// branch of its own there.
IMPLEMENT_SERIAL(CMagazinePlaceMainData, CObject, VERSIONABLE_SCHEMA | 2)

namespace {

// Lists in the XML never hold more elements than this; a larger "Size" is
// taken as damage, not as a reason to allocate.
constexpr int kMaxXmlListSize = 100000;

std::string ClampListSection(const std::string& section)
{
    return section + "/" + CMagazinePlaceMainData::kClampListSection;
}

// For section "P" and index 3 this gives
// "P/ArrayZugehoerigeSpannboecke/ZugehoerigeSpannboecke[@Name='3']". The name in brackets must
// equal the one CreateXmlStructure gives the node.
std::string ClampElementSection(const std::string& section, int index)
{
    return ClampListSection(section) + "/" + CMagazinePlaceMainData::kClampElement + krv::Format("[@Name='%d']", index);
}

}  // namespace

void CMagazinePlaceMainData::Copy(const CMagazinePlaceMainData& other)
{
    if (this != &other)
        CMagazinePlaceMainData::operator=(other);
}

void CMagazinePlaceMainData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CMagazinePlaceMainData));
        // The order of these values is the record format; the loading branch has to read them in
        // exactly the same order.
        ar << m_nAnschlagTyp << m_nSpannbockVariante << m_nSpannbockRuecken_Y_Nr;
        m_AnschlagPos.Serialize(ar);
        m_AnschlagAusdehnung.Serialize(ar);
        krv::SerializeValues(ar, m_ArrayZugehoerigeSpannboecke);
    } else {
        unsigned schema = 0;
        ar.ReadClass(RUNTIME_CLASS(CMagazinePlaceMainData), &schema);
        ar >> m_nAnschlagTyp >> m_nSpannbockVariante >> m_nSpannbockRuecken_Y_Nr;
        m_AnschlagPos.Serialize(ar);
        m_AnschlagAusdehnung.Serialize(ar);
        if (schema >= 2)
            krv::SerializeValues(ar, m_ArrayZugehoerigeSpannboecke);
        else
            m_ArrayZugehoerigeSpannboecke.clear();
    }
}

void CMagazinePlaceMainData::CreateXmlStructure(CCamXmlData& xml, const std::string& section) const
{
    xml.AppendNode(kClampListSection, kClampListSection, section);
    const std::string list = ClampListSection(section);
    xml.SetData(list, "Size", static_cast<int>(m_ArrayZugehoerigeSpannboecke.size()));
    for (size_t i = 0; i < m_ArrayZugehoerigeSpannboecke.size(); ++i)
        xml.AppendNode(kClampElement, krv::Format("%d", static_cast<int>(i)), list);
}

void CMagazinePlaceMainData::WriteXml(CCamXmlData& xml, const std::string& s) const
{
    xml.SetData(s, "m_nAnschlagTyp", m_nAnschlagTyp);
    xml.SetData(s, "m_nSpannbockVariante", m_nSpannbockVariante);
    xml.SetData(s, "m_nSpannbockRuecken_Y_Nr", m_nSpannbockRuecken_Y_Nr);
    xml.SetData(s, "m_AnschlagPos_X", m_AnschlagPos.x);
    xml.SetData(s, "m_AnschlagPos_Y", m_AnschlagPos.y);
    xml.SetData(s, "m_AnschlagPos_Z", m_AnschlagPos.z);
    xml.SetData(s, "m_AnschlagAusdehnung_X", m_AnschlagAusdehnung.x);
    xml.SetData(s, "m_AnschlagAusdehnung_Y", m_AnschlagAusdehnung.y);
    xml.SetData(s, "m_AnschlagAusdehnung_Z", m_AnschlagAusdehnung.z);
    xml.SetData(ClampListSection(s), "Size", static_cast<int>(m_ArrayZugehoerigeSpannboecke.size()));
    for (size_t i = 0; i < m_ArrayZugehoerigeSpannboecke.size(); ++i)
        xml.SetData(ClampElementSection(s, static_cast<int>(i)), "Spannbock", m_ArrayZugehoerigeSpannboecke[i]);
}

void CMagazinePlaceMainData::ReadXml(const CCamXmlData& xml, const std::string& s)
{
    xml.GetData(s, "m_nAnschlagTyp", m_nAnschlagTyp);
    xml.GetData(s, "m_nSpannbockVariante", m_nSpannbockVariante);
    xml.GetData(s, "m_nSpannbockRuecken_Y_Nr", m_nSpannbockRuecken_Y_Nr);
    // The stop stands on the machine: within 20 m of its zero point.
    constexpr krv::ValueRange kStopPosition{-20000.0, 20000.0};
    xml.GetData(s, "m_AnschlagPos_X", m_AnschlagPos.x, kStopPosition);
    xml.GetData(s, "m_AnschlagPos_Y", m_AnschlagPos.y, kStopPosition);
    xml.GetData(s, "m_AnschlagPos_Z", m_AnschlagPos.z, kStopPosition);
    xml.GetData(s, "m_AnschlagAusdehnung_X", m_AnschlagAusdehnung.x);
    xml.GetData(s, "m_AnschlagAusdehnung_Y", m_AnschlagAusdehnung.y);
    xml.GetData(s, "m_AnschlagAusdehnung_Z", m_AnschlagAusdehnung.z);
    // Starts from the present length, so a missing "Size" keeps the list as long as it is. A
    // stored -5 or 100001 becomes 0.
    int size = static_cast<int>(m_ArrayZugehoerigeSpannboecke.size());
    xml.GetData(ClampListSection(s), "Size", size);
    if (size < 0 || size > kMaxXmlListSize)
        size = 0;
    // Elements added by the resize start at 0 and keep that value if their "Spannbock" key is
    // missing.
    m_ArrayZugehoerigeSpannboecke.resize(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        xml.GetData(ClampElementSection(s, i), "Spannbock", m_ArrayZugehoerigeSpannboecke[static_cast<size_t>(i)]);
}

bool CMagazinePlaceMainData::operator==(const CMagazinePlaceMainData& o) const
{
    // Coordinates are compared exactly, without a tolerance.
    auto same = [](const CVektor& a, const CVektor& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    return m_nAnschlagTyp == o.m_nAnschlagTyp && m_nSpannbockVariante == o.m_nSpannbockVariante &&
           m_nSpannbockRuecken_Y_Nr == o.m_nSpannbockRuecken_Y_Nr && same(m_AnschlagPos, o.m_AnschlagPos) &&
           same(m_AnschlagAusdehnung, o.m_AnschlagAusdehnung) &&
           m_ArrayZugehoerigeSpannboecke == o.m_ArrayZugehoerigeSpannboecke;
}

bool CMagazinePlaceMainDataArray::CheckZugehoerigeSpannboecke(int& placeIndex, int& minimum) const
{
    minimum = 2;
    for (size_t i = 0; i < size(); ++i) {
        const CArrayClampAssign& clamps = (*this)[i].m_ArrayZugehoerigeSpannboecke;
        bool differ = false;
        // Comparing neighbours is enough: if no neighbouring pair differs, all clamps are equal.
        // So {3, 3} fails, while {3, 3, 4} passes at its last pair.
        for (size_t k = 1; k < clamps.size() && !differ; ++k)
            differ = clamps[k] != clamps[k - 1];
        if (clamps.size() < 2 || !differ) {
            placeIndex = static_cast<int>(i);
            return false;
        }
    }
    return true;
}

bool CMagazinePlaceMainDataArray::CheckSpannbockVariante(const std::vector<int>& unitVariants, int& clampIndex,
                                                         int& placeIndex)
{
    for (size_t i = 0; i < size(); ++i) {
        CMagazinePlaceMainData& place = (*this)[i];
        for (size_t k = 0; k < place.m_ArrayZugehoerigeSpannboecke.size(); ++k) {
            const int clamp = place.m_ArrayZugehoerigeSpannboecke[k];
            // Tested before the access below, because the clamp number is used directly as an
            // index into unitVariants.
            if (clamp < 0 || static_cast<size_t>(clamp) >= unitVariants.size()) {
                clampIndex = clamp;
                placeIndex = static_cast<int>(i);
                return false;
            }
            const int variant = unitVariants[static_cast<size_t>(clamp)];
            // The first clamp is not compared, since its variant replaces whatever the place held.
            // With variants {1, 1, 2} and clamps {0, 2} the place takes 1 from clamp 0, then clamp
            // 2 brings 2 and the check fails with clampIndex 2. Variants taken up to that point
            // stay in the places.
            if (k > 0 && variant != place.m_nSpannbockVariante) {
                clampIndex = clamp;
                placeIndex = static_cast<int>(i);
                return false;
            }
            place.m_nSpannbockVariante = variant;
        }
    }
    return true;
}
