// Placement and motion of collision boxes: translation, rotation, placing an
// array along its reference chains, stretching along a motion, alignment into
// an axis-parallel frame, safety margins and building from half axes.

#include <cmath>
#include <utility>

#include "foundation/KollQuader.h"

namespace {

// Degrees per radian: acos and asin answer radians, while the angles handed to and from the box
// are degrees.
constexpr double kGrad = 57.29577951308232;

// Signs of the corners along local X, Y and Z (corner table of the box).
constexpr int kEckVorzeichen[8][3] = {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1},
                                      {1, -1, -1},  {1, 1, -1},  {1, 1, 1},  {1, -1, 1}};

// Rounds through float, so Achsdrehung holds the angle in single precision while the corners are
// turned by the unrounded double.
double Einfach(double w)
{
    return static_cast<double>(static_cast<float>(w));
}

// acos / asin of a value that rounding may have pushed just beyond -1..1.
double AcosBegrenzt(double v)
{
    // Without the limit a cosine of 1.0000000000000002 would give NaN, which would then spread
    // through the angles into every tolerance check.
    return std::acos(v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v));
}
double AsinBegrenzt(double v)
{
    return std::asin(v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v));
}

}  // namespace

// Moves insertion point and corners together, so a placed box stays consistent. v is a reference
// and must not be one of this box's own vectors, since those change while the loop still reads it.
void CKollQuader::Verschieben(const CVektor& v, int /*flag*/)
{
    Einfuegvektor += v;
    for (CVektor& e : Eckpunkte)
        e += v;
    MinMaxGueltig = 0;
}

// Not repeatable: a corner at x = -1 with the insertion point at x = 10 lands at 9, and a second
// call would take it to 19.
void CKollQuader::EinfuegvektorAnwenden()
{
    for (CVektor& e : Eckpunkte)
        e += Einfuegvektor;
    MinMaxGueltig = 0;
}

// For corners that are still relative: they receive the whole new insertion vector, not just v.
// With Einfuegvektor.x = 10 and v.x = 5 a corner at -1 goes to 14, where Verschieben would give 4.
void CKollQuader::EinfuegvektorAddieren(const CVektor& v)
{
    Einfuegvektor += v;
    for (CVektor& e : Eckpunkte)
        e += Einfuegvektor;
    MinMaxGueltig = 0;
}

void CKollQuader::VerschiebenAchsweise(const CVektor& v, bool mitEinfuegvektor)
{
    MinMaxGueltig = 0;
    if (XVerschiebenAktiv) {
        for (CVektor& e : Eckpunkte)
            e.x += v.x;
        if (mitEinfuegvektor)
            Einfuegvektor.x += v.x;
    }
    if (YVerschiebenAktiv) {
        for (CVektor& e : Eckpunkte)
            e.y += v.y;
        if (mitEinfuegvektor)
            Einfuegvektor.y += v.y;
    }
    if (ZVerschiebenAktiv) {
        for (CVektor& e : Eckpunkte)
            e.z += v.z;
        if (mitEinfuegvektor)
            Einfuegvektor.z += v.z;
    }
}

void CKollQuader::Drehung_A(double winkel)
{
    Drehung_A(CDrehwinkel(winkel));
}

// The turn is about the origin, so a box away from it also travels on an arc. Hilfsvektor turns
// too, which keeps the recorded motion in the same direction relative to the edges. The angle
// fields are not updated here; a caller that needs them stores them itself.
void CKollQuader::Drehung_A(const CDrehwinkel& w)
{
    for (CVektor& e : Eckpunkte)
        e.Drehung_A(w);
    Einfuegvektor.Drehung_A(w);
    Hilfsvektor.Drehung_A(w);
    MinMaxGueltig = 0;
}

void CKollQuader::Drehung_B(double winkel)
{
    Drehung_B(CDrehwinkel(winkel));
}

void CKollQuader::Drehung_B(const CDrehwinkel& w)
{
    for (CVektor& e : Eckpunkte)
        e.Drehung_B(w);
    Einfuegvektor.Drehung_B(w);
    Hilfsvektor.Drehung_B(w);
    MinMaxGueltig = 0;
}

void CKollQuader::Drehung_C(double winkel)
{
    Drehung_C(CDrehwinkel(winkel));
}

void CKollQuader::Drehung_C(const CDrehwinkel& w)
{
    for (CVektor& e : Eckpunkte)
        e.Drehung_C(w);
    Einfuegvektor.Drehung_C(w);
    Hilfsvektor.Drehung_C(w);
    MinMaxGueltig = 0;
}

