// Derived entries: the re-evaluated copy and the widening of the traverse range.

#include "macros/BasisEintrag.h"
#include "macros/TabellenVorrat.h"

std::unique_ptr<CBasisEintrag> CBasisEintrag::KopieNeuAuswerten(bool rebindUnit) const
{
    return NeuAuswerten(std::make_unique<CBasisEintrag>(*this), rebindUnit);
}

namespace {
// The offset and system tables of a part's entries are mostly equal, and a
// lent table holds the one of its last loan: an equal one is not copied.
void Uebernehmen(CParameterArray& ziel, const CParameterArray& table)
{
    if (!GleicheParameterTabellen(ziel, table))
        ziel = table;
}
}  // namespace

std::unique_ptr<CBasisEintrag> CBasisEintrag::NeuAuswerten(std::unique_ptr<CBasisEintrag> copy, bool rebindUnit)
{
    // Work, offset, system and base table.
    krv::GelieheneTabellen<4> tabellen;
    ParameterTabelleVorbelegen(tabellen[0], 24);
    Uebernehmen(tabellen[1], copy->m_T[7]);
    Uebernehmen(tabellen[2], copy->GetSystemparameter());
    tabellen[3] = copy->m_T[5];
    BasisParameterSatz satz;
    satz.m_pArbeit = tabellen.get(0);
    satz.m_pSystem = tabellen.get(2);
    satz.m_pOffset = tabellen.get(1);
    satz.m_pBasis = tabellen.get(3);
    copy->m_nAusgeschlossen = -1;
    const bool ok = copy->AuswertenMit(satz, nullptr, true, rebindUnit, true);
    if (!ok && copy->m_nStatus < 3) {
        copy->m_nStatus = 3;
        copy->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = krv::kErrCopyInvalidOrGraphicMirrorNoColon;
        copy->m_FehlerInfo.m_FehlerDaten.m_nGruppe = 84;
        copy->m_FehlerInfo.m_FehlerDaten.m_strText3.clear();
    }
    // The temporary tables end here: no reference may point into them.
    ParameterTabellen& u = copy->m_Umgebung;
    u.m_pTabellen[0] = u.m_pTabellen[3] = u.m_pTabellen[6] = nullptr;
    u.m_pTabellen[7] = &copy->m_T[7];
    return copy;
}

void CBasisEintrag::VerfahrbereichErweitern(double x, double y, double z, const CVektor& offset)
{
    constexpr double kUnset = -9999999.0;
    const double werte[3] = {x, y, z};
    const double off[3] = {offset.x, offset.y, offset.z};
    double* mins[3] = {&m_VerfahrbereichMinRoh.x, &m_VerfahrbereichMinRoh.y, &m_VerfahrbereichMinRoh.z};
    double* maxs[3] = {&m_VerfahrbereichMaxRoh.x, &m_VerfahrbereichMaxRoh.y, &m_VerfahrbereichMaxRoh.z};
    for (int i = 0; i < 3; ++i) {
        if (werte[i] == kUnset)
            continue;
        const double d = werte[i] - off[i];
        if (d < *mins[i])
            *mins[i] = d;
        if (d > *maxs[i])
            *maxs[i] = d;
    }
}
