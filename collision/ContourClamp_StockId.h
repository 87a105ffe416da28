#pragma once
// CContourClamp_StockId: the key of the clamp-contour cache: everything that
// shapes a clamp contour (machine type, clamp index, clamp state, clamp
// position, the names of the clamped profiles and the profile height the
// clamp keeps, which sizes a contour without profiles).

#include <string>
#include <vector>

#include "foundation/Vektor.h"
#include "platform/Object.h"

class CContourClamp_StockId : public CObject {
    DECLARE_DYNCREATE(CContourClamp_StockId)

public:
    CContourClamp_StockId() = default;
    CContourClamp_StockId(int maschinenTyp, int spannIndex, bool zustand, const CVektor& position,
                          std::vector<std::string> profilnamen);
    CContourClamp_StockId(const CContourClamp_StockId& other) = default;
    CContourClamp_StockId& operator=(const CContourClamp_StockId& other) = default;
    ~CContourClamp_StockId() override = default;

    // ---- Virtual operations ----
    virtual void Zuweisen(const CContourClamp_StockId& other) { *this = other; }
    // Equal fields; positions equal within the vector tolerance.
    virtual bool IstGleich(const CContourClamp_StockId& other) const;
    // First difference decides: machine type, clamp index, position (exact,
    // x then y then z), number of names, names in order, profile height,
    // clamp state.
    virtual bool IstKleiner(const CContourClamp_StockId& other) const;

    bool operator<(const CContourClamp_StockId& other) const { return IstKleiner(other); }
    bool operator==(const CContourClamp_StockId& other) const { return IstGleich(other); }

    int m_nMaschinenTyp = 0;
    int m_nSpannIndex = -1;
    bool m_bZustand = false;
    CVektor m_Position;
    std::vector<std::string> m_Profilnamen;
    double m_dProfilhoehe = 0.0;  // the clamp's profile height the contour is sized by
};
