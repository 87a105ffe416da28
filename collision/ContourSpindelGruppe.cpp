// The spindle boxes swept over the region of a machine entry, the saw-blade
// box, and the test of the swept spindle against one box.

#include <algorithm>
#include <cmath>

#include "collision/ContourSpindel.h"
#include "collision/KollQuaderGruppe.h"
#include "frame/StoerkonturDatei.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "platform/Errors.h"

namespace {

double Drehwinkel(double w)
{
    return std::fabs(w - CSchwenkwinkel::kUnset) < 1e-5 ? 0.0 : w;
}

// The angle that turns `von` onto `nach` about one axis (turn(v, angle)),
// in 0..360: the unsigned angle between them, negated when the turn by it
// misses.
template <class Turn>
double Einzelwinkel(const CVektor& von, const CVektor& nach, Turn turn)
{
    double w = von.Winkel(nach);
    CVektor t(von);
    turn(t, w);
    if (std::fabs(t.Winkel(nach)) > 1e-5)
        w = -w;
    if (w < 0.0)
        w += 360.0;
    return w;
}

void SetzeEcken(CKollQuader& q, const CVektor (&c)[8])
{
    for (int k = 0; k < 8; ++k)
        q.Eckpunkte[k] = c[k];
    q.MinMaxUngueltig();
}

CVektor Mitte(const CKollQuader& q, int a, int b)
{
    return (q.Eckpunkte[a] + q.Eckpunkte[b]) * 0.5;
}

// Copies of the turned box U that move from R's corner 0 along R's longest
// axis (a motion vector), set side by side over R's other two axes at steps
// no wider than U's thinnest extent.
// How many components of the box's edges from corner 0 to corners 4 and 1
// are (nearly) zero: 5 or 6 for a box without area across its edges.
int NullKomponenten(const CKollQuader& U)
{
    const CVektor F1 = U.Eckpunkte[4] - U.Eckpunkte[0];
    const CVektor F2 = U.Eckpunkte[1] - U.Eckpunkte[0];
    int null = 0;
    for (double c : {F1.x, F1.y, F1.z, F2.x, F2.y, F2.z})
        if (std::fabs(c) < 1e-5)
            ++null;
    return null;
}

void FuellkopienAnhaengen(CKollQuaderGruppe& g, const CKollQuader& U, const CKollQuader& R, int id)
{
    const CVektor ext = R.Eckpunkte[6] - R.Eckpunkte[0];
    const double e[3] = {ext.x, ext.y, ext.z};
    int a = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(e[k]) > std::fabs(e[a]))
            a = k;
    double schritt = 1e9;
    for (double u : {U.Ausdehnvektor.x, U.Ausdehnvektor.y, U.Ausdehnvektor.z})
        if (std::fabs(u) > 1e-5)
            schritt = std::min(schritt, std::fabs(u));
    schritt = std::max(schritt, 0.5);
    const int b = (a + 1) % 3, c = (a + 2) % 3;
    const int nb = std::fabs(e[b]) > 1e-9 ? static_cast<int>(std::ceil(std::fabs(e[b]) / schritt)) : 0;
    const int nc = std::fabs(e[c]) > 1e-9 ? static_cast<int>(std::ceil(std::fabs(e[c]) / schritt)) : 0;
    for (int jb = 0; jb <= nb; ++jb)
        for (int jc = 0; jc <= nc; ++jc) {
            double p[3] = {0.0, 0.0, 0.0};
            p[b] = nb > 0 ? e[b] * jb / nb : 0.0;
            p[c] = nc > 0 ? e[c] * jc / nc : 0.0;
            CKollQuader& k = g.Add(U);
            k.QuaderNummer = id;
            k.Verschieben(R.Eckpunkte[0] + CVektor(p[0], p[1], p[2]), 1);
            k.MinMaxUngueltig();
            double m[3] = {0.0, 0.0, 0.0};
            m[a] = e[a];
            if (std::fabs(e[a]) > 1e-9)
                k.InBewegungsrichtungVerlaengern(CVektor(m[0], m[1], m[2]));
        }
}

}  // namespace

