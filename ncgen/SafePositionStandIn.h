#pragma once
// Stand-in: the safe position of a machine entry and the head's swivel
// position, until the collision folder's safe positions and the machine's
// swivel-position query are merged.
//
// The safe position leaves (retract) or reaches (approach) the entry
// straight along Z through the safe height m_Z_SicherheitAbsolut: its own
// point E is the entry's end (retract) or start (approach), the plane point,
// the intermediate points and the transfer point lie above E at the safe
// height, and the lift point is the safe height alone. Every entry is in
// zone 0.

#include "foundation/Schwenkwinkel.h"
#include "foundation/Vektor.h"
#include "frame/FehlerDaten.h"

class CBasisEintrag;
class CMachine;

class CSafePositionStandIn {
public:
    // mode 1 retract, 0 approach; false when the entry or the machine data is missing.
    bool Berechnen(CMachine* machine, CBasisEintrag* entry, int mode);
    // Both leave through the same safe height.
    bool Compare(const CSafePositionStandIn& other) const { return m_P.z == other.m_P.z; }
    int GetZone() const { return 0; }
    CVektor GetPosition() const { return m_E; }
    CVektor GetTransferPoint(const CSafePositionStandIn* towards) const;
    CVektor GetIntermediateB() const { return m_P; }
    CVektor GetIntermediateA2() const { return m_P; }
    CVektor GetPlanePoint() const { return m_P; }
    CVektor GetLiftPoint() const { return CVektor(CVektor::kUndefiniert, CVektor::kUndefiniert, m_P.z); }

    CHWQFehlerInfo m_FehlerInfo;

private:
    int m_nModus = 0;
    CVektor m_E;
    CVektor m_P;
};

// The position at which the head of the machine's first unit can take the
// angles: the hint, its unset X and Y taken from the unit's position; false
// when X or Y is still unknown.
bool SwivelPositionFor(CMachine& machine, const CSchwenkwinkel& angles, const CVektor& hint, CVektor& out);
