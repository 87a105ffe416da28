/*
 * Computes extents, line and plane intersections and point regions for a flat face with four
 * corners. The corners and the plane equation inherited from CEbene describe the same face, so the
 * methods here that change corners recompute the plane at once. Face against face runs in stages:
 * bounding boxes reject cheaply, the two planes give one common line, that line is clipped against
 * the edges of both faces, and the two pieces are compared by their distance along it. The
 * clipping relies on corners listed in order around the outline, since neighbouring entries form
 * an edge.
 */
#include "foundation/Flaeche.h"

#include <cmath>
#include <utility>

#include "platform/Errors.h"

void CFlaeche::SetEckpunkte(const CVektor& c1, const CVektor& c2, const CVektor& c3, const CVektor& c4)
{
    m_Eckpunkte[0] = c1;
    m_Eckpunkte[1] = c2;
    m_Eckpunkte[2] = c3;
    m_Eckpunkte[3] = c4;
    // Three corners fix the plane; the fourth is stored without a test that it lies in it.
    GleichungBestimmen(c1, c2, c3);
}

const CVektor& CFlaeche::GetEckpunkt(int i) const
{
    if (i < 0 || i > 3)
        krv::ThrowRange("CFlaeche: corner index out of range");
    return m_Eckpunkte[i];
}

void CFlaeche::Verschieben(const CVektor& v)
{
    for (CVektor& e : m_Eckpunkte)
        e += v;
    GleichungBestimmen(m_Eckpunkte[0], m_Eckpunkte[1], m_Eckpunkte[2]);
}

namespace {
// The pointer to member selects the axis, so one loop serves all six extents; besser(a, b) says
// whether a replaces the value held so far.
template <class Better>
double Extrem(const CVektor (&e)[4], double CVektor::*achse, Better besser)
{
    double w = e[0].*achse;
    for (int i = 1; i < 4; ++i)
        if (besser(e[i].*achse, w))
            w = e[i].*achse;
    return w;
}
bool Kleiner(double a, double b)
{
    return a < b;
}
bool Groesser(double a, double b)
{
    return a > b;
}
}  // namespace

double CFlaeche::GetMinX() const
{
    return Extrem(m_Eckpunkte, &CVektor::x, Kleiner);
}
double CFlaeche::GetMinY() const
{
    return Extrem(m_Eckpunkte, &CVektor::y, Kleiner);
}
double CFlaeche::GetMinZ() const
{
    return Extrem(m_Eckpunkte, &CVektor::z, Kleiner);
}
double CFlaeche::GetMaxX() const
{
    return Extrem(m_Eckpunkte, &CVektor::x, Groesser);
}
double CFlaeche::GetMaxY() const
{
    return Extrem(m_Eckpunkte, &CVektor::y, Groesser);
}
double CFlaeche::GetMaxZ() const
{
    return Extrem(m_Eckpunkte, &CVektor::z, Groesser);
}

void CFlaeche::GetMinMax(CVektor& min, CVektor& max) const
{
    min.Setzen(GetMinX(), GetMinY(), GetMinZ());
    max.Setzen(GetMaxX(), GetMaxY(), GetMaxZ());
}

bool CFlaeche::SchnittpunkteMitGeradeBestimmen2(const CVektor& p, const CVektor& richtung, CVektor& schnitt,
                                                double toleranz, bool pruefen) const
{
    if (!SchnittpunktMitGerade(p, richtung, schnitt))
        return false;
    if (!pruefen)
        return true;
    // Seen from a point inside, the cross products of edge and corner-to-point all face the same
    // way, whichever way round the corners run. In the unit square, (0.5, 0.5) gives 0.5 for every
    // edge and products of 0.25; (2, 0.5) gives 0.5 and then -1, so the first product is -0.5. The
    // products grow with the fourth power of length, which toleranz has to match. On an edge a
    // factor is zero, so a positive toleranz excludes the border.
    const CVektor* c = m_Eckpunkte;
    auto kante = [&](int i) {
        CVektor e = c[(i + 1) % 4] - c[i];
        e.Kreuzprodukt(schnitt - c[i]);
        return e;
    };
    const CVektor e1 = kante(0), e2 = kante(1), e3 = kante(2), e4 = kante(3);
    return e1.Skalarprodukt(e2) >= toleranz && e2.Skalarprodukt(e3) >= toleranz && e3.Skalarprodukt(e4) >= toleranz &&
           e4.Skalarprodukt(e1) >= toleranz;
}

