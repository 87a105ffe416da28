/*
 * Keeps each macro or basic element placed by two linked systems, an origin and a zero point, and
 * builds the set of programming planes around a bar box. The zero-point system refers by raw
 * pointer to the origin beside it, so copies and assignments have to set that link anew. Changes
 * go into the vectors first and ComputeRotationAngle then brings the angles up to date, the
 * origin's before the zero point's. The plane array owns planes that refer to each other by
 * pointer, and one description of the six work sides serves both the array and single planes.
 */
#include "camdata/TwinCoordinateSystem.h"

CTwinCoordinateSystem& CTwinCoordinateSystem::operator=(const CTwinCoordinateSystem& t)
{
    if (this != &t) {
        m_Origin = t.m_Origin;
        m_ZeroPoint = t.m_ZeroPoint;
    }
    // The copied zero point may still refer to t's origin, which would dangle once t is gone. The
    // link is set even on self-assignment, where it changes nothing, and the copy constructor
    // relies on it too.
    m_ZeroPoint.SetReferenceSystem(&m_Origin);
    return *this;
}

bool CTwinCoordinateSystem::SetOriginCoordinateSystem(const CCoordinateSystem& s)
{
    // The zero point is not replaced, but its angles depend on the origin's handedness, so they
    // are recomputed after the origin's.
    m_Origin = s;
    m_Origin.ComputeRotationAngle();
    m_ZeroPoint.ComputeRotationAngle();
    return true;
}

bool CTwinCoordinateSystem::SetZero_PointCoordinateSystem(const CCoordinateSystem& s)
{
    m_ZeroPoint = s;
    m_ZeroPoint.SetReferenceSystem(&m_Origin);
    m_ZeroPoint.ComputeRotationAngle();
    return true;
}

CVektor CTwinCoordinateSystem::GetReferencepositionImHauptsystem(const CCoordinateSystem* target) const
{
    // The flag true converts a position; MoveToReferenceSystem passes false for its two direction
    // vectors.
    CVektor p = GetReferenceposition();
    m_Origin.RelativToMainSystem(p, true, target);
    return p;
}

void CTwinCoordinateSystem::SetZeroPoint_Directionvector(const CVektor& v)
{
    m_ZeroPoint.DirectionVector.SetVector(v);
    m_ZeroPoint.ComputeRotationAngle();
}

void CTwinCoordinateSystem::SetZeroPoint_Referencevector(const CVektor& v)
{
    m_ZeroPoint.ReferenceVector.SetVector(v);
    m_ZeroPoint.ComputeRotationAngle();
}

CCoordinateSystemIdentifer CTwinCoordinateSystem::GetReferenceIdentifer() const
{
    const CCoordinateSystem* r = m_Origin.GetReferenceSystem();
    return r != nullptr ? r->GetIdentifer() : CCoordinateSystemIdentifer();
}

const CCoordinateSystem* CTwinCoordinateSystem::FindReferenceSystem(int mask) const
{
    // The step limit ends the search with null should the references form a ring.
    int guard = 0;
    for (const CCoordinateSystem* s = m_Origin.GetReferenceSystem(); s != nullptr && guard < 10000;
         s = s->GetReferenceSystem(), ++guard) {
        if ((s->GetIdentifer().Type & mask) != 0)
            return s;
    }
    return nullptr;
}

bool CTwinCoordinateSystem::MoveToReferenceSystem(const CCoordinateSystem* newReference, const CCoordinateSystem* main,
                                                  int zeroPointIndex, bool rightHanded)
{
    // Position and both directions are taken to main coordinates while the old origin still
    // stands; after AdjustCoordinateSystem they could no longer be derived. When that call fails,
    // the zero-point system is still unchanged.
    CVektor p = m_ZeroPoint.ReferencePosition.GetVector();
    CVektor d = m_ZeroPoint.DirectionVector.GetVector();
    CVektor r = m_ZeroPoint.ReferenceVector.GetVector();
    m_Origin.RelativToMainSystem(p, true, main);
    m_Origin.RelativToMainSystem(d, false, main);
    m_Origin.RelativToMainSystem(r, false, main);
    if (!m_Origin.AdjustCoordinateSystem(newReference, main, zeroPointIndex, rightHanded))
        return false;
    // With the origin's own position at zero, the conversion back below puts the whole offset into
    // the zero-point system, so this has to come before it.
    if (m_Origin.GetReferenceSystem() != nullptr)
        m_Origin.ReferencePosition.SetVector(CVektor(0, 0, 0));
    if (rightHanded != m_ZeroPoint.IsRightHanded()) {
        m_ZeroPoint.SetRightHanded(!m_ZeroPoint.IsRightHanded());
        m_ZeroPoint.ComputeRotationAngle();
    }
    m_Origin.MainToRelativSystem(p, true, main);
    m_Origin.MainToRelativSystem(d, false, main);
    m_Origin.MainToRelativSystem(r, false, main);
    m_ZeroPoint.ReferencePosition.SetVectorCheckFormula(p);
    m_ZeroPoint.DirectionVector.SetVector(d);
    m_ZeroPoint.ReferenceVector.SetVector(r);
    m_ZeroPoint.ComputeRotationAngle();
    return true;
}

void CTwinCoordinateSystem::ChangeCoordinateSystem()
{
    m_Origin.SetRightHanded(!m_Origin.IsRightHanded());
    m_Origin.ComputeRotationAngle();
    m_ZeroPoint.SetRightHanded(!m_ZeroPoint.IsRightHanded());
    m_ZeroPoint.ComputeRotationAngle();
}

