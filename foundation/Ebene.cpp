#include "foundation/Ebene.h"

#include <cmath>

bool CEbene::GleichungBestimmen(const CVektor& p1, const CVektor& p2, const CVektor& p3)
{
    const CVektor u = p1 - p2;
    const CVektor v = p1 - p3;
    a = b = c = d = 0.0;
    m_Normale.NullVektor();
    if (u.Betrag() < 1e-5 || v.Betrag() < 1e-5)
        return true;
    CVektor n = u;
    n.Kreuzprodukt(v);
    // Three points on one line span no plane: keep the all-zero plane rather
    // than dividing by a zero length.
    if (n.Betrag() == 0.0)
        return true;
    n.Normalize();
    a = n.x;
    b = n.y;
    c = n.z;
    d = -n.Skalarprodukt(p1);
    m_Normale = n;
    return true;
}

bool GleichungssystemLoesen(int n, const double M[3][4], double x[3])
{
    if (n < 1 || n > 3)
        return false;
    double loesung[3] = {0.0, 0.0, 0.0};
    if (n == 1) {
        if (!(std::fabs(M[0][0]) > 1e-5))
            return false;
        loesung[0] = M[0][1] / M[0][0];
    } else {
        int p = -1;
        for (int r = 0; r < n; ++r) {
            if (std::fabs(M[r][0]) > 1e-5) {
                p = r;
                break;
            }
        }
        if (p < 0)
            return false;
        // Eliminate the first unknown with the pivot row; the reduced system has
        // one row and one unknown less.
        double reduziert[3][4] = {};
        int zeile = 0;
        for (int r = 0; r < n; ++r) {
            if (r == p)
                continue;
            const double f = M[r][0] / M[p][0];
            for (int j = 1; j <= n; ++j)
                reduziert[zeile][j - 1] = M[r][j] - f * M[p][j];
            ++zeile;
        }
        double teil[3] = {0.0, 0.0, 0.0};
        if (!GleichungssystemLoesen(n - 1, reduziert, teil))
            return false;
        double summe = 0.0;
        for (int j = 1; j < n; ++j) {
            loesung[j] = teil[j - 1];
            summe += M[p][j] * loesung[j];
        }
        loesung[0] = (M[p][n] - summe) / M[p][0];
    }
    for (int r = 0; r < n; ++r) {
        double summe = 0.0;
        for (int j = 0; j < n; ++j)
            summe += M[r][j] * loesung[j];
        if (!(std::fabs(M[r][n] - summe) <= 1e-5))
            return false;
    }
    for (int j = 0; j < n; ++j)
        x[j] = loesung[j];
    return true;
}

bool CEbene::SchnittpunktMitGerade(const CVektor& p, const CVektor& richtung, CVektor& schnitt) const
{
    CVektor u(1.0, 0.0, 0.0);
    u.Kreuzprodukt(m_Normale);
    if (u.Betrag() < 0.05) {
        u.Setzen(0.0, 1.0, 0.0);
        u.Kreuzprodukt(m_Normale);
    }
    CVektor w = u;
    w.Kreuzprodukt(m_Normale);
    const CVektor q = m_Normale * -d;
    const CVektor rechts = q - p;
    const double M[3][4] = {
        {richtung.x, u.x, w.x, rechts.x}, {richtung.y, u.y, w.y, rechts.y}, {richtung.z, u.z, w.z, rechts.z}};
    double x[3];
    if (!GleichungssystemLoesen(3, M, x))
        return false;
    schnitt = p + richtung * x[0];
    return true;
}

bool CEbene::SchnittgeradeMitEbene(CVektor& punkt, CVektor& richtung, const CEbene& andere) const
{
    richtung = andere.m_Normale;
    richtung.Kreuzprodukt(m_Normale);
    double x[3];
    if (std::fabs(richtung.z) > 1e-5) {
        const double M[3][4] = {{a, b, -d, 0.0}, {andere.a, andere.b, -andere.d, 0.0}, {}};
        if (!GleichungssystemLoesen(2, M, x))
            return false;
        punkt.Setzen(x[0], x[1], 0.0);
        return true;
    }
    if (std::fabs(richtung.y) > 1e-5) {
        const double M[3][4] = {{a, c, -d, 0.0}, {andere.a, andere.c, -andere.d, 0.0}, {}};
        if (!GleichungssystemLoesen(2, M, x))
            return false;
        punkt.Setzen(x[0], 0.0, x[1]);
        return true;
    }
    if (std::fabs(richtung.x) > 1e-5) {
        const double M[3][4] = {{b, c, -d, 0.0}, {andere.b, andere.c, -andere.d, 0.0}, {}};
        if (!GleichungssystemLoesen(2, M, x))
            return false;
        punkt.Setzen(0.0, x[0], x[1]);
        return true;
    }
    return false;
}
