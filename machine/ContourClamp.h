#pragma once
// CContourClamp: the interference contour of one clamp block (vice): the boxes
// of the clamp box file "SPANNBOCK_QUADER.TXT", sized through machine
// variables computed from the clamped profile, plus one box for the profile
// cross-section, all moved to the clamp's position. The base class builds
// nothing; this model's contour is CContourClamp_Krv.

#include <vector>

#include "frame/StoerkonturDatei.h"
#include "machine/Stoerkontur.h"

class CMachine;
class CSpanneinheit;
class CProfilDaten;
class CGlobalMachineAccess;
class CContourClampCache;

// The profile data a clamp contour is built for, in list order; a null entry
// stands for an empty one. The list does not own them.
using CContourClampProfile = std::vector<const CProfilDaten*>;

class CContourClamp : public CStoerkontur {
    DECLARE_DYNCREATE(CContourClamp)

public:
    CContourClamp() = default;
    CContourClamp(const CContourClamp& other) = default;
    // Copies the machine type, the box-file object and the base contour.
    CContourClamp& operator=(const CContourClamp& other);
    ~CContourClamp() override = default;

    // Builds the contour of clamp unit k of the machine for the profile of
    // the first magazine place that lies over the clamp. The base answers false.
    virtual bool KonturErzeugen(CMachine* machine, int clampIndex, CGlobalMachineAccess* access,
                                CContourClampCache* cache);
    // Builds the contour from the clamp unit's data, the profile list and the
    // machine's reference point. The base answers false.
    virtual bool KonturAusDatenErzeugen(CSpanneinheit& unit, int clampIndex, const CContourClampProfile& profiles,
                                        const CVektor& reference, CGlobalMachineAccess* access,
                                        CContourClampCache* cache);

    int m_nMaschinenTyp = 0;
    CStoerkonturDatei m_QuaderDatei;
};
