// Derived forms of a machine entry: the shift of its unit geometry, the copy
// for another machining unit, and its interference regions.

#include <cmath>

#include "foundation/KollQuader.h"
#include "frame/GlobalMachineManager.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragAbleitungen.h"
#include "macros/BasisStoerbereich.h"
#include "macros/StoerbereichDienst.h"

namespace {

krv::StoerbereichDienst g_Dienst;

const CVektor kKeinMaximum(999999.0, 999999.0, 999999.0);
const CVektor kKeinMinimum(-999999.0, -999999.0, -999999.0);

}  // namespace

void krv::SetStoerbereichDienst(const StoerbereichDienst& dienst)
{
    g_Dienst = dienst;
}
const krv::StoerbereichDienst& krv::GetStoerbereichDienst()
{
    return g_Dienst;
}

int CBasisEintrag::VerschiebenVektor(const CVektor& v)
{
    m_Offset += v;
    m_dXVerschiebung += v.x;
    for (const auto& region : m_Stoerbereiche) {
        region->m_PunktUnten += v;
        region->m_PunktOben += v;
        region->m_Ident.m_EinheitOffset += v;
        for (CStoerDaten_SpannbockPos& s : region->m_SpannbockPos) {
            s.m_dMin += v.x;
            s.m_dMax += v.x;
        }
    }
    return 1;
}

CBasisStoerbereich* CBasisEintrag::FindStoerbereich(bool verschieben)
{
    CBasisStoerbereich* region = FindStoerbereich(m_nMaschinenTyp);
    if (region != nullptr && verschieben) {
        const double d = region->GetBezugsOffset().x - GetOffset().x;
        if (std::fabs(d) >= 1e-5)
            region->OffsetVerschieben(-d);
    }
    return region;
}

CBasisStoerbereich* CBasisEintrag::GetStoerbereich(bool verschieben)
{
    if (CBasisStoerbereich* found = FindStoerbereich(verschieben))
        return found;
    if (m_pSpindelkontur == nullptr || g_Dienst.berechnen == nullptr)
        return nullptr;
    CBasisStoerbereich* region = nullptr;
    if (g_Dienst.berechnen(*this, region, m_nMaschinenTyp) == 2)
        return nullptr;
    return region;
}

int CBasisEintrag::GetStoerbereichStatus()
{
    if (CBasisStoerbereich* found = FindStoerbereich(false))
        return found->m_nStatus;
    if (m_pSpindelkontur == nullptr || g_Dienst.berechnen == nullptr)
        return 0;
    CBasisStoerbereich* region = nullptr;
    if (g_Dienst.berechnen(*this, region, m_nMaschinenTyp) == 2 || region == nullptr)
        return 0;
    return region->m_nStatus;
}

CVektor CBasisEintrag::GetStoerbereichMaximumRoh()
{
    if (m_pSpindelkontur == nullptr && FindStoerbereich(true) == nullptr)
        return CVektor();
    const CBasisStoerbereich* r = GetStoerbereich(true);
    return r != nullptr ? r->m_PunktOben : kKeinMaximum;
}

CVektor CBasisEintrag::GetStoerbereichMinimumRoh()
{
    if (m_pSpindelkontur == nullptr && FindStoerbereich(true) == nullptr)
        return CVektor();
    const CBasisStoerbereich* r = GetStoerbereich(true);
    return r != nullptr ? r->m_PunktUnten : kKeinMinimum;
}

CVektor CBasisEintrag::GetStoerbereichMaximum()
{
    const CBasisStoerbereich* r = GetStoerbereich(false);
    return r != nullptr ? r->m_PunktOben - r->GetBezugsOffset() : kKeinMaximum;
}

CVektor CBasisEintrag::GetStoerbereichMinimum()
{
    const CBasisStoerbereich* r = GetStoerbereich(false);
    return r != nullptr ? r->m_PunktUnten - r->GetBezugsOffset() : kKeinMinimum;
}

