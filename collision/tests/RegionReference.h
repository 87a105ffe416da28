#pragma once
// Brute-force reference of the clamp-position records of an interference
// region, written apart from the sweep: the spindle boxes of the contour are
// placed at fine steps along the entry's traverse range and each placement is
// tested against each blocking (not neutral) box of the clamp. For the
// axis-parallel boxes of these tests a placement meets a clamp box at every
// clamp offset dx along X for which the two overlap in Y and Z and their X
// ranges overlap once the clamp box is moved by dx; the reference is the
// lowest and highest such dx over all placements.

#include <algorithm>
#include <cmath>

#include "collision/ContourSpindel.h"
#include "machine/ContourClamp.h"
#include "machine/Stoerkontur.h"
#include "macros/BasisEintrag.h"

namespace collisiontest {

inline bool IsNeutralBox(int typ)
{
    return (typ & (kQuaderNeutral | kQuaderNeutralSpindel | kQuaderNeutralMaschine | kQuaderNeutralSpannbock)) != 0;
}

// The spindle boxes of c are taken relative to the tool reference (as the
// region computation places them); false when no placement meets the clamp.
inline bool ClampOffsetsMeetingTheSpindle(const CContourSpindel& c, CBasisEintrag& e, const CContourClamp& clamp,
                                          double& lo, double& hi)
{
    const CVektor a = e.GetVerfahrbereichMin();
    const CVektor b = e.GetVerfahrbereichMax();
    const double laenge = std::max({std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z)});
    const int schritte = std::max(1, static_cast<int>(std::ceil(laenge / 0.25)));
    bool any = false;
    for (int s = 0; s <= schritte; ++s) {
        const double t = static_cast<double>(s) / schritte;
        const CVektor p = a + (b - a) * t;
        for (const CKollQuader& quelle : c.m_Quader) {
            if (quelle.QuaderTyp != kQuaderSpindel)
                continue;
            CKollQuader box = quelle;
            CVektor smin, smax;
            box.GetMinMax(smin, smax);
            smin += p;
            smax += p;
            for (CKollQuader k : clamp.m_Quader) {
                if (IsNeutralBox(k.QuaderTyp))
                    continue;
                CVektor kmin, kmax;
                k.GetMinMax(kmin, kmax);
                if (smax.y <= kmin.y || kmax.y <= smin.y || smax.z <= kmin.z || kmax.z <= smin.z)
                    continue;
                const double d1 = smin.x - kmax.x, d2 = smax.x - kmin.x;
                lo = any ? std::min(lo, d1) : d1;
                hi = any ? std::max(hi, d2) : d2;
                any = true;
            }
        }
    }
    return any;
}

}  // namespace collisiontest
