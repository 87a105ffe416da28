#pragma once
// CContourSpindel: the spindle interference contour of one machining unit: the
// boxes of the unit's spindle box file, turned to the unit's swivel angles,
// with the reference position of the contour.
//
// This is the share that the machine model uses: copying, moving, the box
// file's spindle type and tool rotation, the holder box of a tool place and
// the offset of the tool box. Building the boxes (KonturErzeugen) belongs to
// this model's contour class; the base answers false.

#include <memory>

#include "collision/Stoerkontur.h"
#include "foundation/Schwenkwinkel.h"
#include "foundation/Vektor.h"
#include "machine/ToolPlace.h"

class CMachine;
class CToolData;
class CBasisEintrag;
class CStoerkonturDatei;

class CContourSpindel : public CStoerkontur {
    DECLARE_DYNCREATE(CContourSpindel)

public:
    CContourSpindel();
    CContourSpindel(const CContourSpindel& other) = default;
    CContourSpindel& operator=(const CContourSpindel& other);
    ~CContourSpindel() override = default;

    // Rebuilds the boxes for the machine (may be null), tool, angles and mode.
    virtual bool KonturErzeugen(CMachine* machine, const CToolData& tool, const CSchwenkwinkel& angles,
                                int mode);
    // Rebuilds the contour for a machine entry; needs the machine entries.
    virtual bool KonturAktualisieren(CMachine* machine, CBasisEintrag* entry, int mode, const CVektor& v);

    // A new contour of the source's runtime class with the source's data, or
    // null when that class is not a spindle contour.
    static std::unique_ptr<CContourSpindel> CreateCopy(const CContourSpindel& source);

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

    int m_nMaschinenTyp = 0;
    int m_nWerkzeugQuader = -1;
    int m_nEinheit = -1;
    CToolPlace m_Werkzeugplatz;
    CSchwenkwinkel m_Schwenkwinkel;
    CVektor m_Position;

private:
    const CStoerkonturDatei* BoxFile() const;
};
