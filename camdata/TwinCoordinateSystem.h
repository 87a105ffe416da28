#pragma once
// CTwinCoordinateSystem: the pair of systems that places a macro or basic
// element. The origin system fixes where the element sits on its reference
// (a programming plane, or the zero-point system of the enclosing macro); the
// zero-point system, whose reference is always the twin's own origin system,
// carries the element's own position and orientation.
//
// CCoordinateSystem_pArray: the owned programming planes of a bar or BG,
// whose members reference each other.

#include <string>

#include "camdata/CoordinateSystem.h"
#include "foundation/MyTypedPtrArray.h"

class CTwinCoordinateSystem : public CObject {
public:
    CTwinCoordinateSystem() { m_ZeroPoint.SetReferenceSystem(&m_Origin); }
    CTwinCoordinateSystem(const CTwinCoordinateSystem& t) : CObject() { *this = t; }
    // Copies both systems; the zero-point system references the own origin.
    CTwinCoordinateSystem& operator=(const CTwinCoordinateSystem& t);
    ~CTwinCoordinateSystem() override = default;

    // Copy of s (with its reference pointer); angles recomputed; true.
    bool SetOriginCoordinateSystem(const CCoordinateSystem& s);
    // Copy of s whose reference stays the own origin; angles recomputed; true.
    bool SetZero_PointCoordinateSystem(const CCoordinateSystem& s);
    const CCoordinateSystem& GetOriginCoordinateSystem() const { return m_Origin; }
    const CCoordinateSystem& GetZeroPointCoordinateSystem() const { return m_ZeroPoint; }
    CCoordinateSystem& OriginSystem() { return m_Origin; }
    CCoordinateSystem& ZeroPointSystem() { return m_ZeroPoint; }

    // The element's position in origin coordinates.
    CVektor GetReferenceposition() const { return m_ZeroPoint.ReferencePosition.GetVector(); }
    // The same brought from the origin system into target (none: the top).
    CVektor GetReferencepositionImHauptsystem(const CCoordinateSystem* target) const;
    CVektor GetOriginDirectionvector() const { return m_Origin.DirectionVector.GetVector(); }
    CVektor GetZeroPoint_Directionvector() const { return m_ZeroPoint.DirectionVector.GetVector(); }
    CVektor GetZeroPoint_Referencevector() const { return m_ZeroPoint.ReferenceVector.GetVector(); }
    void SetZeroPoint_Directionvector(const CVektor& v);
    void SetZeroPoint_Referencevector(const CVektor& v);
    // Identifier of the origin system's reference system; {0, -1, ""} without.
    CCoordinateSystemIdentifer GetReferenceIdentifer() const;
    // Up the origin's reference chain: the first system whose type shares a
    // bit with mask; null when the chain ends.
    const CCoordinateSystem* FindReferenceSystem(int mask) const;
    // Moves the twin onto newReference without moving the element in main.
    bool MoveToReferenceSystem(const CCoordinateSystem* newReference, const CCoordinateSystem* main, int zeroPointIndex,
                               bool rightHanded);
    // Flips the handedness of both systems (origin first), angles recomputed.
    void ChangeCoordinateSystem();

protected:
    CCoordinateSystem m_Origin;
    CCoordinateSystem m_ZeroPoint;
};

class CCoordinateSystem_pArray : public CMyTypedPtrArray<CCoordinateSystem> {
public:
    CCoordinateSystem_pArray() = default;
    CCoordinateSystem_pArray(const CCoordinateSystem_pArray& s) : CMyTypedPtrArray<CCoordinateSystem>() { *this = s; }
    // Deep copy; references to source members are re-linked to the copies by
    // identifier (none when the copy has no such member).
    CCoordinateSystem_pArray& operator=(const CCoordinateSystem_pArray& s);
    CCoordinateSystem_pArray(CCoordinateSystem_pArray&&) noexcept = default;
    CCoordinateSystem_pArray& operator=(CCoordinateSystem_pArray&&) noexcept = default;

    CCoordinateSystem* GetCoordinateSystemFromName(const std::string& name) const;
    CCoordinateSystem* GetCoordinateSystemFromIdentifer(const CCoordinateSystemIdentifer& id) const;
    // From the second member on, among the members whose type shares a bit
    // with mask, the one whose direction is closest to direction (a later one
    // wins only when more than 1e-4 degrees closer); null when none.
    CCoordinateSystem* GetPlaneForDirection(const CVektor& direction, int mask) const;
    // Empties the array and creates the seven standard planes (base system and
    // the six work sides) of a bar box with extents (L, W, H) and offset;
    // appends the planes to keep (taken over) and numbers all by index.
    bool InitCoordinateSystem_pArray(const CVektor& offset, const CVektor& extents,
                                     CMyTypedPtrArray<CCoordinateSystem>* keep);
    void NumberByIndex();
};

// Of the planes 1 .. count-1 (planeAt(i) gives plane i, possibly null), the
// one whose type shares a bit with mask and whose direction is closest to
// direction (a later one wins only when more than 1e-4 degrees closer); null
// when none.
template <class PlaneAt>
auto NearestPlaneByDirection(int count, PlaneAt planeAt, const CVektor& direction, int mask) -> decltype(planeAt(0))
{
    decltype(planeAt(0)) best = nullptr;
    double bestAngle = 180.0;
    for (int i = 1; i < count; ++i) {
        const auto s = planeAt(i);
        if (s == nullptr || (s->GetIdentifer().Type & mask) == 0)
            continue;
        const double w = s->DirectionVector.GetVector().Winkel(direction);
        if (w < bestAngle - 1e-4) {
            best = s;
            bestAngle = w;
        }
    }
    return best;
}

// Work side names: 1 "oben", 2 "rechts", 3 "unten", 4 "links", 5 "anfang",
// 6 "ende" (exact); other indexes give "", other names -1.
std::string GetWorkSideName(int index);
int GetWorkSideIndex(const std::string& name);
// The standard plane of a work side (index 1 to 6) of a bar box, as
// InitCoordinateSystem_pArray builds it, on the given reference system.
CCoordinateSystem MakeWorkSidePlane(int side, const CVektor& offset, const CVektor& extents,
                                    const CCoordinateSystem* reference);
