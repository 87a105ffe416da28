// The offset of a contour in the XY plane (CCurve::Versetzen) and the offset
// path built from it (CCurve::AequidistanteErmitteln).

#include <cmath>

#include "foundation/Curve.h"
#include "foundation/Linie.h"
#include "foundation/Polygon.h"
#include "foundation/Tesselation.h"

namespace {

// Gaps and distances at or below this are not filled by a corner arc.
constexpr double kEckToleranz = 0.05;

const CVektor kEckachsePlus(0.0, 0.0, 4.0);
const CVektor kEckachseMinus(0.0, 0.0, -4.0);

// An arc that the offset shrank to nothing: its radius went, or its ends came
// within 0.05 of the centre or of each other.
bool BogenEntartet(const CCurveElement& e)
{
    return (e.m_Start - e.m_Mitte).Betrag() <= kEckToleranz || (e.m_Ende - e.m_Mitte).Betrag() <= kEckToleranz ||
           (e.m_Start - e.m_Ende).Betrag() <= kEckToleranz;
}

// Every result loop of the tessellation is stored closed (its first point once
// more at the end), so that a pair of points is also found across the seam
// where the tessellator happened to begin the loop.
void ErgebnisseAlsGeschlosseneKonturen(const CTesselation& tess, CPolygon& polygon)
{
    for (int i = 0; i < tess.GetErgebnisAnzahl(); ++i) {
        CVektorArray kontur = tess.GetErgebnisKontur(i);
        if (!kontur.IsEmpty())
            kontur.Add(kontur.GetAt(0));
        polygon.SetKontur(i, kontur);
    }
}

}  // namespace

bool CCurve::Versetzen(double d)
{
    // A closed contour treats the junction from its last element back to its
    // first like any other: a copy of the first element is offset at the end
    // and removed again afterwards.
    bool kopieAngehaengt = false;
    if (m_bGeschlossen && !IsEmpty()) {
        const CCurveElement erstes = GetAt(0);
        if (erstes.IstLinie() || erstes.IstBogen()) {
            Add(erstes);
            kopieAngehaengt = true;
        }
    }

    for (int i = 0; i < GetSize(); ++i) {
        CCurveElement& e = ElementAt(i);
        if (e.IstLinie()) {
            if (!e.LinieVersetzen(d))
                return false;
        } else if (e.IstBogen()) {
            const double s = e.m_Vektor4.z < 0.0 ? -1.0 : 1.0;
            if (!e.BogenVersetzen(d * s) || BogenEntartet(e)) {
                RemoveAt(i);
                --i;
                continue;
            }
        }

        if (i == 0 || GetAt(i - 1).IstEckbogen() || GetAt(i).IstEckbogen())
            continue;

        // Junction of elements i - 1 and i: the normal lines at the two ends
        // meet in the corner point of the contour before the offset.
        const CCurveElement& vorher = GetAt(i - 1);
        const CCurveElement& jetzt = GetAt(i);
        CVektor n1, n2;
        vorher.NormaleAmEnde(n1, 1);
        jetzt.NormaleAmEnde(n2, 0);
        const CLinie l1(vorher.m_Ende, vorher.m_Ende + n1);
        const CLinie l2(jetzt.m_Start, jetzt.m_Start + n2);
        CVektor p(0.0, 0.0, 0.0);
        const bool schnitt = l1.SchnittpunktXY(l2, p) == 1;
        if (schnitt && (p - vorher.m_Ende).Betrag() > kEckToleranz && (p - jetzt.m_Start).Betrag() > kEckToleranz &&
            (vorher.m_Ende - jetzt.m_Start).Betrag() > kEckToleranz) {
            // The corner arc fills the gap only on the outside of the turn.
            if (d > kEckToleranz) {
                const CCurveElement bogen(vorher.m_Ende, jetzt.m_Start, p, kEckachsePlus);
                if (bogen.BogenWinkelXY() > 0.0) {
                    InsertAt(i, bogen);
                    ++i;
                }
            } else if (d < -kEckToleranz) {
                const CCurveElement bogen(vorher.m_Ende, jetzt.m_Start, p, kEckachseMinus);
                if (bogen.BogenWinkelXY() < 0.0) {
                    InsertAt(i, bogen);
                    ++i;
                }
            }
        }

        // Reversal cap: two lines that meet head on are joined by a half
        // circle about the middle of their ends.
        const CCurveElement& a = GetAt(i - 1);
        const CCurveElement& b = GetAt(i);
        const CVektor m = (b.m_Start + a.m_Ende) * 0.5;
        if (l1.IstParallel(l2) && a.IstLinie() && b.IstLinie() && CLinie(l1.m_Start, m).IstParallel(l1) &&
            CLinie(l2.m_Start, m).IstParallel(l2) && (l1.m_Ende - l1.m_Start).Betrag() > 0.0 &&
            (l2.m_Ende - l2.m_Start).Betrag() > 0.0) {
            const CCurveElement halbkreis(a.m_Ende, b.m_Start, m, kEckachsePlus);
            InsertAt(i, halbkreis);
            ++i;
        }
    }

    // The last element is the offset copy of the first; the last junction has
    // joined it to its predecessor, and the first element carries the same offset.
    if (kopieAngehaengt && !IsEmpty())
        RemoveAt(GetUpperBound());
    return true;
}

