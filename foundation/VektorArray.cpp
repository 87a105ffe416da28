/*
 * Edits, measures, compares and stores ordered lists of 3D points, and keeps lists of such lists.
 * Most methods work straight on the shared vector m_data. Those that build a new content from
 * other data (loading, axis exchange) fill a separate vector first and move it in at the end.
 * Winding and centroid both rest on the signed area, so they share its sign convention and its
 * view of the list as closed. Bounds are separate state that does not follow changes to the
 * points. Bad indexes end in a range error before a container is touched.
 */
#include "foundation/VektorArray.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/Linie.h"
#include "platform/Archive.h"
#include "platform/Errors.h"
#include "platform/MemFile.h"

// ---- CVektorArray --------------------------------------------------------

void CVektorArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(m_data.size());
        for (CVektor& p : m_data)
            p.Serialize(ar);
        return;
    }
    // A count that cannot fit the bytes left (24 per point) is refused before
    // anything is allocated for it; the points are read into a new list so
    // that a failure leaves this one unchanged.
    const std::uint64_t n = ar.ReadCount(24);
    std::vector<CVektor> punkte;
    // The reservation stops at 65536 points, whatever count was read. A list of 1,000,000 points
    // starts with that room and grows as points really arrive.
    punkte.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(n, 1u << 16)));
    for (std::uint64_t i = 0; i < n; ++i) {
        CVektor p;
        p.Serialize(ar);
        punkte.push_back(p);
    }
    // Reached only when every point was read. An exception from the loop above leaves m_data as it
    // was.
    m_data = std::move(punkte);
}

bool CVektorArray::operator==(const CVektorArray& other) const
{
    // Must come first: the loop indexes both lists with the size of this one.
    if (m_data.size() != other.m_data.size())
        return false;
    for (std::size_t i = 0; i < m_data.size(); ++i)
        if (m_data[i] != other.m_data[i])
            return false;
    return true;
}

void CVektorArray::Verschieben(const CVektor& v)
{
    for (CVektor& p : m_data)
        p += v;
}

void CVektorArray::Skalieren(const CVektor& s)
{
    for (CVektor& p : m_data) {
        p.x *= s.x;
        p.y *= s.y;
        p.z *= s.z;
    }
}

void CVektorArray::Drehung_C(double winkel)
{
    for (CVektor& p : m_data)
        p.Drehung_C(winkel);
}

bool CVektorArray::AufRichtungDrehen(const CVektor& von, const CVektor& nach, double* pA, double* pB, double* pC)
{
    double A = 0.0, B = 0.0, C = 0.0;
    // Directions at most 1e-5 apart count as equal: no point is turned, the angles stay 0 and the
    // call still succeeds.
    if (von.Winkel(nach) > 1e-5) {
        if (!von.DrehwinkelZuRichtung(nach, A, B, C))
            return false;
        // The order A, B, C matters, because turns about different axes do not commute in general.
        for (CVektor& p : m_data) {
            p.Drehung_A(A);
            p.Drehung_B(B);
            p.Drehung_C(C);
        }
    }
    // Reached on success only, so a failed call leaves the caller's variables untouched. When no
    // turn was needed they receive 0.
    if (pA)
        *pA = A;
    if (pB)
        *pB = B;
    if (pC)
        *pC = C;
    return true;
}

void CVektorArray::Schliessen()
{
    if (m_data.empty())
        return;
    // A single point is its own first and last, so it is not doubled. Calling this again on a
    // closed list adds nothing.
    if (m_data.back() != m_data.front()) {
        const CVektor erster = m_data.front();
        m_data.push_back(erster);
    }
}

int CVektorArray::Umkehren()
{
    std::reverse(m_data.begin(), m_data.end());
    // With 5 points this gives 2, as the middle one stays in place.
    return GetSize() / 2;
}

void CVektorArray::ZWerteNachUmkehrenVerschieben()
{
    if (m_data.empty())
        return;
    // Runs forwards so that each z is read from the successor before that one is overwritten. The
    // z values 1, 2, 3 become -2, -3, 0.
    for (std::size_t i = 0; i + 1 < m_data.size(); ++i)
        m_data[i].z = -m_data[i + 1].z;
    m_data.back().z = 0.0;
}

void CVektorArray::PunktEntfernen(int index)
{
    // The empty list has to be refused here, since the clamp below would turn its index into -1.
    if (index < 0 || m_data.empty())
        krv::ThrowRange("CVektorArray::PunktEntfernen: index " + std::to_string(index) + " of " +
                        std::to_string(GetSize()) + " points");
    if (index >= GetSize())
        index = GetSize() - 1;
    m_data.erase(m_data.begin() + index);
}

