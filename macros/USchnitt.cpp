// The U-cut test: whether the tool of a place can make a U-shaped cut in the
// profile, and with which three depths.

#include <cmath>

#include "foundation/Linie.h"
#include "foundation/Tesselation.h"
#include "foundation/VektorArray.h"
#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "macros/MakroEintrag.h"
#include "profiles/ProfilDaten.h"
#include "profiles/Profile.h"

// Builds the outline that two side cuts and a cut from the start leave between them, in the plane
// of p2 (depth) and p3 (width) from p1. True when no profile material lies in it. On false, a, b
// and c may already hold values, so test the result first.
bool USchnittBerechnen(const CToolPlace& platz, const CProfilDaten* profil, CVektor p1, CVektor p2, CVektor p3,
                       double& a, double& b, double& c)
{
    CToolData tool;
    CSaveMachine* proxy =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(platz.m_nMaschine) : nullptr;
    // Without machine or tool record there is nothing to test with.
    if (proxy == nullptr || !proxy->GetToolData(platz, tool) || profil == nullptr)
        return false;
    const double r = tool.m_dRadius1;
    const double r2 = tool.m_dRadius2;
    const double r3 = tool.m_dHalterRadius;
    const double w = tool.m_dSchneidenbreite;
    const double tiefe = p2.Betrag();
    const double breite = p3.Betrag();

    // The larger of r2 and r3 limits the reach, less 5: r 150, r2 40, r3 50 give 95.
    double nutzbar = r - r2 - 5.0;
    if (r - r3 - 5.0 < nutzbar)
        nutzbar = r - r3 - 5.0;
    // The larger value counts: width 100 gives 75.19 (not 55), width 10 gives 10 (not 7.52).
    double m = breite / 1.33;
    if (breite * 0.5 + 5.0 >= m)
        m = breite * 0.5 + 5.0;
    a = c = m > nutzbar ? nutzbar : m;
    // Reach 95 over depth 80 ends here with three zero depths and no geometry test; equality goes
    // on.
    if (nutzbar > tiefe) {
        a = b = c = 0.0;
        return true;
    }
    b = nutzbar;
    // Zero-length directions leave the U undefined.
    if (tiefe <= 0.0 || breite <= 0.0)
        return false;
    const CVektor q = p2 * (1.0 / tiefe);
    const CVektor s = p3 * (1.0 / breite);
    // A negative radicand means the tool cannot reach: no U-cut, never NaN.
    auto wurzel = [](double x, double& out) {
        // Negated so that a NaN radicand is refused too; x < 0.0 would let it through.
        if (!(x >= 0.0))
            return false;
        out = std::sqrt(x);
        return true;
    };
    double ka = 0, kc = 0;
    if (!wurzel(r * r - (r - a) * (r - a), ka) || !wurzel(r * r - (r - c) * (r - c), kc))
        return false;
    // k1 to k4 are tool centres. k1 lies so that the circle passes through p1 + p2: with r 150 and
    // a 50 it is 100 beside and 111.8 back, distance 150.
    const CVektor k1 = p1 + p2 - q * ka - s * (r - a);
    const CVektor k2 = p1 - q * (r - b) - s * (r - a);
    const CVektor k3 = p1 + p3 - q * (r - b) + s * (r - c);
    const CVektor k4 = p1 + p2 + p3 - q * kc + s * (r - c);
    // l and d lie on the circles about k1 and k4, w short of the full depth.
    const CVektor u = q * (ka - w);
    const CVektor o = q * (kc - w);
    double tl = 0, nl = 0;
    if (!wurzel(r * r - u.Betrag() * u.Betrag(), tl) || !wurzel(r * r - o.Betrag() * o.Betrag(), nl))
        return false;
    const CVektor t = s * tl;
    const CVektor n = s * (-nl);
    CVektor l = k1 + u + t;
    CVektor h = k1 + s * r;
    CVektor g = k2 + q * r + s * r;
    CVektor f = k3 + q * r - s * r;
    CVektor e = k4 - s * r;
    CVektor d = k4 + o + n;
    for (CVektor* v : {&l, &h, &g, &f, &e, &d})
        v->AchsenTauschenYZ();

    CVektorArray umriss;
    // With h farther from l than e, the sides run past each other, so the outline ends at their
    // crossing j.
    if ((h - l).Betrag() > (e - l).Betrag()) {
        CLinie lh(l, h), de(d, e);
        CVektor j;
        if (!lh.SchneidetLinie(de, j))
            return false;
        CLinie lj(l, j), dj(d, j), gf(g, f);
        CVektor j1 = j, j2 = j;
        // gf lies at depth b; crossing both sides, it cuts off the tip at j.
        const bool hat1 = lj.SchnittpunktXY(gf, j1) != 0;
        const bool hat2 = hat1 && dj.SchnittpunktXY(gf, j2) != 0;
        if (hat1 && hat2)
            for (const CVektor& v : {l, j1, j2, d})
                umriss.Add(v);
        else
            for (const CVektor& v : {l, j, d})
                umriss.Add(v);
    } else {
        for (const CVektor& v : {l, h, g, f, e, d})
            umriss.Add(v);
    }
    double ymax = 0.0;
    CProfile querschnitt;
    profil->ErzeugeProfilKontur(querschnitt);
    double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
    if (querschnitt.GetMinMax(min1, max1, min2, max2))
        ymax = max1;
    umriss.Verschieben(CVektor(ymax, 0.0, 0.0));
    // The winding test counts overlap as two only if outline and section turn the same way;
    // opposite turns cancel to zero.
    if (umriss.GetUmlaufsinn() != 1)
        umriss.Umkehren();

    auto sperre = CTesselation::ErgebnisSperren();
    CTesselation tess;
    tess.KonturenLoeschen();
    tess.KonturAnhaengen(umriss);
    for (int i = 0; i < querschnitt.GetKonturAnzahl(); ++i)
        tess.SetKontur(i, querschnitt.GetKontur(i));
    tess.Tesselieren(true, CTesselation::kWindingAbsGeqTwo, 0.05);
    // Read before the result is released, and under the lock.
    const bool frei = tess.GetErgebnisAnzahl() == 0;
    CTesselation::ErgebnisFreigeben();
    return frei;
}
