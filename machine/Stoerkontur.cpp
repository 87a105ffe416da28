/*
 * Keeps a contour's boxes and role tables and tests pairs of boxes for collision. The contour
 * methods apply bounds and shifts to the whole box list, while the free functions work on one
 * pair. QuaderKollision drives them: it drops pairs with disjoint bounds, copies the others to
 * scratch boxes, has QuaderPaarAusrichten bring these into one box's frame and
 * AusgerichtetesPaarSchneidet decide. The alignment has to come before the hit test, since it
 * supplies the motion vectors and flags which that test reads.
 */
#include "machine/Stoerkontur.h"

#include <cmath>

#include "platform/Errors.h"

IMPLEMENT_DYNCREATE(CStoerkontur, CObject)

CStoerkontur::CStoerkontur() : m_SonderQuader(kSonderQuaderAnzahl, -1) {}

CStoerkontur& CStoerkontur::operator=(const CStoerkontur& other)
{
    m_nId = other.m_nId;
    if (this != &other) {
        m_Quader = other.m_Quader;
        m_AufnahmeQuader = other.m_AufnahmeQuader;
        m_SonderQuader = other.m_SonderQuader;
    }
    return *this;
}

bool CStoerkontur::GetMinMax(CVektor& min, CVektor& max)
{
    if (m_Quader.empty())
        return false;
    // The first box sets both corners and the others only widen them, so nothing the caller left
    // in min and max enters the result.
    m_Quader[0].GetMinMax(min, max);
    for (std::size_t i = 1; i < m_Quader.size(); ++i)
        m_Quader[i].MinMaxErweitern(min, max);
    return true;
}

bool CStoerkontur::Verschieben(const CVektor& v)
{
    for (CKollQuader& q : m_Quader)
        q.VerschiebenAchsweise(v, true);
    return true;
}

CKollQuader& CStoerkontur::Quader(int i)
{
    return krv::At(m_Quader, i, "interference contour box");
}

const CKollQuader& CStoerkontur::Quader(int i) const
{
    return krv::At(m_Quader, i, "interference contour box");
}

bool GrenzenDisjunkt(const CVektor& minA, const CVektor& maxA, const CVektor& minB, const CVektor& maxB)
{
    // The comparisons are strict: X ranges 0..10 and 10..20 touch, neither 0 > 20 nor 10 > 10
    // holds, and the pair is not disjoint on X.
    return minA.x > maxB.x || minB.x > maxA.x || minA.y > maxB.y || minB.y > maxA.y || minA.z > maxB.z ||
           minB.z > maxA.z;
}

namespace {

// An angle that is set (not the 9999.9 mark) and not zero.
bool Gesetzt(double winkel)
{
    return std::fabs(winkel) > 1e-5 && std::fabs(winkel - CSchwenkwinkel::kUnset) > 1e-5;
}

}  // namespace

void QuaderPaarAusrichten(CKollQuader& w1, CKollQuader& w2, CVektor& m1, int& flag1, CVektor& m2, int& flag2)
{
    if (!w1.Achsparallel) {
        // Both angle sets are copied before the first turn, so the later steps use the starting
        // values whatever the turns change in w1.
        const CSchwenkwinkel achs = w1.Achsdrehung;
        const CSchwenkwinkel einf = w1.Einfuegdrehung;
        if (w1.CDrehenAktiv && Gesetzt(achs.C)) {
            w1.Drehung_C(-achs.C);
            w2.Drehung_C(-achs.C);
        }
        if (w1.BDrehenAktiv && Gesetzt(achs.B)) {
            w1.Drehung_B(-achs.B);
            w2.Drehung_B(-achs.B);
        }
        if (w1.ADrehenAktiv && Gesetzt(achs.A)) {
            w1.Drehung_A(-achs.A);
            w2.Drehung_A(-achs.A);
        }
        if (Gesetzt(einf.C)) {
            w1.Drehung_C(-einf.C);
            w2.Drehung_C(-einf.C);
        }
        if (Gesetzt(einf.B)) {
            w1.Drehung_B(-einf.B);
            w2.Drehung_B(-einf.B);
        }
        if (Gesetzt(einf.A)) {
            w1.Drehung_A(-einf.A);
            w2.Drehung_A(-einf.A);
        }
    }
    flag1 = w1.GetHilfsvektor(m1);
    flag2 = w2.GetHilfsvektor(m2);
    const CVektor n(flag1 && m1.x < 0.0 ? m1.x : 0.0, flag1 && m1.y < 0.0 ? m1.y : 0.0,
                    flag1 && m1.z < 0.0 ? m1.z : 0.0);
    CVektor min1, max1;
    w1.GetMinMax(min1, max1);
    const CVektor t = (min1 - n) * -1.0;
    w1.Verschieben(t, 1);
    w2.Verschieben(t, 1);
}

bool AusgerichtetesPaarSchneidet(CKollQuader& w1, CKollQuader& w2, const CVektor& m1, int flag1, const CVektor& m2,
                                 int flag2, bool useBoth)
{
    const bool sweep = useBoth ? (flag1 || flag2) : flag2 != 0;
    if (sweep)
        return w2.SchneidetQuader(w1, flag1 ? &m1 : nullptr, flag2 ? &m2 : nullptr);
    return w2.KanteSchneidetQuader(w1);
}

bool QuaderKollision(CKollQuader& a, CKollQuader& b, CKollQuader& w1, CKollQuader& w2)
{
    CVektor minA, maxA, minB, maxB;
    a.GetMinMax(minA, maxA);
    b.GetMinMax(minB, maxB);
    if (GrenzenDisjunkt(minA, maxA, minB, maxB))
        return false;
    // The second pass swaps the roles: a motion of a alone leaves flag2 at 0 in the first pass,
    // but starts the sweep in the second. Both scratch boxes are refilled each time because the
    // alignment has turned and shifted them.
    for (int pass = 0; pass < 2; ++pass) {
        w1.GeometrieKopieren(pass == 0 ? a : b);
        w2.GeometrieKopieren(pass == 0 ? b : a);
        CVektor m1, m2;
        int f1 = 0, f2 = 0;
        QuaderPaarAusrichten(w1, w2, m1, f1, m2, f2);
        if (AusgerichtetesPaarSchneidet(w1, w2, m1, f1, m2, f2, false)) {
            a.Kollidiert = 1;
            b.Kollidiert = 1;
            return true;
        }
    }
    return false;
}