void CVektorArray::PunktEinfuegen(int index, const CVektor& p)
{
    // An index equal to the count is allowed and appends the point.
    if (index < 0 || index > GetSize())
        krv::ThrowRange("CVektorArray::PunktEinfuegen: index " + std::to_string(index) + " of " +
                        std::to_string(GetSize()) + " points");
    m_data.insert(m_data.begin() + index, p);
}

void CVektorArray::DoppeltePunkteEntfernen()
{
    // After an erase the same k is tested again, so A, A, A, B shrinks to A, B. Comparison is with
    // the point that was kept, not with the one just removed. Only neighbours count, so the
    // repeated first point of a closed contour stays.
    for (std::size_t k = 0; k < m_data.size(); ++k)
        while (k + 1 < m_data.size() && m_data[k + 1] == m_data[k])
            m_data.erase(m_data.begin() + static_cast<std::ptrdiff_t>(k) + 1);
}

bool CVektorArray::PunktInNaehe(const CVektor& p, double abstand) const
{
    for (const CVektor& q : m_data)
        if ((q - p).Betrag() <= abstand)
            return true;
    return false;
}

double CVektorArray::Flaeche() const
{
    const std::size_t n = m_data.size();
    double summe = 0.0;
    // Sums the cross products of neighbouring points; the modulo pairs the last point with the
    // first. For (0,0), (2,0), (2,1), (0,1) the terms are 0, 2, 2, 0, which gives an area of 2. If
    // the list repeats its first point, the extra pair adds 0. An empty list never reaches the
    // modulo.
    for (std::size_t i = 0; i < n; ++i) {
        const CVektor& a = m_data[i];
        const CVektor& b = m_data[(i + 1) % n];
        summe += a.x * b.y - a.y * b.x;
    }
    return 0.5 * summe;
}

CVektor CVektorArray::Schwerpunkt() const
{
    const double A = Flaeche();
    const std::size_t n = m_data.size();
    double cx = 0.0, cy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const CVektor& a = m_data[i];
        const CVektor& b = m_data[(i + 1) % n];
        const double k = a.x * b.y - b.x * a.y;
        cx += (a.x + b.x) * k;
        cy += (a.y + b.y) * k;
    }
    // The signed area cancels the sign of the sums, so both windings give the same point. The 2 by
    // 1 rectangle with a corner at the origin has cx = 12 and cy = 6, and division by 12 gives (1,
    // 0.5). The contour must enclose an area other than 0.
    return CVektor(cx, cy, 0.0) / (6.0 * A);
}

int CVektorArray::GetUmlaufsinn() const
{
    // An area of exactly 0, as for an empty list or a straight line, answers 2.
    return Flaeche() < 0.0 ? 1 : 2;
}

void CVektorArray::AchsenZyklischKopieren(const CVektorArray& other)
{
    // Filling a separate vector lets a list be passed to itself. The two exchanges undo each
    // other: (1, 2, 3) becomes (3, 1, 2) and then (1, 2, 3) again.
    std::vector<CVektor> neu(other.m_data.size());
    for (std::size_t i = 0; i < neu.size(); ++i)
        neu[i].AchsenZyklischVertauschen(other.m_data[i]);
    m_data = std::move(neu);
}

void CVektorArray::AchsenZyklischZurueckKopieren(const CVektorArray& other)
{
    std::vector<CVektor> neu(other.m_data.size());
    for (std::size_t i = 0; i < neu.size(); ++i)
        neu[i].AchsenZyklischZurueckVertauschen(other.m_data[i]);
    m_data = std::move(neu);
}

bool CVektorArray::InLinienZerlegen(CLinieArray& linien) const
{
    // Lines already in the target stay. A list with fewer than two points adds none, and a closing
    // line appears only if the first point is repeated at the end.
    for (std::size_t i = 1; i < m_data.size(); ++i)
        linien.Add(CLinie(m_data[i - 1], m_data[i]));
    return true;
}

void CVektorArray::ObjektInByteArraySerialisieren(std::vector<std::uint8_t>& bytes, bool storing)
{
    if (storing) {
        CMemFile file(4096);
        {
            // The inner scope ends the archive before Detach takes the buffer, so that everything
            // written has reached the file by then.
            CArchive ar(&file, CArchive::store, 4096);
            Serialize(ar);
            ar.Close();
        }
        bytes = file.Detach();
        return;
    }
    CMemFile file(bytes, 4096);
    CArchive ar(&file, CArchive::load, 4096);
    try {
        Serialize(ar);
    } catch (const CArchiveException& e) {
        // The archive is given up rather than closed normally, and the error goes on with its
        // cause kept and the blob size added to its text.
        ar.Abort();
        throw CArchiveException(e.GetCause(), "point list of " + std::to_string(bytes.size()) + " bytes: " + e.what());
    }
    ar.Close();
}

