/*
 * Implements a collision box: eight corner points derived from an extent and an offset, plus
 * display, rotation and reference data and an optional polygon. Initialisieren sets defaults and,
 * given an extent, computes the corners. The bounds of the corners are computed on first demand
 * and cached with a validity flag; the const methods use or bypass that cache without filling it.
 * An active motion vector widens the bounds, so every query about bounds covers the motion too. A
 * free function at the end follows the references from box to box.
 */
#include "foundation/KollQuader.h"

#include <utility>

#include "foundation/Helpers.h"
#include "platform/Errors.h"

namespace {

// Signs of the corners along local X, Y and Z.
constexpr int kEckVorzeichen[8][3] = {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1},
                                      {1, -1, -1},  {1, 1, -1},  {1, 1, 1},  {1, -1, 1}};

}  // namespace

// Without an extent no corners are computed here.
CKollQuader::CKollQuader()
{
    Initialisieren();
}

CKollQuader::CKollQuader(const CVektor& p1, const CVektor& p2)
{
    // p1 and p2 are opposite corners. The box is built around its local origin and the midpoint
    // goes into Einfuegvektor: (0,0,0) and (10,20,30) give corners at ±5, ±10, ±15 and the
    // insertion point (5,10,15).
    const CVektor ausdehnung = p2 - p1;
    Initialisieren(&ausdehnung, nullptr);
    Einfuegvektor = (p1 + p2) / 2.0;
}

// Every field and the polygon, copied as they are made.
CKollQuader::CKollQuader(const CKollQuader& other) = default;

// Passes the work to the move assignment. Being noexcept, it lets a growing std::vector move boxes
// instead of copying them.
CKollQuader::CKollQuader(CKollQuader&& other) noexcept : CObject()
{
    *this = std::move(other);
}

CKollQuader::~CKollQuader() = default;

CKollQuader& CKollQuader::operator=(const CKollQuader& other)
{
    if (this == &other)
        return *this;
    // The polygon is not part of FelderKopieren, because copying and moving treat it differently.
    FelderKopieren(other);
    m_Polygonpunkte = other.m_Polygonpunkte;
    return *this;
}

CKollQuader& CKollQuader::operator=(CKollQuader&& other) noexcept
{
    if (this == &other)
        return *this;
    FelderKopieren(other);
    m_Polygonpunkte = std::move(other.m_Polygonpunkte);
    // A moved-from vector is valid but its content is unspecified; clearing makes the source's
    // polygon reliably empty. Its other fields keep their values.
    other.m_Polygonpunkte.clear();
    return *this;
}

// Shared by both assignments and, through them, the move constructor. A field added to the class
// must be added here, while the defaulted copy constructor picks it up by itself. Bezugsobjekt is
// not cloned: both boxes then refer to the same object.
void CKollQuader::FelderKopieren(const CKollQuader& o)
{
    AnzeigeAktiv = o.AnzeigeAktiv;
    ADrehenAktiv = o.ADrehenAktiv;
    BDrehenAktiv = o.BDrehenAktiv;
    CDrehenAktiv = o.CDrehenAktiv;
    XVerschiebenAktiv = o.XVerschiebenAktiv;
    YVerschiebenAktiv = o.YVerschiebenAktiv;
    ZVerschiebenAktiv = o.ZVerschiebenAktiv;
    IndexQuadergruppe = o.IndexQuadergruppe;
    Ausrichtung3DKoerper = o.Ausrichtung3DKoerper;
    IndexBezugsquader = o.IndexBezugsquader;
    QuaderNummer = o.QuaderNummer;
    Koerper3D = o.Koerper3D;
    QuaderTyp = o.QuaderTyp;
    FarbanteilRot = o.FarbanteilRot;
    FarbanteilGruen = o.FarbanteilGruen;
    FarbanteilBlau = o.FarbanteilBlau;
    Offsetvektor = o.Offsetvektor;
    Einfuegvektor = o.Einfuegvektor;
    Einfuegdrehung = o.Einfuegdrehung;
    Achsdrehung = o.Achsdrehung;
    Achsparallel = o.Achsparallel;
    Ausdehnvektor = o.Ausdehnvektor;
    Kegelradius = o.Kegelradius;
    for (int i = 0; i < 8; ++i)
        Eckpunkte[i] = o.Eckpunkte[i];
    Eckenradius = o.Eckenradius;
    VektorFase = o.VektorFase;
    FasenLage = o.FasenLage;
    Kollidiert = o.Kollidiert;
    Seitenmarke1 = o.Seitenmarke1;
    Seitenmarke2 = o.Seitenmarke2;
    Verlaengert = o.Verlaengert;
    Bezugsdrehung = o.Bezugsdrehung;
    Bezugsobjekt = o.Bezugsobjekt;
    MinMaxGueltig = o.MinMaxGueltig;
    Minimum = o.Minimum;
    Maximum = o.Maximum;
    HilfsvektorAktiv = o.HilfsvektorAktiv;
    Hilfsvektor = o.Hilfsvektor;
}

