#pragma once
// CMagazinePlaceMainData: the configured part of a magazine place as the
// machine data keep it - kind of stop, clamp-block variant, back clamp, the
// stop's position and extent and the clamping units assigned to the place.
// CMagazinePlaceMainDataArray is the machine data's list of them with two
// consistency checks.
//
// Archive record (schema 2, versionable): the class tag, three int32, the stop
// position and the stop extent (three doubles each), then the assigned clamps
// (count, then int32 each). A schema-1 record ends after the vectors: its
// assigned clamps come back empty.
//
// XML (element section "MagazinePlaceMainDataArray/MagazinePlaceMainData[@Name='%d']"):
// the member keys, then the sub-section "<section>/ArrayZugehoerigeSpannboecke"
// with "Size" and one "ZugehoerigeSpannboecke[@Name='%d']" section per clamp
// holding the key "Spannbock".

#include <string>
#include <type_traits>
#include <vector>

#include "foundation/Vektor.h"
#include "platform/Object.h"

class CArchive;
class CCamXmlData;

// The numbers of the clamping units that belong to a place.
using CArrayClampAssign = std::vector<int>;

class CMagazinePlaceMainData : public CObject {
    DECLARE_SERIAL(CMagazinePlaceMainData)

public:
    // The XML sub-section of the assigned clamps and its element name.
    static constexpr const char* kClampListSection = "ArrayZugehoerigeSpannboecke";
    static constexpr const char* kClampElement = "ZugehoerigeSpannboecke";

    CMagazinePlaceMainData() = default;
    CMagazinePlaceMainData(const CMagazinePlaceMainData& other) = default;
    CMagazinePlaceMainData& operator=(const CMagazinePlaceMainData& other) = default;
    ~CMagazinePlaceMainData() override = default;

    void Serialize(CArchive& ar) override;
    virtual void AssertValid() const {}
    virtual void Dump(void* /*dumpContext*/) const {}
    // Copies every member (onto itself: nothing changes).
    virtual void Copy(const CMagazinePlaceMainData& other);

    void WriteXml(CCamXmlData& xml, const std::string& section) const;
    // Missing keys leave their values; the clamp list takes the stored "Size"
    // (a negative or absurd size reads as an empty list).
    void ReadXml(const CCamXmlData& xml, const std::string& section);
    // Appends the clamp sub-section with its element sections (the document's
    // structure, before values are written).
    void CreateXmlStructure(CCamXmlData& xml, const std::string& section) const;

    bool operator==(const CMagazinePlaceMainData& other) const;

    int m_nAnschlagTyp = 0;             // stop type
    int m_nSpannbockVariante = 0;       // clamp-block variant
    int m_nSpannbockRuecken_Y_Nr = -1;  // number of the back clamp in Y
    CVektor m_AnschlagPos;              // keys m_AnschlagPos_X, _Y, _Z
    CVektor m_AnschlagAusdehnung;       // keys m_AnschlagAusdehnung_X, _Y, _Z
    CArrayClampAssign m_ArrayZugehoerigeSpannboecke;
};

class CMagazinePlaceMainDataArray : public std::vector<CMagazinePlaceMainData> {
public:
    using std::vector<CMagazinePlaceMainData>::vector;

    // minimum := 2. False with placeIndex set for the first place with fewer
    // than two assigned clamps or with all its assigned clamps equal.
    bool CheckZugehoerigeSpannboecke(int& placeIndex, int& minimum) const;

    // Goes through the assigned clamps of every place: a clamp index outside
    // the clamping units, or a clamp whose variant differs from the one the
    // place took from its first clamp, answers false with the clamp index and
    // the place index. The places take the variants of their clamps.
    // unitVariants[i] is the m_nSpannbockVariante of clamping unit i.
    bool CheckSpannbockVariante(const std::vector<int>& unitVariants, int& clampIndex, int& placeIndex);

    // The same over the machine's clamping units (anything whose elements
    // reach a CClampData through * or ->, or CClampData values).
    template <class Units>
    bool CheckSpannbockVariante(const Units& units, int& clampIndex, int& placeIndex)
    {
        std::vector<int> variants;
        for (const auto& unit : units) {
            if constexpr (requires { unit.m_nSpannbockVariante; })
                variants.push_back(unit.m_nSpannbockVariante);
            else
                variants.push_back(unit->m_nSpannbockVariante);
        }
        return CheckSpannbockVariante(variants, clampIndex, placeIndex);
    }
};