bool CContourSpindel::SaegeblattQuader(const CVektor& p, CKollQuader& U, int i, const CToolData& t, double z0,
                                       double zv) const
{
    const CStoerkonturDatei* file = BoxFile();
    if (t.m_ToolPlace.m_nArt == CToolPlace::kArtMounted || file == nullptr)
        return false;
    const double R = t.m_dRadius1;
    const double Ls = t.m_dSchneidenbreite;

    CVektor T(0.0, 0.0, -1.0);
    T.Drehung_A(Drehwinkel(file->m_dWzDrehungA));
    T.Drehung_B(Drehwinkel(file->m_dWzDrehungB));
    T.Drehung_C(Drehwinkel(file->m_dWzDrehungC));

    const CVektor Txy(T.x, T.y, 0.0);
    const CVektor pxy(p.x, p.y, 0.0);
    double c = 0.0;
    if (pxy.Betrag() * Txy.Betrag() > 1e-5)
        c = Einzelwinkel(Txy, pxy, [](CVektor& v, double w) { v.Drehung_C(w); });

    double a = 0.0, b = 0.0;
    CVektor Tc(T);
    Tc.Drehung_C(c);
    if (T.Winkel(CVektor(1, 0, 0)) <= 1e-5 || T.Winkel(CVektor(-1, 0, 0)) <= 1e-5)
        b = Einzelwinkel(Tc, p, [](CVektor& v, double w) { v.Drehung_B(w); });
    else if (T.Winkel(CVektor(0, 1, 0)) <= 1e-5 || T.Winkel(CVektor(0, -1, 0)) <= 1e-5)
        a = Einzelwinkel(Tc, p, [](CVektor& v, double w) { v.Drehung_A(w); });
    else
        return false;

    CVektor probe(T);
    probe.Drehung_A(a);
    probe.Drehung_B(b);
    probe.Drehung_C(c);
    if (probe.Winkel(p) > 1e-5)
        return false;

    const CKollQuader& quelle = Quader(i);
    const double z = std::clamp(p.z, -1.0, 1.0);
    const double k = std::sin(std::fabs(std::asin(z)));
    const double zl = z0 - k * R - 2.0;
    U = quelle;
    if (!(z > -0.9 && z < 0.0 && zv > zl))
        return true;

    const double h = std::min((zv - zl) / k, 2.0 * R);
    const double w = R > h ? 2.0 * std::sqrt(R * R - (R - h) * (R - h)) : 2.0 * R;
    U.Ausdehnvektor = CVektor(w, h, Ls);
    U.Offsetvektor = CVektor(0.0, 0.0, Ls / 2.0);
    U.EckpunkteBerechnen();
    U.MinMaxUngueltig();
    CVektor V(0.0, U.Einfuegdrehung.A + a < 0.0 ? R - h / 2.0 : -(R - h / 2.0), 0.0);
    const CSchwenkwinkel e = U.Einfuegdrehung;
    if (U.ADrehenAktiv) {
        V.Drehung_A(e.A);
        U.Drehung_A(e.A);
    }
    if (U.BDrehenAktiv) {
        V.Drehung_B(e.B);
        U.Drehung_B(e.B);
    }
    if (U.CDrehenAktiv) {
        V.Drehung_C(e.C);
        U.Drehung_C(e.C);
    }
    V.Drehung_A(a);
    U.Drehung_A(a);
    V.Drehung_B(b);
    U.Drehung_B(b);
    V.Drehung_C(c);
    U.Drehung_C(c);
    U.Verschieben(V, 1);
    return true;
}

