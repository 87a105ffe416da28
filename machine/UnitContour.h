#pragma once
// CUnitContour: the spindle interference contour that a machining unit and a
// machine entry own, as the machine and the machine entries use it: its
// reference position and moves, the tool box, the holder box of a tool place,
// the answers of the unit's spindle box file, and the rebuilds for a tool or
// an entry and the entry's interference region, which the contour classes
// of the collision check build (CContourSpindel and this model's
// CContourSpindel_Krv). The machine gets this model's contour from the
// installed contour factory (machine/ContourFactory.h).
//
// The unit's state fields live here, so copying through this class copies a
// whole contour of any derived class.

#include <memory>
#include <vector>

#include "foundation/Schwenkwinkel.h"
#include "foundation/Vektor.h"
#include "machine/Stoerkontur.h"
#include "machine/ToolPlace.h"

class CMachine;
class CToolData;
class CBasisEintrag;
class CBasisStoerbereich;
class CStoerkonturDatei;

class CUnitContour : public CStoerkontur {
    DECLARE_DYNAMIC(CUnitContour)

public:
    CUnitContour() = default;
    CUnitContour(const CUnitContour& other) = default;
    // The boxes (the interference contour's assignment) and the unit's state fields.
    CUnitContour& operator=(const CUnitContour& other);
    ~CUnitContour() override = default;

    // A new contour of this contour's runtime class with this contour's data,
    // or null when that class cannot be created or is no unit contour.
    std::unique_ptr<CUnitContour> Clone() const;

    // Rebuilds the boxes for the machine (may be null), tool, angles and the
    // leave-out-neutral flag.
    virtual bool KonturErzeugen(CMachine* machine, const CToolData& tool, const CSchwenkwinkel& angles,
                                int ohneNeutrale) = 0;
    // Rebuilds the contour for a machine entry (angles and tool place of the
    // entry) or, without one, for the unit's current state; v is not used.
    virtual bool KonturAktualisieren(CMachine* machine, CBasisEintrag* entry, int ohneNeutrale, const CVektor& v) = 0;

    CVektor GetPosition() const { return m_Position; }
    // Unset coordinates of p keep the current value; the boxes move by the difference.
    bool SetPosition(const CVektor& p);
    // Moves the reference position (where defined) and the boxes.
    bool Verschieben(const CVektor& d);

    // Spindle type of the unit's box file; -1 without one.
    int GetSpindelTyp() const;
    // The box file's tool rotation; false without box file.
    bool GetEinheitSchwenkwinkel(double& a, double& b, double& c) const;
    bool GetEinheitSchwenkwinkel(CSchwenkwinkel& w) const { return GetEinheitSchwenkwinkel(w.A, w.B, w.C); }
    // Swivel angles that go with a tool, by spindle type.
    bool GetWerkzeugSchwenkwinkel(const CToolData& tool, double& a, double& b, double& c) const;
    // Index of the holder box for the tool place; -1 when none. This machine
    // has one holder number (0) for every place.
    int GetQuadergruppeWerkzeugplatz(const CToolPlace& place) const;
    // Offset of the tool box from the root of its chain of reference boxes;
    // false without a valid tool box.
    bool GetQuaderOffset(CVektor& offset) const;
    // Index of the tool box (the reference box of the unit's tool offset), -1 none.
    int GetWerkzeugQuader() const { return m_nWerkzeugQuader; }

    // Computes (or finds) the entry's interference region for its current
    // tool and swivel state, stores it in the entry and answers its status:
    // 0 no interference, 2 no region, 3 the spindle meets the machine or a
    // sweep failed, 4 it meets the profile. The paths are the approach
    // computation's (null for every other caller).
    virtual int GetStoerbereich(CBasisEintrag& entry, CBasisStoerbereich*& region, const std::vector<CVektor>* p,
                                const std::vector<CVektor>* q, int machineType) = 0;

    int m_nMaschinenTyp = 0;
    int m_nWerkzeugQuader = -1;
    int m_nEinheit = -1;
    CToolPlace m_Werkzeugplatz;
    CSchwenkwinkel m_Schwenkwinkel;
    CVektor m_Position;

protected:
    // The unit's spindle box file (by machine type and unit), or null.
    const CStoerkonturDatei* BoxFile() const;
};
