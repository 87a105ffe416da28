#pragma once
// Point lists: CVektorArray (an ordered list of points, an open polyline or,
// when its last point repeats its first, a closed contour in the XY plane),
// CVectorArrayWithType (a point list with a caller's type code and bounds),
// CVektorArrayList (a list of point lists) and the point tolerance tests.

#include <cstdint>
#include <list>
#include <vector>

#include "foundation/ValueArray.h"
#include "foundation/Vektor.h"
#include "platform/Object.h"

class CArchive;
class CLinie;
using CLinieArray = CValueArray<CLinie>;

class CVektorArray : public CObject, public CValueArray<CVektor> {
public:
    CVektorArray() = default;
    CVektorArray(std::initializer_list<CVektor> init) : CValueArray<CVektor>(init) {}
    CVektorArray(const CVektorArray& other) : CObject(), CValueArray<CVektor>(other) {}
    CVektorArray(CVektorArray&& other) noexcept : CObject(), CValueArray<CVektor>(std::move(other)) {}
    CVektorArray& operator=(const CVektorArray& other)
    {
        if (this != &other)
            m_data = other.m_data;
        return *this;
    }
    CVektorArray& operator=(CVektorArray&& other) noexcept
    {
        if (this != &other)
            m_data = std::move(other.m_data);
        return *this;
    }
    ~CVektorArray() override = default;

    // Archive form: the count in the archive's count encoding, then x, y, z of
    // every point. Loading a count larger than the data throws the archive's
    // exception when the data runs out (no allocation is made for it up front).
    void Serialize(CArchive& ar) override;

    // Same count and every pair of points equal (1e-5 per axis).
    bool operator==(const CVektorArray& other) const;
    bool operator!=(const CVektorArray& other) const { return !(*this == other); }

    void Verschieben(const CVektor& v);
    // Multiplies every point per axis by s.
    void Skalieren(const CVektor& s);
    void Drehung_C(double winkel);
    // Turns every point so that the direction `von` turns into `nach`; the angles
    // used are written to the outputs that are given. False (nothing moved) when
    // no angles are found.
    bool AufRichtungDrehen(const CVektor& von, const CVektor& nach, double* pA = nullptr, double* pB = nullptr,
                           double* pC = nullptr);

    // Appends a copy of the first point when the last one differs from it.
    void Schliessen();
    // Reverses the order in place; answers the number of swaps (count / 2).
    int Umkehren();
    // Each point but the last takes the negated z of its successor; the last z becomes 0.
    void ZWerteNachUmkehrenVerschieben();
    // Removes the point at the index; an index at or past the end removes the
    // last point. A negative index or an empty list throws krv::RangeError.
    void PunktEntfernen(int index);
    // Inserts the point at the index (0..count); other indexes throw.
    void PunktEinfuegen(int index, const CVektor& p);
    // Removes every point equal (1e-5 per axis) to the point before it.
    void DoppeltePunkteEntfernen();
    // True when some point lies at most `abstand` from p.
    bool PunktInNaehe(const CVektor& p, double abstand) const;

    // Signed area in the XY plane (positive counter-clockwise); the list is
    // taken as closed whether or not it repeats its first point.
    double Flaeche() const;
    // Area centroid in the XY plane, z = 0 (divides by the area).
    CVektor Schwerpunkt() const;
    // 1 when the signed area is negative (clockwise), else 2.
    int GetUmlaufsinn() const;

    // This list becomes a copy of the other with every point's axes exchanged
    // to (z, x, y), or back to (y, z, x).
    void AchsenZyklischKopieren(const CVektorArray& other);
    void AchsenZyklischZurueckKopieren(const CVektorArray& other);

    // Appends one line from point i-1 to point i for every i from 1 on; true.
    bool InLinienZerlegen(CLinieArray& linien) const;