int CContourSpindel::BuildQuaderGruppe(CBasisEintrag& e, CKollQuaderGruppe& g, const CToolData* t, double zv, bool fx,
                                       bool sw, int m, double d) const
{
    const CVektor off = e.GetOffset();
    const double v = e.GetBearbeitungseinheitWert();
    if (m < 1 || m > 4)
        return kGruppeFalscherModus;
    const CVektor travelMin = e.GetVerfahrbereichMin();
    const CVektor lo = m <= 2 ? e.GetBereichMinMitOffset() : travelMin;
    const CVektor hi = m <= 2 ? e.GetBereichMaxMitOffset() : e.GetVerfahrbereichMax();
    double x0 = lo.x - d, x1 = hi.x + d;
    if (m == 1) {
        x0 -= v;
        x1 += v;
    }
    const double y0 = lo.y - d, y1 = hi.y + d, z0 = lo.z - d, z1 = hi.z + d;
    CVektor rc[8] = {CVektor(x0, y0, z0), CVektor(x0, y1, z0), CVektor(x0, y1, z1), CVektor(x0, y0, z1),
                     CVektor(x1, y0, z0), CVektor(x1, y1, z0), CVektor(x1, y1, z1), CVektor(x1, y0, z1)};
    if (fx)
        for (CVektor& c : rc)
            c.x = 0.0;

    const int n = BoxesInUse();
    const int werkzeugGruppe = Quader(m_nWerkzeugQuader).IndexQuadergruppe;
    static constexpr int kUKanten[12][2] = {{3, 0}, {2, 1}, {6, 5}, {7, 4}, {4, 0}, {5, 1},
                                            {6, 2}, {7, 3}, {1, 0}, {2, 3}, {6, 7}, {5, 4}};
    for (int i = 0; i < n; ++i) {
        const CKollQuader& box = m_Quader[static_cast<std::size_t>(i)];
        if (box.QuaderTyp != kQuaderSpindel)
            continue;
        CKollQuader R;
        SetzeEcken(R, rc);
        R.XVerschiebenAktiv = box.XVerschiebenAktiv;
        R.YVerschiebenAktiv = box.YVerschiebenAktiv;
        R.ZVerschiebenAktiv = box.ZVerschiebenAktiv;
        R.QuaderTyp = box.QuaderTyp;
        R.IndexQuadergruppe = box.IndexQuadergruppe;
        R.IndexBezugsquader = box.IndexBezugsquader;
        R.QuaderNummer = i;
        R.ADrehenAktiv = R.BDrehenAktiv = R.CDrehenAktiv = 0;
        CKollQuader S(R);
        S.ADrehenAktiv = box.ADrehenAktiv;
        S.BDrehenAktiv = box.BDrehenAktiv;
        S.CDrehenAktiv = box.CDrehenAktiv;
        S.Einfuegdrehung = box.Einfuegdrehung;

        CKollQuader U;
        if (i == m_nWerkzeugQuader && sw) {
            // A sweep that cannot model the saw blade is incomplete: say so
            // instead of answering "done".
            if (t == nullptr || !SaegeblattQuader(e.GetRichtungsvektor(), U, i, *t, travelMin.z, zv))
                return kGruppeSaegeblattFehlt;
        } else {
            U = box;
        }
        U.QuaderNummer = i;
        U.GueltigkeitPruefen();

        if (U.IndexQuadergruppe != werkzeugGruppe) {
            CKollQuader& kopie = g.Add(U);
            kopie.Verschieben(CVektor(0.0, off.y, off.z), 1);
            continue;
        }

        const int null = NullKomponenten(U);
        if (null >= 5)
            return kGruppeEntarteterQuader;

        if (null == 4) {
            CVektor umin, umax;
            U.GetMinMax(umin, umax);
            const CVektor D = R.Eckpunkte[0] + umin;
            CVektor G = R.Eckpunkte[4] - R.Eckpunkte[0];
            G.x += umax.x - umin.x;
            CVektor F = R.Eckpunkte[1] - R.Eckpunkte[0];
            F.y += umax.y - umin.y;
            CVektor E = R.Eckpunkte[3] - R.Eckpunkte[0];
            E.z += umax.z - umin.z;
            S.ADrehenAktiv = S.BDrehenAktiv = S.CDrehenAktiv = 0;
            const CVektor sc[8] = {D, D + F, D + F + E, D + E, D + G, D + G + F, D + G + F + E, D + G + E};
            SetzeEcken(S, sc);
            S.QuaderNummer = i;
            g.Add(S);
            continue;
        }

        // A turned box: the region's corners swept by the box and the box
        // swept over the region's corners.
        for (int k = 0; k < 8; ++k)
            g.Add(R).Verschieben(U.Eckpunkte[k], 1);
        for (int k = 0; k < 8; ++k)
            g.Add(U).Verschieben(R.Eckpunkte[k], 1);
        // Those copies outline the swept volume but leave its inside open:
        // an obstacle inside the sweep of a turned box would pass unseen.
        // Copies of the box moving along the region's longest axis, side by
        // side over the other two, fill it.
        FuellkopienAnhaengen(g, U, R, i);
        const CVektor H = (R.Eckpunkte[6] - R.Eckpunkte[0]) + (U.Eckpunkte[6] - U.Eckpunkte[0]);
        if (R.PunktInQuader(R.Eckpunkte[0] + H) || U.PunktInQuader(U.Eckpunkte[0] + H))
            continue;
        for (const auto& kante : kUKanten)
            g.Add(R).Verschieben(Mitte(U, kante[0], kante[1]), 1);
        for (int k = 0; k < 4; ++k)
            g.Add(U).Verschieben(Mitte(R, kUKanten[k][0], kUKanten[k][1]), 1);
    }
    return kGruppeFertig;
}