bool CBasisEintrag::StoerbereichDrehen(CKollQuader& first, CKollQuader& second) const
{
    if (m_pSpindelkontur == nullptr || g_Dienst.spindelTyp == nullptr)
        return false;
    const int type = g_Dienst.spindelTyp(*this);
    if (type == 12 || type == 13)
        return false;
    auto unset = [](double a) { return std::fabs(a - CSchwenkwinkel::kUnset) < 1e-6; };
    if (first.CDrehenAktiv != 0) {
        if (unset(m_dC))
            return false;
        first.Drehung_C(-m_dC);
        second.Drehung_C(-m_dC);
    }
    if (first.BDrehenAktiv != 0) {
        if (unset(m_dB))
            return false;
        if (type == 14) {
            const CMachineData_Krv* data =
                g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetMachineData(m_nMaschinenTyp) : nullptr;
            if (data == nullptr)
                return false;
            const double w = data->m_dSkewAngle_A - 90.0;
            for (CKollQuader* box : {&first, &second}) {
                box->Drehung_A(-w);
                box->Drehung_B(-m_dB);
                box->Drehung_A(w);
            }
        } else {
            first.Drehung_B(-m_dB);
            second.Drehung_B(-m_dB);
        }
    }
    if (first.ADrehenAktiv != 0) {
        if (unset(m_dA))
            return false;
        first.Drehung_A(-m_dA);
        second.Drehung_A(-m_dA);
    }
    return true;
}

std::unique_ptr<CBasisEintrag> BasisEintragFuerEinheitErzeugen(int unit, const CBasisEintrag& source,
                                                               CEinheitKopieStab* bar, bool allowDiscCutterVariant)
{
    CSaveMachine* proxy = g_pGlobalMachineManager != nullptr
                              ? g_pGlobalMachineManager->GetSaveMachinePointer(source.GetMachineKey())
                              : nullptr;
    if (proxy == nullptr)
        return nullptr;
    bool changed = false;
    if (unit == -1) {
        unit = source.GetEinheit();
    } else if (unit == source.GetEinheit() && g_Dienst.spindelEinheit != nullptr &&
               unit == g_Dienst.spindelEinheit(source)) {
        return std::make_unique<CBasisEintrag>(source);
    } else {
        if (source.GetKandidat() != -1)
            return nullptr;
        changed = true;
    }

    CBasisEintrag work(source);
    const bool special = bar != nullptr && bar->IstSonderprofil(source) && source.GetMakroName() == "M000646";
    if (work.m_pTeilabschnitt != nullptr) {
        if (bar != nullptr)
            work.SetBgDaten(bar->GetBgDesTeilabschnitts(work));
        work.m_nKopieKennung = 0;
        work.m_Vektor1.x = 0.0;
        if (work.m_T[7].size() > 7) {
            work.m_T[7][0].m_dWert = 0.0;
            work.m_T[7][7].m_dWert = 0.0;
        }
        work.VerschiebenX(-work.m_dXVerschiebung);
    }

    CToolData tool;
    if (!work.GetToolData().GetToolData(tool))
        return nullptr;
    // Entries marked as not to be copied to another unit keep their disc cutter there.
    if (tool.m_nWzTyp == 4 && (work.m_nFlags & 4) != 0 && changed)
        return nullptr;
    if (!work.SpindelkonturFuerEinheit(unit))
        return nullptr;
    work.SetEinheit(unit);

    CParameterArray arbeit(24);
    CParameterArray system = work.GetSystemparameter();
    CParameterArray offsets = work.m_T[7];
    CParameterArray basis = work.m_T[5];
    auto result = std::make_unique<CBasisEintrag>(work);
    const bool ok = result->Auswerten({&arbeit, &system, &offsets, &basis}, nullptr, allowDiscCutterVariant, false);
    // The result keeps no reference into the tables of this call.
    result->m_Umgebung.m_pTabellen[ParameterTabellen::W] = nullptr;
    result->m_Umgebung.m_pTabellen[ParameterTabellen::BT] = nullptr;
    result->m_Umgebung.m_pTabellen[ParameterTabellen::G] = nullptr;
    result->m_Umgebung.m_pTabellen[ParameterTabellen::P] = nullptr;
    if (!ok || result->GetStatus() != 0)
        return nullptr;

    if (bar == nullptr) {
        if (source.m_pTeilabschnitt != nullptr)
            return nullptr;
        return result;
    }
    if (result->m_pTeilabschnitt == nullptr || (result->m_nFlags & 4) != 0)
        return nullptr;
    result->m_nKopieKennung = source.m_nKopieKennung;
    result->SetBgDaten(source.GetBgDaten());
    if (result->m_T[7].size() > 7 && source.m_T[7].size() > 7) {
        result->m_T[7][0].m_dWert = source.m_T[7][0].m_dWert;
        result->m_T[7][7].m_dWert = source.m_T[7][7].m_dWert;
    }
    if (!bar->BasisEintragPruefen(*result, result->m_nTeilabschnittIndex))
        return nullptr;
    if (special)
        result->VerschiebenX(0.0);
    return result;
}