    // Stores this list into the byte array (which then holds exactly the
    // archived bytes) or loads it from there. A blob that is shorter than its
    // count says, or damaged, throws CArchiveException and leaves the list
    // unchanged.
    void ObjektInByteArraySerialisieren(std::vector<std::uint8_t>& bytes, bool storing);
};

// A point list with the caller's type code and the axis-parallel bounds of its
// points. The bounds are only as current as the last BoundsBerechnen or
// BoundsErweitern. Its archive form is that of the point list (points only).
class CVectorArrayWithType : public CVektorArray {
public:
    static constexpr double kMinStart = 9999999.0;
    static constexpr double kMaxStart = -9999999.0;

    int type = 0;
    double xmin = kMinStart;
    double xmax = kMaxStart;
    double ymin = kMinStart;
    double ymax = kMaxStart;
    double zmin = kMinStart;
    double zmax = kMaxStart;

    CVectorArrayWithType() = default;
    CVectorArrayWithType(const CVectorArrayWithType&) = default;
    CVectorArrayWithType& operator=(const CVectorArrayWithType&) = default;
    // Moves, so that a list of contours grows and shrinks without copying
    // their points.
    CVectorArrayWithType(CVectorArrayWithType&&) noexcept = default;
    CVectorArrayWithType& operator=(CVectorArrayWithType&&) noexcept = default;
    // Points only; type 0, bounds reset.
    explicit CVectorArrayWithType(const CVektorArray& points) : CVektorArray(points) {}

    int GetType() const { return type; }
    void SetType(int t) { type = t; }

    void BoundsZuruecksetzen();
    void BoundsErweitern(const CVektor& p);
    void BoundsBerechnen();
    // Recomputes the bounds and replaces the points by the corners
    // (xmin, ymin, 0), (xmin, ymax, 0), (xmax, ymax, 0), (xmax, ymin, 0).
    void HuellrechteckBilden();
};

// A list of point lists (the tessellation returns its results in one).
// Elements keep their addresses while others are added or removed.
class CVektorArrayList : public CObject {
public:
    using iterator = std::list<CVektorArray>::iterator;
    using const_iterator = std::list<CVektorArray>::const_iterator;

    CVektorArrayList() = default;
    CVektorArrayList(const CVektorArrayList& other) : CObject(), m_list(other.m_list) {}
    // Empties this list, then appends a copy of every point list of the other.
    CVektorArrayList& operator=(const CVektorArrayList& other)
    {
        if (this != &other)
            m_list = other.m_list;
        return *this;
    }

    int GetCount() const { return static_cast<int>(m_list.size()); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_list.empty(); }
    void RemoveAll() { m_list.clear(); }

    CVektorArray& AddTail(const CVektorArray& a)
    {
        m_list.push_back(a);
        return m_list.back();
    }
    CVektorArray& AddHead(const CVektorArray& a)
    {
        m_list.push_front(a);
        return m_list.front();
    }
    // Head and tail access; an empty list throws krv::RangeError.
    CVektorArray& GetHead();
    CVektorArray& GetTail();
    void RemoveHead();
    void RemoveTail();
    // The point list at position i (0-based); outside the list throws.
    CVektorArray& GetAt(int i);
    const CVektorArray& GetAt(int i) const;
    void RemoveAt(int i);

    iterator begin() { return m_list.begin(); }
    iterator end() { return m_list.end(); }
    const_iterator begin() const { return m_list.begin(); }
    const_iterator end() const { return m_list.end(); }

private:
    std::list<CVektorArray> m_list;
};

// True when b differs from a by less than 0.05 on each of x, y and z.
bool PunktInToleranz(const CVektor& a, const CVektor& b);
// The same on x and y only when the flag is not 0.
bool PunktInToleranzXY(const CVektor& a, const CVektor& b, int nurXY);
// First position from which every point of the sequence matches the list's
// points within 0.05 per axis; -1 when there is none.
int TeilfolgeSuchen(const CVektorArray& liste, const CVektorArray& folge);