bool CCurve::AequidistanteErmitteln(double d, CVektorArray& punkte)
{
    CVektorArray original;
    InPunkteWandeln(original);
    const bool geschlossen =
        !original.IsEmpty() && PunktInToleranz(original.GetAt(0), original.GetAt(original.GetUpperBound()));

    // Nothing of an earlier answer may be left in the output of a failure.
    punkte.RemoveAll();

    if (geschlossen) {
        GeschlossenPruefen();
        if (UmlaufsinnAusrichten())
            d = -d;
        Versetzen(d);
        CPolygon polygon;
        Tesselieren(polygon);
        if (polygon.GetKonturAnzahl() == 0 || polygon.GetKontur(0).IsEmpty())
            return false;
        CVektorArray kontur = polygon.GetKontur(0);
        kontur.Add(kontur.GetAt(0));
        punkte = kontur;
        return true;
    }

    const double a = std::fabs(d);
    Versetzen(a);
    CVektorArray rechts;
    InPunkteWandeln(rechts);
    if (rechts.IsEmpty())
        return false;
    Versetzen(-2.0 * a);
    CVektorArray links;
    InPunkteWandeln(links);
    if (links.IsEmpty())
        return false;

    // The band: the right side forward, then the left side backward.
    CVektorArray band = rechts;
    CVektorArray linksRueckwaerts = links;
    linksRueckwaerts.Umkehren();
    band.Append(linksRueckwaerts);

    CPolygon polygon;
    {
        auto sperre = CTesselation::ErgebnisSperren();
        CTesselation tess;
        tess.KonturenLoeschen();
        tess.SetKontur(0, band);
        if (!tess.Tesselieren(true, CTesselation::kWindingPositive, 0.0))
            return false;
        ErgebnisseAlsGeschlosseneKonturen(tess, polygon);
    }

    const CVektor rStart = rechts.GetAt(0);
    const CVektor rEnde = rechts.GetAt(rechts.GetUpperBound());
    const CVektor lStart = links.GetAt(0);
    const CVektor lEnde = links.GetAt(links.GetUpperBound());
    CVektorArray teil;
    const bool gefunden = d > 0.0 ? polygon.TeilkonturErmitteln(teil, lEnde, rEnde, rStart)
                                  : polygon.TeilkonturErmitteln(teil, rStart, lStart, lEnde);
    if (!gefunden || teil.IsEmpty())
        return false;
    punkte = teil;
    return true;
}