// The line has to lie in the plane of the face: a crossing is solved on two axes and the third is
// not compared.
int CFlaeche::SchnittstreckeMitGerade(const CVektor& p, const CVektor& richtung, CVektor& start, CVektor& ende) const
{
    int anzahl = 0;
    for (int i = 0; i < 4; ++i) {
        const CVektor& k0 = m_Eckpunkte[i];
        const CVektor g = m_Eckpunkte[(i + 1) % 4] - k0;
        CVektor kreuz = richtung;
        kreuz.Kreuzprodukt(g);
        // An edge parallel to the line has no single crossing. A line running along an edge still
        // gets both ends from the neighbouring edges.
        if (kreuz.Betrag() < 0.0001)
            continue;
        // t * richtung - s * g = k0 - p on two of the three axes.
        const CVektor rechts = k0 - p;
        const double dr[3] = {richtung.x, richtung.y, richtung.z};
        const double dg[3] = {g.x, g.y, g.z};
        const double dq[3] = {rechts.x, rechts.y, rechts.z};
        static constexpr int kAchsen[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        double ts[3];
        bool geloest = false;
        // A pair of axes fails when the face projects onto it as a line: with constant x only the
        // pair y, z can be solved.
        for (const auto& ax : kAchsen) {
            const double M[3][4] = {
                {dr[ax[0]], -dg[ax[0]], dq[ax[0]], 0.0}, {dr[ax[1]], -dg[ax[1]], dq[ax[1]], 0.0}, {}};
            if (GleichungssystemLoesen(2, M, ts)) {
                geloest = true;
                break;
            }
        }
        if (!geloest)
            continue;
        const double s = ts[1];
        if (s < 0.0 || s > 1.0)
            continue;
        const CVektor X = p + richtung * ts[0];
        // A line through a corner meets two edges at the same point, so the second crossing counts
        // only when it is more than 1e-5 away.
        if (anzahl == 0) {
            start = X;
            anzahl = 1;
        } else if (anzahl == 1 && (X - start).Betrag() > 1e-5) {
            ende = X;
            anzahl = 2;
        }
    }
    if (anzahl == 1)
        ende = start;
    return anzahl;
}

bool CFlaeche::SchnittstreckeMitEbene(const CEbene& andere, CVektor& start, CVektor& ende) const
{
    CVektor punkt, richtung;
    if (!SchnittgeradeMitEbene(punkt, richtung, andere))
        return false;
    // A single crossing is enough: a plane touching just one corner answers true with start equal
    // to ende.
    return SchnittstreckeMitGerade(punkt, richtung, start, ende) > 0;
}

bool CFlaeche::SchnittpunkteMitFlaecheBestimmen(const CFlaeche& andere, CVektor& start, CVektor& ende) const
{
    CVektor min1, max1, min2, max2;
    GetMinMax(min1, max1);
    andere.GetMinMax(min2, max2);
    // Strict comparisons let touching boxes pass, which matters because an axis-parallel face has
    // a box of zero thickness.
    if (max1.x < min2.x || max2.x < min1.x || max1.y < min2.y || max2.y < min1.y || max1.z < min2.z || max2.z < min1.z)
        return false;

    CVektor punkt, richtung;
    if (!SchnittgeradeMitEbene(punkt, richtung, andere))
        return false;
    CVektor P, Q, R, T;
    if (SchnittstreckeMitGerade(punkt, richtung, P, Q) == 0)
        return false;
    if (andere.SchnittstreckeMitGerade(punkt, richtung, R, T) == 0)
        return false;

    // Both pieces lie on the same line, so a signed distance from P describes R and T; Betrag has
    // no sign, hence the scalar products with u. The cases below need tR not above tT. With L =
    // 10, tR = -3 and tT = 4 the common piece runs from P to T.
    const CVektor u = Q - P;
    const double L = u.Betrag();
    double tR = (R - P).Betrag();
    double tT = (T - P).Betrag();
    if ((R - P).Skalarprodukt(u) < 0.0)
        tR = -tR;
    if ((T - P).Skalarprodukt(u) < 0.0)
        tT = -tT;
    if (tT < tR) {
        std::swap(R, T);
        std::swap(tR, tT);
    }

    if (tR < 0.0 && tT > L) {
        start = P;
        ende = Q;
    } else if (tR < 0.0 && tT < 0.0) {
        return false;
    } else if (tR > L && tT > L) {
        return false;
    } else if (tR >= 0.0 && tT <= L) {
        start = R;
        ende = T;
    } else if (tR < 0.0 && tT >= 0.0 && tT <= L) {
        start = P;
        ende = T;
    } else if (tR >= 0.0 && tR <= L && tT > L) {
        start = R;
        ende = Q;
    } else {
        return false;
    }
    return true;
}

bool CFlaeche::PunktLageErmitteln(int& lage, int& zweite, const CVektor& p, bool verfeinern, bool randPruefen) const
{
    zweite = -1;
    const CVektor* c = m_Eckpunkte;
    if (c[0].z != 0.0 || c[1].z != 0.0 || c[2].z != 0.0 || c[3].z != 0.0 || p.z != 0.0)
        return false;

    // Expects the corners in the order left-below, right-below, right-above, left-above. A point
    // exactly on an edge counts as inside.
    const double xmin = c[0].x, xmax = c[1].x, ymin = c[0].y, ymax = c[3].y;
    const bool links = p.x<xmin, rechts = p.x> xmax;
    const bool oben = p.y > ymax, unten = p.y < ymin;
    if (links && oben)
        lage = 1;
    else if (rechts && oben)
        lage = 3;
    else if (rechts && unten)
        lage = 5;
    else if (links && unten)
        lage = 7;
    else if (oben)
        lage = 2;
    else if (rechts)
        lage = 4;
    else if (unten)
        lage = 6;
    else if (links)
        lage = 8;
    else
        lage = 0;

    if (!verfeinern)
        return true;

    if (lage == 1 || lage == 3 || lage == 5 || lage == 7) {
        // The larger offset from the nearest corner becomes the main region. With corner (10, 10)
        // and point (14, 12) the offsets are 4 and 2, so region 3 turns into 4 with 2 as second;
        // equal offsets favour above or below.
        const CVektor& ecke = lage == 1 ? c[3] : lage == 3 ? c[2] : lage == 5 ? c[1] : c[0];
        const CVektor dd = p - ecke;
        const int seite = (lage == 1 || lage == 7) ? 8 : 4;
        const int hoehe = (lage == 1 || lage == 3) ? 2 : 6;
        if (std::fabs(dd.x) > std::fabs(dd.y)) {
            lage = seite;
            zweite = hoehe;
        } else {
            lage = hoehe;
            zweite = seite;
        }
    } else if (lage == 0) {
        // With randPruefen, a point more than 5 from all edges keeps region 0 and zweite -1.
        const bool amRand = p.y >= c[2].y - 5.0 || p.x >= c[2].x - 5.0 || p.y <= c[0].y + 5.0 || p.x <= c[0].x + 5.0;
        if (!randPruefen || amRand) {
            const CVektor m = (c[0] + c[2]) / 2.0;
            const CVektor dd = p - m;
            const int waagrecht = dd.x < 0.0 ? 8 : 4;
            const int senkrecht = dd.y < 0.0 ? 6 : 2;
            if (std::fabs(dd.x) > std::fabs(dd.y)) {
                lage = waagrecht;
                zweite = senkrecht;
            } else {
                lage = senkrecht;
                zweite = waagrecht;
            }
        }
    }
    return true;
}