int CContourSpindel::QuaderGruppeAntwort(CBasisEintrag& e, int m) const
{
    // The entry's values are asked in the build's order: asking lets the
    // entry take its machine's offset.
    e.GetOffset();
    e.GetBearbeitungseinheitWert();
    if (m < 1 || m > 4)
        return kGruppeFalscherModus;
    e.GetVerfahrbereichMin();
    if (m <= 2) {
        e.GetBereichMinMitOffset();
        e.GetBereichMaxMitOffset();
    } else {
        e.GetVerfahrbereichMax();
    }
    const int n = BoxesInUse();
    const int werkzeugGruppe = Quader(m_nWerkzeugQuader).IndexQuadergruppe;
    for (int i = 0; i < n; ++i) {
        const CKollQuader& box = m_Quader[static_cast<std::size_t>(i)];
        if (box.QuaderTyp == kQuaderSpindel && box.IndexQuadergruppe == werkzeugGruppe && NullKomponenten(box) >= 5)
            return kGruppeEntarteterQuader;
    }
    return kGruppeFertig;
}

bool CContourSpindel::CollidesWithBox(CBasisEintrag& e, CKollQuader& b, bool r, bool o, bool w) const
{
    if (o && w)
        return false;
    try {
        CKollQuaderGruppe g;
        if (BuildQuaderGruppe(e, g, nullptr, 0.0, false, false, r ? 2 : 3, w ? 0.5 : 2.0) != kGruppeFertig)
            return true;
        if (o)
            for (int k = g.GetSize() - 1; k >= 0; --k)
                if (g[k].QuaderNummer == m_nWerkzeugQuader)
                    g.RemoveAt(k);
        CKollQuader w1, w2;
        for (int k = 0; k < g.GetSize(); ++k) {
            if (w && g[k].QuaderNummer != m_nWerkzeugQuader)
                continue;
            if (QuaderKollision(g[k], b, w1, w2))
                return true;
        }
        return false;
    } catch (const krv::RangeError&) {
        // A contour whose tool box or box counter names no box cannot be
        // swept: count it as a collision.
        return true;
    }
}