// ---- CVectorArrayWithType ------------------------------------------------

void CVectorArrayWithType::BoundsZuruecksetzen()
{
    // Minimum starts high and maximum low, so the first point with coordinates inside this range
    // sets both. Without points, xmin stays above xmax.
    xmin = ymin = zmin = kMinStart;
    xmax = ymax = zmax = kMaxStart;
}

void CVectorArrayWithType::BoundsErweitern(const CVektor& p)
{
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
    zmin = std::min(zmin, p.z);
    zmax = std::max(zmax, p.z);
}

void CVectorArrayWithType::BoundsBerechnen()
{
    // Without the reset, extremes of points since moved or removed would survive.
    BoundsZuruecksetzen();
    for (const CVektor& p : m_data)
        BoundsErweitern(p);
}

void CVectorArrayWithType::HuellrechteckBilden()
{
    BoundsBerechnen();
    // The bounds must be taken before the points are replaced. The corners run clockwise, and zmin
    // and zmax still describe the old points although the corners have z = 0.
    m_data = {CVektor(xmin, ymin, 0.0), CVektor(xmin, ymax, 0.0), CVektor(xmax, ymax, 0.0), CVektor(xmax, ymin, 0.0)};
}

// ---- CVektorArrayList ----------------------------------------------------

namespace {
void ThrowListIndex(const char* what, int i, int n)
{
    krv::ThrowRange(std::string("CVektorArrayList::") + what + ": index " + std::to_string(i) + " of " +
                    std::to_string(n) + " lists");
}
}  // namespace

CVektorArray& CVektorArrayList::GetHead()
{
    if (m_list.empty())
        ThrowListIndex("GetHead", 0, 0);
    return m_list.front();
}

CVektorArray& CVektorArrayList::GetTail()
{
    if (m_list.empty())
        ThrowListIndex("GetTail", 0, 0);
    return m_list.back();
}

void CVektorArrayList::RemoveHead()
{
    if (m_list.empty())
        ThrowListIndex("RemoveHead", 0, 0);
    m_list.pop_front();
}

void CVektorArrayList::RemoveTail()
{
    if (m_list.empty())
        ThrowListIndex("RemoveTail", 0, 0);
    m_list.pop_back();
}

CVektorArray& CVektorArrayList::GetAt(int i)
{
    if (i < 0 || i >= GetCount())
        ThrowListIndex("GetAt", i, GetCount());
    // Walks the list node by node, so the cost grows with i. Iterators are cheaper for visiting
    // all lists.
    return *std::next(m_list.begin(), i);
}

const CVektorArray& CVektorArrayList::GetAt(int i) const
{
    if (i < 0 || i >= GetCount())
        ThrowListIndex("GetAt", i, GetCount());
    return *std::next(m_list.begin(), i);
}

void CVektorArrayList::RemoveAt(int i)
{
    if (i < 0 || i >= GetCount())
        ThrowListIndex("RemoveAt", i, GetCount());
    m_list.erase(std::next(m_list.begin(), i));
}

// ---- Tolerance tests -----------------------------------------------------

bool PunktInToleranz(const CVektor& a, const CVektor& b)
{
    // Tests a box, not a distance: an offset of 0.04 on all three axes passes, although the points
    // are about 0.069 apart. A difference of 0.05 or more on one axis fails.
    return std::fabs(b.x - a.x) < 0.05 && std::fabs(b.y - a.y) < 0.05 && std::fabs(b.z - a.z) < 0.05;
}

bool PunktInToleranzXY(const CVektor& a, const CVektor& b, int nurXY)
{
    if (nurXY == 0)
        return PunktInToleranz(a, b);
    return std::fabs(b.x - a.x) < 0.05 && std::fabs(b.y - a.y) < 0.05;
}

int TeilfolgeSuchen(const CVektorArray& liste, const CVektorArray& folge)
{
    const int n = liste.GetSize();
    const int m = folge.GetSize();
    // Tries each start that leaves room for the whole sequence, without wrapping round a closed
    // contour. With 4 points and a sequence of 2, the starts are 0 to 2. An empty sequence matches
    // at 0, and one longer than the list gives -1.
    for (int i = 0; i + m <= n; ++i) {
        bool passt = true;
        for (int j = 0; j < m && passt; ++j)
            passt = PunktInToleranz(liste.GetAt(i + j), folge.GetAt(j));
        if (passt)
            return i;
    }
    return -1;
}