// Takes over corners, rotations and bounds, while extent, offset, insertion point, references,
// colours and polygon stay this box's own. The cached bounds, their flag and the motion vector
// must travel with the corners, or the flag would vouch for bounds of other corners.
void CKollQuader::GeometrieKopieren(const CKollQuader& o)
{
    if (this == &o)
        return;
    Achsparallel = o.Achsparallel;
    ADrehenAktiv = o.ADrehenAktiv;
    BDrehenAktiv = o.BDrehenAktiv;
    CDrehenAktiv = o.CDrehenAktiv;
    Einfuegdrehung = o.Einfuegdrehung;
    Achsdrehung = o.Achsdrehung;
    MinMaxGueltig = o.MinMaxGueltig;
    Minimum = o.Minimum;
    Maximum = o.Maximum;
    HilfsvektorAktiv = o.HilfsvektorAktiv;
    Hilfsvektor = o.Hilfsvektor;
    for (int i = 0; i < 8; ++i)
        Eckpunkte[i] = o.Eckpunkte[i];
}

void CKollQuader::Initialisieren(const CVektor* ausdehnung, const CVektor* offset)
{
    // Fields not named here, such as the colours, Einfuegvektor and QuaderNummer, keep their
    // values.
    MinMaxGueltig = 0;
    HilfsvektorAktiv = 0;
    Achsparallel = 0;
    AnzeigeAktiv = 0;
    ADrehenAktiv = 0;
    BDrehenAktiv = 0;
    CDrehenAktiv = 0;
    XVerschiebenAktiv = 1;
    YVerschiebenAktiv = 1;
    ZVerschiebenAktiv = 1;
    IndexQuadergruppe = 0;
    // A negative index means no reference box and ends the walk in IstBezugsquaderKette.
    IndexBezugsquader = -1;
    QuaderTyp = kQuaderNeutral;
    Einfuegdrehung = CSchwenkwinkel(0.0, 0.0, 0.0);
    Achsdrehung = CSchwenkwinkel(0.0, 0.0, 0.0);
    Koerper3D = kKoerperRechteck3D;
    Eckenradius = 5.0f;
    m_Polygonpunkte.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    m_Polygonpunkte.shrink_to_fit();
    FasenLage = 0;
    Kollidiert = 0;
    Bezugsobjekt = nullptr;
    // Without an extent the offset is ignored too, and the corners stay as they are.
    if (ausdehnung == nullptr)
        return;
    Ausdehnvektor = *ausdehnung;
    Offsetvektor = offset != nullptr ? *offset : CVektor(0.0, 0.0, 0.0);
    EckpunkteBerechnen();
}

void CKollQuader::EckpunkteBerechnen()
{
    // Each corner is the offset plus or minus half the extent: offset 2 and extent 10 along X give
    // -3 and 7. Corners 0..3 lie on the -X side, and k + 4 is the same corner on the +X side.
    // MinMaxGueltig is not touched; Initialisieren has cleared it before the call.
    const CVektor h = Ausdehnvektor * 0.5;
    for (int k = 0; k < 8; ++k) {
        Eckpunkte[k].Setzen(Offsetvektor.x + kEckVorzeichen[k][0] * h.x, Offsetvektor.y + kEckVorzeichen[k][1] * h.y,
                            Offsetvektor.z + kEckVorzeichen[k][2] * h.z);
    }
}