void EinfuegdrehungenAnwenden(std::span<CKollQuader> quader, const CSchwenkwinkel& W, int spindeltyp,
                              const CSchwenkwinkel* kardanwinkel)
{
    const int anzahl = static_cast<int>(quader.size());
    // A reference outside the array (a box file can hold one) counts as none.
    auto bezug = [anzahl](const CKollQuader& q) {
        const int r = q.IndexBezugsquader;
        return (r >= 0 && r < anzahl) ? r : -1;
    };
    // Working copies, because the cardanic angles may replace them in the middle of the loop.
    double WA = W.A, WB = W.B, WC = W.C;

    for (int i = 0; i < anzahl; ++i) {
        CKollQuader& q = quader[static_cast<size_t>(i)];
        const int r = bezug(q);
        // The reference has already summed its own chain only if it stands earlier in the array.
        // Rotations A of 10, 20 and 5 in boxes 0, 1 and 2, each referring to the one before,
        // become 10, 30 and 35. The sums are written back, so a second run would accumulate them
        // again.
        if (r != -1) {
            const CSchwenkwinkel& rd = quader[static_cast<size_t>(r)].Einfuegdrehung;
            q.Einfuegdrehung.A += rd.A;
            q.Einfuegdrehung.B += rd.B;
            q.Einfuegdrehung.C += rd.C;
        }
        // The order A, B, C matters because rotations do not commute. These turns also carry
        // Einfuegvektor, so the distance to the reference box is already turned when the second
        // loop adds it up.
        if (std::fabs(q.Einfuegdrehung.A) >= 1e-5)
            q.Drehung_A(q.Einfuegdrehung.A);
        if (std::fabs(q.Einfuegdrehung.B) >= 1e-5)
            q.Drehung_B(q.Einfuegdrehung.B);
        if (std::fabs(q.Einfuegdrehung.C) >= 1e-5)
            q.Drehung_C(q.Einfuegdrehung.C);

        // The cardanic head: its angles replace W from here on.
        if (spindeltyp == 14 && kardanwinkel != nullptr && q.ADrehenAktiv && q.BDrehenAktiv && q.CDrehenAktiv) {
            // The replacement lasts for the rest of the loop; boxes before this one have been
            // turned with W.
            WA = kardanwinkel->A;
            WB = kardanwinkel->B;
            WC = kardanwinkel->C;
        }
        if (q.ADrehenAktiv) {
            q.Drehung_A(WA);
            q.Achsdrehung.A = Einfach(WA);
        }
        if (q.BDrehenAktiv) {
            q.Drehung_B(WB);
            q.Achsdrehung.B = Einfach(WB);
        }
        if (q.CDrehenAktiv) {
            q.Drehung_C(WC);
            q.Achsdrehung.C = Einfach(WC);
        }
    }

    // Runs after all turns: a reference's insertion vector is already turned, and adding it before
    // this box's own turns would turn it twice. Insertion x values of 100, 20 and 5 along a chain
    // in array order become 100, 120 and 125.
    for (int j = 0; j < anzahl; ++j) {
        CKollQuader& q = quader[static_cast<size_t>(j)];
        const int r = bezug(q);
        if (r != -1)
            q.Einfuegvektor += quader[static_cast<size_t>(r)].Einfuegvektor;
        q.EinfuegvektorAnwenden();
    }
}

void CKollQuader::InBewegungsrichtungVerlaengern(CVektor v)
{
    if (!XVerschiebenAktiv)
        v.x = 0.0;
    if (!YVerschiebenAktiv)
        v.y = 0.0;
    if (!ZVerschiebenAktiv)
        v.z = 0.0;
    if (v.Betrag() < 0.001) {
        // Cached bounds that covered a former motion are stale now.
        if (HilfsvektorAktiv)
            MinMaxGueltig = 0;
        Hilfsvektor.NullVektor();
        HilfsvektorAktiv = 0;
        return;
    }
    MinMaxGueltig = 0;
    // The edges are not normalised, so the 0.001 limits apply to edge length times the share of v
    // along the edge. With an edge of 100 a share of 0.0001 gives 0.01 and already counts as
    // motion along it.
    const double s4 = (Eckpunkte[4] - Eckpunkte[0]).Skalarprodukt(v);
    const double s1 = (Eckpunkte[1] - Eckpunkte[0]).Skalarprodukt(v);
    const double s3 = (Eckpunkte[3] - Eckpunkte[0]).Skalarprodukt(v);

    auto bewegungMerken = [&] {
        Hilfsvektor = v;
        HilfsvektorAktiv = 1;
    };
    auto flaecheVerschieben = [&](const int(&ecken)[4]) {
        for (int k : ecken)
            Eckpunkte[k] += v;
    };

    // Motion along local X alone: only the leading face moves, the trailing one stays at the
    // start. For x from 0 to 10 and v = (5, 0, 0), s4 is 50 and corners 4 to 7 move to x = 15.
    if (std::fabs(s4) > 0.001 && std::fabs(s1) < 0.001 && std::fabs(s3) < 0.001) {
        static constexpr int plus[4] = {4, 5, 6, 7}, minus[4] = {0, 1, 2, 3};
        flaecheVerschieben(s4 > 0.0 ? plus : minus);
    } else if (std::fabs(s4) >= 0.001) {
        // v has a share along local X and another edge, so no single face can cover the motion;
        // the corners stay and v is recorded.
        bewegungMerken();
        return;
    } else if (std::fabs(s1) > 0.001 && std::fabs(s3) < 0.001) {
        static constexpr int plus[4] = {1, 2, 5, 6}, minus[4] = {0, 3, 4, 7};
        flaecheVerschieben(s1 > 0.0 ? plus : minus);
    } else if (std::fabs(s1) >= 0.001 || std::fabs(s3) <= 0.001) {
        // Reached for motion oblique in local Y and Z, and also when all three products are near
        // zero, as for a box whose edges have no length.
        bewegungMerken();
        return;
    } else {
        static constexpr int plus[4] = {2, 3, 6, 7}, minus[4] = {0, 1, 4, 5};
        flaecheVerschieben(s3 > 0.0 ? plus : minus);
    }
    Ausdehnvektor += v;
    Einfuegvektor += v;
    Offsetvektor -= v / 2.0;
    // The moved face already covers the motion; a vector left active would count it a second time.
    Hilfsvektor.NullVektor();
    HilfsvektorAktiv = 0;
}

