/*
 * Finds out whether two spindle contours are identical and, if so, makes their holders use one
 * record. ShareEqualUnitContour looks for the caller's contour in a small ring of recent ones
 * using SameUnitContour, which compares the unit's state and then hands each pair of boxes to
 * SameBox. Both rest on the bitwise Same overloads. The ring, its counter and the mutex guarding
 * them are shared by all calling threads. A contour that has passed through here may have other
 * readers, so its holder must copy it before changing it.
 */
#include "machine/SharedUnitContours.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <typeinfo>

#include "foundation/KollQuader.h"
#include "machine/ToolPlace.h"
#include "machine/UnitContour.h"

namespace {

// Compares the bytes, not the values: 0.0 and -0.0 count as different, while a NaN equals a NaN of
// the same bit pattern, which == would deny.
bool Same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Same(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Same(const CVektor& a, const CVektor& b)
{
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}

bool Same(const CSchwenkwinkel& a, const CSchwenkwinkel& b)
{
    return Same(a.A, b.A) && Same(a.B, b.B) && Same(a.C, b.C);
}

}  // namespace

namespace krv {

// A field added to CKollQuader must be added here too, or boxes that differ only in that field
// would be taken for equal and shared.
bool SameBox(const CKollQuader& a, const CKollQuader& b)
{
    if (a.AnzeigeAktiv != b.AnzeigeAktiv || a.ADrehenAktiv != b.ADrehenAktiv || a.BDrehenAktiv != b.BDrehenAktiv ||
        a.CDrehenAktiv != b.CDrehenAktiv || a.XVerschiebenAktiv != b.XVerschiebenAktiv ||
        a.YVerschiebenAktiv != b.YVerschiebenAktiv || a.ZVerschiebenAktiv != b.ZVerschiebenAktiv ||
        a.IndexQuadergruppe != b.IndexQuadergruppe || a.Ausrichtung3DKoerper != b.Ausrichtung3DKoerper ||
        a.IndexBezugsquader != b.IndexBezugsquader || a.QuaderNummer != b.QuaderNummer || a.Koerper3D != b.Koerper3D ||
        a.QuaderTyp != b.QuaderTyp || a.Achsparallel != b.Achsparallel || a.FasenLage != b.FasenLage ||
        a.Kollidiert != b.Kollidiert || a.Seitenmarke1 != b.Seitenmarke1 || a.Seitenmarke2 != b.Seitenmarke2 ||
        a.Verlaengert != b.Verlaengert || a.Bezugsobjekt != b.Bezugsobjekt || a.MinMaxGueltig != b.MinMaxGueltig ||
        a.HilfsvektorAktiv != b.HilfsvektorAktiv)
        return false;
    if (!Same(a.FarbanteilRot, b.FarbanteilRot) || !Same(a.FarbanteilGruen, b.FarbanteilGruen) ||
        !Same(a.FarbanteilBlau, b.FarbanteilBlau) || !Same(a.Eckenradius, b.Eckenradius) ||
        !Same(a.Kegelradius, b.Kegelradius))
        return false;
    if (!Same(a.Offsetvektor, b.Offsetvektor) || !Same(a.Einfuegvektor, b.Einfuegvektor) ||
        !Same(a.Einfuegdrehung, b.Einfuegdrehung) || !Same(a.Achsdrehung, b.Achsdrehung) ||
        !Same(a.Ausdehnvektor, b.Ausdehnvektor) || !Same(a.VektorFase, b.VektorFase) ||
        !Same(a.Bezugsdrehung, b.Bezugsdrehung) || !Same(a.Minimum, b.Minimum) || !Same(a.Maximum, b.Maximum) ||
        !Same(a.Hilfsvektor, b.Hilfsvektor))
        return false;
    for (int i = 0; i < 8; ++i)
        if (!Same(a.Eckpunkte[i], b.Eckpunkte[i]))
            return false;
    const auto& pa = a.GetPolygonpunkte();
    const auto& pb = b.GetPolygonpunkte();
    // The loop below indexes pb by the length of pa, so unequal lengths have to be ruled out
    // first.
    if (pa.size() != pb.size())
        return false;
    for (std::size_t i = 0; i < pa.size(); ++i)
        if (!Same(pa[i], pb[i]))
            return false;
    return true;
}

bool SameUnitContour(const CUnitContour& a, const CUnitContour& b)
{
    if (&a == &b)
        return true;
    // The runtime classes must match, so a contour is not replaced by one of a base or derived
    // class. Comparing the box counts here also keeps the loop below within b's boxes.
    if (typeid(a) != typeid(b) || a.m_nId != b.m_nId || a.m_nMaschinenTyp != b.m_nMaschinenTyp ||
        a.m_nWerkzeugQuader != b.m_nWerkzeugQuader || a.m_nEinheit != b.m_nEinheit ||
        !SameToolPlace(a.m_Werkzeugplatz, b.m_Werkzeugplatz) || !Same(a.m_Schwenkwinkel, b.m_Schwenkwinkel) ||
        !Same(a.m_Position, b.m_Position) || a.m_AufnahmeQuader != b.m_AufnahmeQuader ||
        a.m_SonderQuader != b.m_SonderQuader || a.m_Quader.size() != b.m_Quader.size())
        return false;
    for (std::size_t i = 0; i < a.m_Quader.size(); ++i)
        if (!SameBox(a.m_Quader[i], b.m_Quader[i]))
            return false;
    return true;
}

void ShareEqualUnitContour(std::shared_ptr<CUnitContour>& contour)
{
    // A part's entries come with few tools and angles: a few recent
    // contours find nearly all equal ones.
    constexpr std::size_t kRecent = 4;
    static std::mutex mutex;
    // The ring is an owner as well: a contour in it stays alive after its last entry is gone,
    // until its slot is overwritten.
    static std::array<std::shared_ptr<const CUnitContour>, kRecent> recent;
    static std::size_t next = 0;
    if (contour == nullptr)
        return;
    const std::lock_guard lock(mutex);
    for (const auto& r : recent) {
        // This very contour is already on offer; adding it again would take a second slot from
        // another one.
        if (r == contour)
            return;
        if (r != nullptr && SameUnitContour(*r, *contour)) {
            // The caller's pointer now refers to the ring's contour, and its former contour is
            // freed if nobody else owns it.
            contour = std::const_pointer_cast<CUnitContour>(r);
            return;
        }
    }
    // Slots are filled in the order 0, 1, 2, 3, 0, so a fifth contour displaces the first; a hit
    // does not renew a slot.
    recent[next++ % kRecent] = contour;
}

}  // namespace krv