CCoordinateSystem_pArray& CCoordinateSystem_pArray::operator=(const CCoordinateSystem_pArray& s)
{
    if (this == &s)
        return *this;
    DeleteAll();
    for (const auto& m : s)
        Add(std::make_unique<CCoordinateSystem>(*m));
    // A second pass, since a plane may refer to one that stands later in the array and is not yet
    // copied in the first. Copies keep the index of their source, and s must hold no empty slot.
    for (int i = 0; i < GetSize(); ++i) {
        const CCoordinateSystem* ref = s[i]->GetReferenceSystem();
        if (ref != nullptr)
            GetAt(i)->SetReferenceSystem(GetCoordinateSystemFromIdentifer(ref->GetIdentifer()));
    }
    return *this;
}

CCoordinateSystem* CCoordinateSystem_pArray::GetCoordinateSystemFromName(const std::string& name) const
{
    for (const auto& m : *this)
        if (m && m->GetName() == name)
            return m.get();
    return nullptr;
}

CCoordinateSystem*
CCoordinateSystem_pArray::GetCoordinateSystemFromIdentifer(const CCoordinateSystemIdentifer& id) const
{
    for (const auto& m : *this)
        if (m && m->GetIdentifer() == id)
            return m.get();
    return nullptr;
}

CCoordinateSystem* CCoordinateSystem_pArray::GetPlaneForDirection(const CVektor& direction, int mask) const
{
    return NearestPlaneByDirection(
        GetSize(), [this](int i) { return GetAt(i); }, direction, mask);
}

std::string GetWorkSideName(int index)
{
    static const char* const kNames[] = {"oben", "rechts", "unten", "links", "anfang", "ende"};
    // Side 1 is kNames[0], side 6 is kNames[5].
    return index >= 1 && index <= 6 ? kNames[index - 1] : "";
}

int GetWorkSideIndex(const std::string& name)
{
    // The six names are all non-empty, so an empty name ends at -1.
    for (int i = 1; i <= 6; ++i)
        if (GetWorkSideName(i) == name)
            return i;
    return -1;
}

namespace {

// make(name, position, direction, reference, expansion) for the work side's
// plane, so that each caller builds the system where it is to live.
template <class Make>
auto WorkSidePlane(int side, const CVektor& o, const CVektor& e, Make&& make)
{
    // The expansion's first value runs along the reference vector and its third along the
    // direction, through the box. A box of 6000 x 50 x 80 at offset 0 gives side 1 at (0, 0, 80)
    // with (6000, 50, 80), and side 6 at (6000, 0, 80) with (80, 50, 6000).
    const double l = e.x, w = e.y, h = e.z;
    switch (side) {
    case 1: return make("oben", o + CVektor(0, 0, h), {0, 0, -1}, {1, 0, 0}, {l, w, h});
    case 2: return make("rechts", o, {0, 1, 0}, {1, 0, 0}, {l, h, w});
    case 3: return make("unten", o + CVektor(0, w, 0), {0, 0, 1}, {1, 0, 0}, {l, w, h});
    case 4: return make("links", o + CVektor(0, w, h), {0, -1, 0}, {1, 0, 0}, {l, h, w});
    case 5: return make("anfang", o, {1, 0, 0}, {0, 0, 1}, {h, w, l});
    default: return make("ende", o + CVektor(l, 0, h), {-1, 0, 0}, {0, 0, -1}, {h, w, l});
    }
}

}  // namespace

CCoordinateSystem MakeWorkSidePlane(int side, const CVektor& o, const CVektor& e, const CCoordinateSystem* reference)
{
    return WorkSidePlane(side, o, e,
                         [&](const char* name, const CVektor& position, const CVektor& direction,
                             const CVektor& referenceVector, const CVektor& expansion) {
                             return CCoordinateSystem(CCoordinateSystemIdentifer::kSidePlane, name, true, position,
                                                      direction, referenceVector, expansion, reference);
                         });
}

bool CCoordinateSystem_pArray::InitCoordinateSystem_pArray(const CVektor& offset, const CVektor& extents,
                                                           CMyTypedPtrArray<CCoordinateSystem>* keep)
{
    DeleteAll();
    // The base plane, six side planes and the planes kept.
    reserve(7 + (keep != nullptr ? keep->size() : 0));
    auto base =
        std::make_unique<CCoordinateSystem>(CCoordinateSystemIdentifer::kBase, "Profil_Basis", true, CVektor(0, 0, 0),
                                            CVektor(0, 0, -1), CVektor(1, 0, 0), extents, nullptr);
    // The side planes refer to the base by this pointer. It stays valid when the array takes
    // ownership, as the object itself does not move.
    const CCoordinateSystem* b = base.get();
    Add(std::move(base));
    for (int side = 1; side <= 6; ++side)
        Add(WorkSidePlane(side, offset, extents,
                          [&](const char* name, const CVektor& position, const CVektor& direction,
                              const CVektor& reference, const CVektor& expansion) {
                              return std::make_unique<CCoordinateSystem>(CCoordinateSystemIdentifer::kSidePlane, name,
                                                                         true, position, direction, reference,
                                                                         expansion, b);
                          }));
    if (keep != nullptr) {
        for (auto& k : *keep)
            if (k)
                Add(std::move(k));
        // The slots are empty pointers after the move, so they are dropped.
        keep->clear();
    }
    // Numbered last: the base gets 0, each work side its own index 1 to 6, and the kept planes
    // follow from 7.
    NumberByIndex();
    return true;
}

void CCoordinateSystem_pArray::NumberByIndex()
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) != nullptr)
            GetAt(i)->Identifer().Identifer = i;
}