bool CKollQuader::AchsparallelAusrichten(CVektor& d, double& A, double& B, double& C)
{
    // d is written before the checks, so it is changed even when the answer is false.
    d = Eckpunkte[0] * -1.0;
    CVektor a = Eckpunkte[1] - Eckpunkte[0];
    CVektor b = Eckpunkte[3] - Eckpunkte[0];
    CVektor e = Eckpunkte[4] - Eckpunkte[0];
    const double la = a.Betrag(), lb = b.Betrag(), le = e.Betrag();
    // An edge without length has no direction: the box cannot be aligned.
    if (!(la > 1e-12) || !(lb > 1e-12) || !(le > 1e-12))
        return false;
    a /= la;
    b /= lb;
    e /= le;
    a.KoordinatenBegrenzen();
    b.KoordinatenBegrenzen();
    e.KoordinatenBegrenzen();

    if (std::fabs(a.Skalarprodukt(b)) > 1e-5 || std::fabs(a.Skalarprodukt(e)) > 1e-5 ||
        std::fabs(b.Skalarprodukt(e)) > 1e-5)
        return false;
    // A rotation cannot turn a mirrored set of edges into +X, +Y, +Z, so a and b change places
    // when the three have the wrong handedness. From here a is turned onto X, b onto Y and e onto
    // Z; without a swap these are the edges to corners 1, 3 and 4.
    CVektor n = a;
    n.Kreuzprodukt(b);
    if (n.Skalarprodukt(e) < 0.0)
        std::swap(a, b);

    // With a along Z the division below would be by about zero and C has no influence on a, so C
    // is fixed at 0 and B alone lays a onto +X.
    if (std::fabs(a.x) <= 1e-5 && std::fabs(a.y) <= 1e-5) {
        C = 0.0;
        B = a.z >= 0.0 ? 90.0 : 270.0;
    } else {
        const double q = AcosBegrenzt(a.x / std::sqrt(a.x * a.x + a.y * a.y)) * kGrad;
        // acos covers only 0 to 180 degrees, so the sign of a.y picks the half turn. For a = (0,
        // 1, 0) q is 90 and C becomes 270.
        C = a.y <= 0.0 ? q : 360.0 - q;
        CVektor t = a;
        t.Drehung_C(C);
        t.KoordinatenBegrenzen();
        // After the turn by C, a lies in the XZ plane with x not negative, so asin gives B without
        // a further case.
        B = AsinBegrenzt(t.z) * kGrad;
    }
    const CDrehwinkel wc(C), wb(B);

    a.Drehung_C(wc);
    a.Drehung_B(wb);
    if (std::fabs(a.x - 1.0) >= 1e-5)
        return false;

    e.Drehung_C(wc);
    e.Drehung_B(wb);
    e.KoordinatenBegrenzen();
    // a now lies on X and e is perpendicular to it, so only a turn about X remains. For a box
    // already parallel to the axes e is (0, -1, 0) here, which gives A = 270.
    A = e.y >= 0.0 ? std::acos(e.z) * kGrad : 360.0 - std::acos(e.z) * kGrad;
    const CDrehwinkel wa(A);
    e.Drehung_A(wa);
    if (std::fabs(e.z - 1.0) >= 1e-5)
        return false;

    b.Drehung_C(wc);
    b.Drehung_B(wb);
    b.Drehung_A(wa);
    if (std::fabs(b.y - 1.0) >= 1e-5)
        return false;

    // Up to here only local vectors were turned, so each earlier false leaves the box untouched.
    // The shift must come first: corner 0 then sits at the origin and the turns, in the order C,
    // B, A in which the angles were found, keep it there.
    Verschieben(d);
    Drehung_C(wc);
    Drehung_B(wb);
    Drehung_A(wa);
    return true;
}

