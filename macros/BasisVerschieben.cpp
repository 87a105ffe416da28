// Moving a machine entry along machine X, used when a part is placed at
// another position on the bar.

#include "macros/BasisEintrag.h"
#include "macros/BasisStoerbereich.h"

bool CBasisEintrag::VerschiebenX(double d)
{
    // The side is checked first, so that a failure leaves nothing half moved.
    if (m_nSeite < 1 || m_nSeite > 6)
        return false;
    const CVektor dx(d, 0.0, 0.0);
    for (CVektor& p : m_Verfahrpolygon)
        p.x += d;
    m_VerfahrbereichMinRoh.x += d;
    m_VerfahrbereichMaxRoh.x += d;
    // The regions computed for the entry move with it, or a region found
    // again after the move would still describe the old place.
    for (const auto& region : m_Stoerbereiche)
        if (region)
            region->VerschiebenX(d);
    m_BereichA.m_Min.x += d;
    m_BereichA.m_Max.x += d;
    m_Start.x += d;
    m_Ende.x += d;
    m_Bezugspunkt.x += d;
    if (HatFreischnittquader())
        Freischnittquader().Verschieben(dx);
    if (HatFreiQuaderNachBearbeitung())
        FreiQuaderNachBearbeitung().Verschieben(dx);
    for (CParameterEintrag& p : m_T[0])
        if (p.m_nAchse == 20)
            p.m_dWert += d;
    for (CGraphikElement& g : m_GraphikElemente)
        for (CParameterEintrag& p : g.m_Parameter) {
            if (p.m_nEinheit != 2)
                continue;
            if (m_nSeite <= 4 && p.m_nAchse == 0)
                p.m_dWert += d;
            else if (m_nSeite == 5 && p.m_nAchse == 4)
                p.m_dWert -= d;
            else if (m_nSeite == 6 && p.m_nAchse == 4)
                p.m_dWert += d;
        }
    return true;
}
