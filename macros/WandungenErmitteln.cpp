// Wall detection along the machining axis of an entry: the walls of the
// profile's section that the swept area crosses, the free depth behind them,
// and the wall depth of cutters.

#include <cmath>
#include <memory>
#include <vector>

#include "frame/GlobalMachineManager.h"
#include "macros/BasisEintrag.h"
#include "macros/SweptArea.h"
#include "macros/Wandungen.h"
#include "macros/WandungsAchse.h"
#include "profiles/ProfilDaten.h"
#include "profiles/Profile.h"

namespace {

// The section hits of the swept area of that kind, into walls.
bool WandungenTreffen(CBasisEintrag& e, const std::shared_ptr<const CProfile>& schnitt, int kind, double a, double b,
                      double c, CWandungArray& walls)
{
    std::shared_ptr<const std::vector<CVektorArray>> umriss;
    if (!BuildSweptAreaOutline(schnitt, e, nullptr, umriss, kind, 0.0, 0.0))
        return false;
    return e.WandungenAusSchnittflaechen(umriss, a, b, c, &e.m_GraphikElemente.front(), walls);
}

// Room from depth on to the next wall along the axis; 500 when none follows.
bool FreiraumHinter(CBasisEintrag& e, const std::shared_ptr<const CProfile>& schnitt, double tiefe, double a, double b,
                    double c, double& freeDepth)
{
    std::shared_ptr<const std::vector<CVektorArray>> umriss;
    if (!BuildSweptAreaOutline(schnitt, e, nullptr, umriss, 5, 0.0, 0.0))
        return false;
    // Only the first wall's position counts.
    bool hatWand = false;
    CVektor erste;
    if (!ErsteWandungsPosition(e, umriss, a, b, c, &e.m_GraphikElemente.front(), hatWand, erste))
        return false;
    freeDepth = hatWand ? erste.Betrag() - tiefe : 500.0;
    return true;
}

// An entry whose graphic elements were set aside (the conversion keeps them
// in the element's template) has them drawn by a trial run of the graphic
// pass on a copy; null when that draws none.
std::unique_ptr<CBasisEintrag> GraphikProbe(const CBasisEintrag& e)
{
    std::unique_ptr<CBasisEintrag> probe = e.ProbeKopie();
    if (!probe || !probe->GraphikNeuAuswerten() || probe->m_GraphikElemente.empty())
        return nullptr;
    return probe;
}

bool WanderkennungAus()
{
    return g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->IsWanderkennungDeaktiviert();
}

}  // namespace

bool CBasisEintrag::GetTiefe(double& depth) const
{
    const int i = GetTiefenParameterIndex();
    if (i >= 0) {
        if (static_cast<size_t>(i) >= m_T[5].size())
            return false;
        depth = m_T[5][static_cast<size_t>(i)].m_dWert;
        return true;
    }
    if (GetBasiselementName() == "B000006" && GetSystemparameter().size() > 4) {
        depth = GetSystemparameter()[4].m_dWert;
        return true;
    }
    return false;
}

bool CBasisEintrag::WandungenErmitteln(CWandungArray& walls, double& freeDepth, std::unique_ptr<CBasisEintrag> probe)
{
    walls.clear();
    if (m_pProfil != nullptr && m_GraphikElemente.empty()) {
        if (!probe)
            probe = GraphikProbe(*this);
        return probe != nullptr && probe->WandungenErmitteln(walls, freeDepth);
    }
    if (m_pProfil == nullptr)
        return false;
    freeDepth = 0.0;
    double tiefe = 0.0;
    // End faces and axes not square to the bar: the machining depth is the one wall.
    if (m_nSeite == 5 || m_nSeite == 6 || std::fabs(m_Richtung.x) > 0.05) {
        if (!GetTiefe(tiefe))
            return false;
        walls.push_back(CWandung(tiefe, CVektor()));
        return true;
    }
    double a = 0.0, b = 0.0, c = 0.0;
    KoordinatensystemErmitteln(*this, a, b, c);
    const std::shared_ptr<const CProfile> schnitt = m_pProfil->GetProfilKontur();
    if (WanderkennungAus()) {
        if (!GetTiefe(tiefe))
            return false;
        walls.push_back(CWandung(tiefe, CVektor()));
    } else if (!WandungenTreffen(*this, schnitt, 1, a, b, c, walls)) {
        return false;
    }
    if (walls.empty())
        return true;
    const double l = walls.back().m_dWert + walls.back().m_Position.Betrag();
    return FreiraumHinter(*this, schnitt, l, a, b, c, freeDepth);
}

bool CBasisEintrag::WandungenErmitteln()
{
    double frei = 0.0;
    return WandungenErmitteln(m_Wandungen, frei);
}

