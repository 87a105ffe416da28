/*
 * Answers questions about the shape of a notch contour and can move it to the opposite face. The
 * checks work on directions and lengths and leave the contour alone, while
 * AufGegenseiteVerschieben changes elements, vector and side together so that they keep matching.
 */
#include "macros/NotchCurve.h"

#include <cmath>

bool CNotchCurve::IstSchraeg(const CCurveElement& e)
{
    const CVektor d = e.GetRichtung();
    int n = 0;
    // The margin lets slight tilts pass as parallel: (0.98, 0.19, 0) has one component above 0.2
    // and is not oblique, (0.95, 0.3, 0) has two and is.
    for (double k : {d.x, d.y, d.z})
        if (std::fabs(k) > 0.2)
            ++n;
    return n >= 2;
}

int CNotchCurve::SchraegeElementeZaehlen(int& first) const
{
    first = -1;
    int n = 0;
    for (int i = 0; i < GetSize(); ++i) {
        if (IstSchraeg(GetAt(i))) {
            if (first < 0)
                first = i;
            ++n;
        }
    }
    return n;
}

bool CNotchCurve::IstLetztesElementAchsparallel() const
{
    if (IsEmpty() || !GetAt(GetSize() - 1).IstLinie())
        return false;
    return !IstSchraeg(GetAt(GetSize() - 1));
}

bool CNotchCurve::NotchVektorPruefen() const
{
    switch (Seite) {
    case 1: return VektorB.z < 0.0;
    case 2: return VektorB.y > 0.0;
    case 3: return VektorB.z > 0.0;
    case 4: return VektorB.y < 0.0;
    case 5: return VektorB.x > 0.0;
    case 6: return VektorB.x < 0.0;
    default: return false;
    }
}

bool CNotchCurve::ProjektionPruefen() const
{
    // The last element of a closed contour is left out, since it would bring the end back to the
    // start and leave no opening to project onto.
    int last = GetSize() - 1;
    if (IstGeschlossen())
        --last;
    if (last < 0)
        return false;
    const CVektor o = GetAt(last).GetEndpunkt() - GetAt(0).GetStartpunkt();
    const double l = o.Betrag();
    if (l <= 0.0)
        return false;
    double summe = 0.0;
    for (int i = 0; i <= last; ++i) {
        const CCurveElement& e = GetAt(i);
        CVektor v;
        if (e.IstBogen())
            v = e.GetRichtung();
        else if (!e.IstLinie() || !EndpunkteAngleichen(i, v, false))
            return false;
        summe += v.Skalarprodukt(o) / l;
        if (summe < -0.1 || summe > l + 0.1)
            return false;
    }
    return true;
}

int NotchGegenseite(int seite)
{
    switch (seite) {
    case 1: return 3;
    case 3: return 1;
    case 2: return 4;
    case 4: return 2;
    case 5: return 6;
    case 6: return 5;
    default: return 0;
    }
}

int CNotchCurve::AufGegenseiteVerschieben()
{
    for (CCurveElement& e : *this)
        e.Verschieben(VektorB);
    // Negating the vector lets a second call bring the contour back to its old face.
    VektorB = VektorB * -1.0;
    const int g = NotchGegenseite(Seite);
    if (g == 0) {
        Seite = 255;
        return -255;
    }
    Seite = g;
    return 1;
}