void CKollQuader::KantenEckpunkte(int kante, CVektor& erster, CVektor& zweiter) const
{
    // For an edge outside 0..11 both outputs keep what the caller had in them.
    if (kante < 0 || kante > 11)
        return;
    erster = Eckpunkte[cKantenEckpunkte[kante][0]];
    zweiter = Eckpunkte[cKantenEckpunkte[kante][1]];
}

void CKollQuader::AnzeigeAktivieren()
{
    AnzeigeAktiv = 1;
    // Resets the colour to light grey, so a different colour has to be set after this call.
    FarbanteilRot = 0.8f;
    FarbanteilGruen = 0.8f;
    FarbanteilBlau = 0.8f;
}

int CKollQuader::GetHilfsvektor(CVektor& v) const
{
    // The stored vector is handed out only while active; otherwise v becomes the null vector,
    // whatever Hilfsvektor holds.
    if (HilfsvektorAktiv)
        v = Hilfsvektor;
    else
        v.NullVektor();
    return HilfsvektorAktiv;
}

void CKollQuader::PolygonpunkteAnlegen(int anzahl)
{
    // Old points are not carried over: all entries start as default vectors, and references
    // obtained from Polygonpunkt are no longer valid. Zero or a negative count leaves the polygon
    // empty.
    m_Polygonpunkte.clear();
    if (anzahl <= 0) {
        m_Polygonpunkte.shrink_to_fit();
        return;
    }
    m_Polygonpunkte.assign(static_cast<size_t>(anzahl), CVektor());
}

CVektor& CKollQuader::Polygonpunkt(int i)
{
    if (i < 0 || i >= GetAnzahlPolygonpunkte())
        krv::ThrowRange("CKollQuader::Polygonpunkt");
    return m_Polygonpunkte[static_cast<size_t>(i)];
}

const CVektor& CKollQuader::Polygonpunkt(int i) const
{
    if (i < 0 || i >= GetAnzahlPolygonpunkte())
        krv::ThrowRange("CKollQuader::Polygonpunkt");
    return m_Polygonpunkte[static_cast<size_t>(i)];
}

namespace {

// Bounds of the eight corners, with kVersetzt each coordinate first moved by
// the matching component of v where its flag allows it, then widened by the
// motion vector when it is active (a moving box covers its whole sweep).
template <bool kVersetzt>
void EckenGrenzen(const CVektor (&ecken)[8], const CVektor* v, const bool (&verschieben)[3], bool hilfsvektorAktiv,
                  const CVektor& hilfsvektor, CVektor& min, CVektor& max)
{
    // The minimum starts at kMinMaxStart and the maximum at its negative, so the corners replace
    // both as long as their coordinates lie between these limits.
    double minX = CKollQuader::kMinMaxStart, minY = minX, minZ = minX;
    double maxX = -CKollQuader::kMinMaxStart, maxY = maxX, maxZ = maxX;
    for (const CVektor& e : ecken) {
        double x = e.x, y = e.y, z = e.z;
        // v may be null when kVersetzt is false, since this block is then not compiled in.
        if constexpr (kVersetzt) {
            if (verschieben[0])
                x += v->x;
            if (verschieben[1])
                y += v->y;
            if (verschieben[2])
                z += v->z;
        }
        if (x < minX)
            minX = x;
        if (x > maxX)
            maxX = x;
        if (y < minY)
            minY = y;
        if (y > maxY)
            maxY = y;
        if (z < minZ)
            minZ = z;
        if (z > maxZ)
            maxZ = z;
    }
    if (hilfsvektorAktiv) {
        // Only the side the motion points to moves: bounds 0..10 become 0..13 for a component of 3
        // and -3..10 for -3.
        auto erweitern = [](double m, double& lo, double& hi) {
            if (m >= 0.0)
                hi += m;
            else
                lo += m;
        };
        erweitern(hilfsvektor.x, minX, maxX);
        erweitern(hilfsvektor.y, minY, maxY);
        erweitern(hilfsvektor.z, minZ, maxZ);
    }
    min.Setzen(minX, minY, minZ);
    max.Setzen(maxX, maxY, maxZ);
}

// Fills the flag parameter in calls without displacement, where it is not read.
constexpr bool kAlleAchsen[3] = {true, true, true};

// Only ever widens, so the caller must give min and max a meaningful start, such as the bounds of
// a first box.
void Erweitern(const CVektor& bmin, const CVektor& bmax, CVektor& min, CVektor& max)
{
    if (bmin.x < min.x)
        min.x = bmin.x;
    if (bmin.y < min.y)
        min.y = bmin.y;
    if (bmin.z < min.z)
        min.z = bmin.z;
    if (bmax.x > max.x)
        max.x = bmax.x;
    if (bmax.y > max.y)
        max.y = bmax.y;
    if (bmax.z > max.z)
        max.z = bmax.z;
}

}  // namespace