bool CBasisEintrag::FreieTiefeErmitteln(double& freeDepth)
{
    freeDepth = 0.0;
    if (m_nSeite == 5 || m_nSeite == 6)
        return true;
    if (m_pProfil != nullptr && m_GraphikElemente.empty()) {
        std::unique_ptr<CBasisEintrag> probe = GraphikProbe(*this);
        return probe != nullptr && probe->FreieTiefeErmitteln(freeDepth);
    }
    if (m_pProfil == nullptr)
        return false;
    if (std::fabs(m_Richtung.x) > 0.05)
        return true;
    double a = 0.0, b = 0.0, c = 0.0;
    KoordinatensystemErmitteln(*this, a, b, c);
    const std::shared_ptr<const CProfile> schnitt = m_pProfil->GetProfilKontur();
    double tiefe = 0.0;
    if (!GetTiefe(tiefe))
        return false;
    return FreiraumHinter(*this, schnitt, tiefe, a, b, c, freeDepth);
}

bool CBasisEintrag::TiefeUeberWandungen(double& depth, double radius, const CToolData& tool, WandTiefenProbe* probe)
{
    if (m_pProfil == nullptr || m_pProfil->m_Kenndaten.m_nArtikelNr == 0)
        return true;
    // The tool search runs before the graphic pass: the elements then come
    // from a trial run of that pass on a copy.
    // A probe of its own only for a caller that keeps none (the tool search
    // keeps one: no room for it is made in every call's frame).
    std::unique_ptr<WandTiefenProbe> eigene;
    if (probe == nullptr)
        eigene = std::make_unique<WandTiefenProbe>();
    WandTiefenProbe& p = probe != nullptr ? *probe : *eigene;
    std::unique_ptr<CBasisEintrag>& kopie = p.kopie;
    CBasisEintrag* quelle = this;
    // A trial pass kept from before is taken over by the entry itself for
    // the tests below, and put back after them (also when they throw); the
    // search keeps it for its next check as it keeps a copy. The copy is
    // made only for a pass that runs.
    GraphikStand& stand = p.stand;
    struct Zuruecksetzen {
        GraphikStand& s;
        ~Zuruecksetzen() { s.Zuruecksetzen(); }
    } zuruecksetzen{stand};
    if (m_GraphikElemente.empty()) {
        if (kopie == nullptr &&
            (stand.eintrag == this ? stand.Wiederholen() : stand.eintrag == nullptr && GraphikUebernehmen(stand))) {
            if (m_GraphikElemente.empty())
                return false;
        } else {
            if (kopie == nullptr) {
                kopie = ProbeKopie();
                if (kopie && !kopie->GraphikNeuAuswerten())
                    kopie->m_GraphikElemente.clear();
            }
            if (!kopie || kopie->m_GraphikElemente.empty())
                return false;
            quelle = kopie.get();
        }
    }
    double a = 0.0, b = 0.0, c = 0.0;
    KoordinatensystemErmitteln(*this, a, b, c);
    // The walls of a tool shape met before in this search are taken as found.
    const int eigenerTyp = quelle->m_ToolData.GetToolType();
    const WandTiefenProbe::Waende* found = nullptr;
    for (const WandTiefenProbe::Waende& w : p.waende)
        if (w.typ == tool.m_nWzTyp && w.eigenerTyp == eigenerTyp && w.radius1 == tool.m_dRadius1 &&
            w.breite == tool.m_dSchneidenbreite && w.radius == radius && w.a == a && w.b == b && w.c == c) {
            found = &w;
            break;
        }
    if (found == nullptr) {
        WandTiefenProbe::Waende w;
        w.typ = tool.m_nWzTyp;
        w.eigenerTyp = eigenerTyp;
        w.radius1 = tool.m_dRadius1;
        w.breite = tool.m_dSchneidenbreite;
        w.radius = radius;
        w.a = a;
        w.b = b;
        w.c = c;
        if (!p.schnitt || p.schnittProfil != m_pProfil) {
            p.schnitt = m_pProfil->GetProfilKontur();
            p.schnittProfil = m_pProfil;
        }
        std::shared_ptr<const std::vector<CVektorArray>> umriss;
        w.ok = BuildSweptAreaOutline(p.schnitt, *quelle, &tool, umriss, 6, radius, 0.0) &&
               quelle->WandungenAusSchnittflaechen(umriss, a, b, c, &quelle->m_GraphikElemente.front(), w.walls);
        // A search tries a few tool shapes: room for them at the first.
        if (p.waende.empty())
            p.waende.reserve(4);
        p.waende.push_back(std::move(w));
        found = &p.waende.back();
    }
    stand.Zuruecksetzen();
    if (!found->ok)
        return false;
    const CWandungArray& walls = found->walls;
    if (walls.size() == 1) {
        depth = walls.front().m_dWert;
        return true;
    }
    if (!walls.empty()) {
        depth = (walls.back().m_Position - walls.front().m_Position).Betrag() + walls.back().m_dWert;
        return true;
    }
    double tiefe = 0.0;
    if (GetTiefe(tiefe))
        depth = tiefe + m_dTiefenkorrektur;
    return m_bStartImProfil;
}
