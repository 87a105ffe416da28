#pragma once
// CSpannbock: the working record of one clamp block that the clamp
// positioning moves along X - its position, its shifting range taken from the
// machine, and two lists of boundaries that neighbouring blocks or machinings
// set (CSpannbockBereichsGrenze), from which its current lower and upper
// limits follow: the lower limit is the largest lower boundary, the upper
// limit the smallest upper boundary, both kept within the shifting range.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Object.h"

// A named range boundary of a clamp block; identified by name and id together.
class CSpannbockBereichsGrenze : public CObject {
public:
    CSpannbockBereichsGrenze() = default;
    CSpannbockBereichsGrenze(std::string name, std::int16_t id, double position)
        : m_strName(std::move(name)), m_nId(id), m_dPosition(position)
    {}
    CSpannbockBereichsGrenze(const CSpannbockBereichsGrenze&) = default;
    CSpannbockBereichsGrenze& operator=(const CSpannbockBereichsGrenze&) = default;
    ~CSpannbockBereichsGrenze() override = default;

    // Same name and id (the position is not compared).
    bool IsSame(const CSpannbockBereichsGrenze& other) const
    {
        return m_strName == other.m_strName && m_nId == other.m_nId;
    }

    std::string m_strName;
    std::int16_t m_nId = -1;
    double m_dPosition = 0.0;
};

class CSpannbock : public CObject {
public:
    CSpannbock() = default;
    CSpannbock(const CSpannbock& other) = default;
    CSpannbock& operator=(const CSpannbock& other) = default;
    ~CSpannbock() override = default;

    // Takes shifting range and X collision width of clamping unit clampIndex
    // (from the active machine, through its locked proxy) and the X offset of
    // the clamp blocks (from the active machine's machine data); changes
    // nothing when either cannot be had.
    void SetSpanneinheitFromMachine(int clampIndex, int machineKey);

    // Empties both lists; the limits go back to the ends of the shifting range.
    void ResetGrenzen();
    CSpannbockBereichsGrenze GetMinGrenze() const { return m_MinGrenze; }
    CSpannbockBereichsGrenze GetMaxGrenze() const { return m_MaxGrenze; }
    // When the list holds a boundary of that name and id: its position into
    // boundary, true.
    bool ContainsMinGrenze(CSpannbockBereichsGrenze& boundary) const;
    bool ContainsMaxGrenze(CSpannbockBereichsGrenze& boundary) const;
    // Refused (false, nothing changed) when the boundary lies on the wrong side
    // of the other limit. Otherwise it joins its list and the limit is
    // recomputed; false when the limit had to be held at an end of the
    // shifting range (the boundary stays in the list).
    bool AddMinGrenze(const CSpannbockBereichsGrenze& boundary);
    bool AddMaxGrenze(const CSpannbockBereichsGrenze& boundary);
    // Removes every boundary of that name and id and recomputes the limit.
    void RemoveMinGrenze(const CSpannbockBereichsGrenze& boundary);
    void RemoveMaxGrenze(const CSpannbockBereichsGrenze& boundary);

    const std::vector<CSpannbockBereichsGrenze>& GetMinGrenzen() const { return m_MinGrenzenListe; }
    const std::vector<CSpannbockBereichsGrenze>& GetMaxGrenzen() const { return m_MaxGrenzenListe; }

    bool m_bFlag1 = false;
    bool m_bFlag2 = false;
    bool m_bFlag3 = false;
    std::int16_t m_nNummer = 0;
    std::string m_strName;
    std::int16_t m_nId = -1;
    double m_dPosition = 0.0;
    bool m_bFlag = false;
    CSpannbockBereichsGrenze m_MinGrenze;  // current lower limit
    CSpannbockBereichsGrenze m_MaxGrenze;  // current upper limit
    std::vector<CSpannbockBereichsGrenze> m_MinGrenzenListe;
    std::vector<CSpannbockBereichsGrenze> m_MaxGrenzenListe;
    int m_nMachineKey = 0;
    int m_nSpanneinheitIndex = -1;               // clamping unit index
    double m_dVerschiebposition_Min = 999999.0;  // shifting range
    double m_dVerschiebposition_Max = -999999.0;
    double m_dX_Kollision = 999999.0;          // X collision width
    double m_dSpannbock_X_Versatz = 999999.0;  // X offset of the clamp blocks
};

// A list of clamp blocks.
using ARRAY_SPANNBOCKLISTE = std::vector<CSpannbock>;