bool CKollQuader::UmAbstandErweitern(float abstand, int ausdehnungBehalten)
{
    {
        // The alignment runs on a copy, purely as a test; its success also guarantees edges with a
        // length for the divisions below.
        CKollQuader probe(*this);
        CVektor d;
        double A = 0.0, B = 0.0, C = 0.0;
        if (!probe.AchsparallelAusrichten(d, A, B, C))
            return false;
    }
    const double m = abstand;
    CVektor x = Eckpunkte[4] - Eckpunkte[0];
    CVektor y = Eckpunkte[1] - Eckpunkte[0];
    CVektor z = Eckpunkte[3] - Eckpunkte[0];
    x /= x.Betrag();
    y /= y.Betrag();
    z /= z.Betrag();
    // Each corner moves by m outwards along all three edge directions. For a box from 0 to 10 and
    // m = 2, corner 0 goes to -2 and corner 6 to 12 on each axis, so every edge grows by 4.
    for (int k = 0; k < 8; ++k)
        Eckpunkte[k] += (x * kEckVorzeichen[k][0] + y * kEckVorzeichen[k][1] + z * kEckVorzeichen[k][2]) * m;
    if (!ausdehnungBehalten)
        Ausdehnvektor += CVektor(2.0 * m, 2.0 * m, 2.0 * m);
    MinMaxGueltig = 0;
    return true;
}

int CKollQuader::AchsparallelitaetPruefen()
{
    Achsparallel = 1;
    auto kleine = [](const CVektor& v) {
        return (std::fabs(v.x) < 1e-5 ? 1 : 0) + (std::fabs(v.y) < 1e-5 ? 1 : 0) + (std::fabs(v.z) < 1e-5 ? 1 : 0);
    };
    // Edge (10, 0, 0) has two small components and passes, (7, 7, 0) has one and clears the flag.
    // Two edges are enough, as the third is perpendicular to both.
    if (kleine(Eckpunkte[4] - Eckpunkte[0]) < 2)
        Achsparallel = 0;
    if (kleine(Eckpunkte[1] - Eckpunkte[0]) < 2)
        Achsparallel = 0;
    return Achsparallel;
}

int CKollQuader::GueltigkeitPruefen()
{
    AchsparallelitaetPruefen();
    // An edge of zero length has three small components and passes the parallel test, so it has to
    // be caught separately.
    if ((Eckpunkte[4] - Eckpunkte[0]).Betrag() < 1e-5 || (Eckpunkte[1] - Eckpunkte[0]).Betrag() < 1e-5 ||
        (Eckpunkte[3] - Eckpunkte[0]).Betrag() < 1e-5)
        Achsparallel = 0;
    return Achsparallel;
}

void CKollQuader::AusPunktenErzeugen(const CVektor& p1, const CVektor& p2, const CVektor& p3, const CVektor& p4)
{
    // Must come first, since it resets angles and corner radius that are set further down.
    Initialisieren(nullptr, nullptr);
    for (int k = 0; k < 8; ++k)
        Eckpunkte[k] = p1 + p2 * kEckVorzeichen[k][0] + p3 * kEckVorzeichen[k][1] + p4 * kEckVorzeichen[k][2];
    MinMaxGueltig = 0;

    // A copy is aligned, so this box keeps the corners just built.
    CKollQuader ausgerichtet(*this);
    ausgerichtet.Einfuegvektor = p1;
    CVektor d;
    double A = 0.0, B = 0.0, C = 0.0;
    ausgerichtet.AchsparallelAusrichten(d, A, B, C);

    Einfuegvektor = p1;
    // The alignment turns the box by C, B, A into the axes; the negated angles applied in the
    // order A, B, C, as EinfuegdrehungenAnwenden does, turn it back.
    Einfuegdrehung = CSchwenkwinkel(-A, -B, -C);
    // With corner 0 at the origin, the opposite corner 6 holds the edge lengths in the aligned
    // frame. Half axes of 5, 10 and 15 along X, Y and Z give (20, 30, 10), which fits the
    // insertion rotation above.
    Ausdehnvektor = ausgerichtet.Eckpunkte[6];
    Offsetvektor.NullVektor();
    Eckenradius = 1.0f;
    FarbanteilRot = 1.0f;
    FarbanteilGruen = 0.0f;
    FarbanteilBlau = 0.0f;
}