void CKollQuader::MinMaxBerechnen()
{
    EckenGrenzen<false>(Eckpunkte, nullptr, kAlleAchsen, HilfsvektorAktiv != 0, Hilfsvektor, Minimum, Maximum);
    // The flag notices no later change: whoever alters corners or motion vector must clear it to
    // have the bounds computed anew.
    MinMaxGueltig = 1;
}

void CKollQuader::GrenzenErweitern(CVektor& min, CVektor& max) const
{
    if (MinMaxGueltig) {
        Erweitern(Minimum, Maximum, min, max);
        return;
    }
    // A const method cannot fill the cache, so the bounds go into locals and are computed again on
    // each call until MinMaxBerechnen has run.
    CVektor bmin, bmax;
    EckenGrenzen<false>(Eckpunkte, nullptr, kAlleAchsen, HilfsvektorAktiv != 0, Hilfsvektor, bmin, bmax);
    Erweitern(bmin, bmax, min, max);
}

void CKollQuader::GrenzenNachVerschiebung(const CVektor& v, CVektor& min, CVektor& max) const
{
    // The cache is of no use here, as it describes the box before the move. An axis whose flag is
    // 0 ignores its part of v. Unlike GrenzenErweitern, this overwrites min and max.
    const bool achsen[3] = {XVerschiebenAktiv != 0, YVerschiebenAktiv != 0, ZVerschiebenAktiv != 0};
    EckenGrenzen<true>(Eckpunkte, &v, achsen, HilfsvektorAktiv != 0, Hilfsvektor, min, max);
}

void CKollQuader::GetMinMax(CVektor& min, CVektor& max)
{
    if (!MinMaxGueltig)
        MinMaxBerechnen();
    min = Minimum;
    max = Maximum;
}

void CKollQuader::GetMinMaxZeiger(CVektor*& min, CVektor*& max)
{
    if (!MinMaxGueltig)
        MinMaxBerechnen();
    // The pointers lead into this box: they are valid only as long as it lives at this address,
    // and writing through them changes the cached bounds.
    min = &Minimum;
    max = &Maximum;
}

void CKollQuader::MinMaxErweitern(CVektor& min, CVektor& max)
{
    if (!MinMaxGueltig)
        MinMaxBerechnen();
    Erweitern(Minimum, Maximum, min, max);
}

bool CKollQuader::HatVolumen()
{
    if (!MinMaxGueltig)
        MinMaxBerechnen();
    // An extent of at most 1e-5 along an axis counts as flat. The motion vector is included: a
    // plate without thickness has volume while an active vector moves it along its normal by 2.
    return !WertInToleranz(0.0, Maximum.x - Minimum.x, 1e-5) && !WertInToleranz(0.0, Maximum.y - Minimum.y, 1e-5) &&
           !WertInToleranz(0.0, Maximum.z - Minimum.z, 1e-5);
}

// Tells whether box b is a itself or hangs on a through its references. With 3 referring to 1 and
// 1 to 0, a = 0 and b = 3 give true, a = 3 and b = 0 give false.
bool IstBezugsquaderKette(std::span<const CKollQuader> quader, int a, int b)
{
    const int anzahl = static_cast<int>(quader.size());
    // -1 stands for no reference, so it is never accepted as a member of a chain.
    if (b < 0 || b >= anzahl || a == -1)
        return false;
    if (a == b)
        return true;
    int c = quader[static_cast<size_t>(b)].IndexBezugsquader;
    // A chain without a loop has fewer than anzahl links; a walk that takes
    // more has met a loop and ends with false.
    for (int schritte = 0; c >= 0 && schritte < anzahl; ++schritte) {
        // A reference beyond the end of the span ends the chain before it could be used as an
        // index.
        if (c >= anzahl)
            return false;
        if (c == a)
            return true;
        c = quader[static_cast<size_t>(c)].IndexBezugsquader;
    }
    return false;
}
