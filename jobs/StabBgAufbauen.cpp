// Merging the sections' machine entries into the bar BG data: every entry is
// copied in bar coordinates, linked to its twin in the section's BG data,
// shifted to its section's place and checked for the space it needs beyond
// its section; then base elements that continue across a section boundary
// are joined.

#include <atomic>
#include <cmath>
#include <utility>

#include "foundation/ErrorTable.h"
#include "foundation/KollQuader.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "jobs/Stab.h"
#include "jobs/StabEintragPruefung.h"
#include "machine/MachineData_Krv.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "macros/MakroEintrag.h"

namespace {

std::atomic<krv::BarEntryChecks*> g_Checks{nullptr};

constexpr double kEps = 0.00001;

bool SpecialTool(int toolType)
{
    return toolType == 4 || toolType == 6 || toolType == 7;
}

void SetError(CHWQFehlerInfo& info, krv::ErrorNumber number, int kind, const std::string& text1)
{
    CFehlerDaten& d = info.m_FehlerDaten;
    d.m_nFehlerNr = number;
    d.m_nGruppe = kind;
    d.m_strMeldung.clear();
    d.m_strText1 = text1;
}

// The box of the material beside a section: X 0..length, Y -width..0, Z 0..height.
CKollQuader MaterialBox(double length, double width, double height)
{
    CKollQuader box;
    box.QuaderTyp = kQuaderMaschine;
    box.Ausrichtung3DKoerper = 1;
    box.Koerper3D = kKoerperRechteck3D;
    box.AnzeigeAktiv = 0;
    box.Ausdehnvektor = CVektor(length, width, height);
    box.Offsetvektor = CVektor(length / 2.0, -width / 2.0, height / 2.0);
    box.EckpunkteBerechnen();
    return box;
}

}  // namespace

krv::BarEntryChecks::~BarEntryChecks() = default;

krv::BarEntryChecks* krv::GetBarEntryChecks()
{
    return g_Checks.load();
}

void krv::SetBarEntryChecks(BarEntryChecks* checks)
{
    g_Checks.store(checks);
}

CTeilabschnitt& CStab::AbschnittOderRest(int index)
{
    return index >= 0 && index < GetTeilabschnittAnzahl() ? m_Teilabschnitte[static_cast<std::size_t>(index)]
                                                          : m_Reststueck;
}

krv::Outcome CStab::EintraegeUebernehmen(int s, bool continueAfterErrors)
{
    CBgDaten& barBg = *m_BgDaten[kStabBg];
    CTeilabschnitt& section = AbschnittOderRest(s);
    CBgDaten* source = section.m_pBgDaten.get();
    if (source == nullptr)
        return {};
    const std::size_t first = barBg.m_BasisEintraege.size();
    for (auto& entry : source->m_BasisEintraege) {
        auto copy = std::make_unique<CBasisEintrag>(*entry);
        copy->m_pVerweis = entry.get();
        entry->m_pVerweis = copy.get();
        entry->m_pVerweis2 = copy.get();
        copy->m_pVerweis2 = nullptr;
        copy->SetBgDaten(&barBg);
        copy->m_pTeilabschnitt = &section;
        copy->m_nTeilabschnittIndex = s;
        barBg.m_BasisEintraege.push_back(std::move(copy));
    }
    bool ok = true;
    for (auto& entry : source->m_BasisEintraege) {
        CBasisEintrag* copy = entry->m_pVerweis2;
        if (copy == nullptr) {
            SetError(m_FehlerInfo, krv::kErrBarMacrosNotCombined, 84, std::string());
            ok = false;
            continue;
        }
        copy->m_pVorgaenger = entry->m_pVorgaenger ? entry->m_pVorgaenger->m_pVerweis2 : nullptr;
        copy->m_pNachfolger = entry->m_pNachfolger ? entry->m_pNachfolger->m_pVerweis2 : nullptr;
    }
    for (auto& entry : source->m_BasisEintraege)
        entry->m_pVerweis2 = nullptr;
    if (!ok && !continueAfterErrors)
        return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
    for (std::size_t i = first; i < barBg.m_BasisEintraege.size(); ++i) {
        if (!BasisEintragPruefen(*barBg.m_BasisEintraege[i], s)) {
            SetError(m_FehlerInfo, krv::kErrBarElementNotFitted, 0, std::string());
            m_FehlerInfo.m_FehlerDaten.m_strText1 = "BasisElementAnpassen";
            if (!continueAfterErrors)
                return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
        }
    }
    return {};
}

CMakroEintrag& CStab::MakroKopieAnhaengen(CMakroEintrag& source)
{
    CBgDaten& barBg = *m_BgDaten[kStabBg];
    auto copy = std::make_unique<CMakroEintrag>(source);
    copy->m_cByte = 0;
    copy->m_pPartner = &source;
    source.m_pPartner = copy.get();
    copy->m_pTeilbearbeitung = &barBg;
    // The steps name the bar entries whose twins are the call's entries.
    for (std::uint16_t& step : copy->m_Schritte) {
        const CBasisEintrag* entry = source.GetSchrittEintrag(static_cast<int>(&step - copy->m_Schritte.data()));
        const int index = entry && entry->m_pVerweis ? barBg.m_BasisEintraege.Find(entry->m_pVerweis) : -1;
        step = static_cast<std::uint16_t>(index < 0 ? 0 : index);
    }
    CMakroEintrag& added = *copy;
    barBg.m_MakroEintraege.Hinzufuegen(std::move(copy));
    return added;
}

void CStab::MakroEintraegeUebernehmen(int s)
{
    CBgDaten* source = AbschnittOderRest(s).m_pBgDaten.get();
    if (source == nullptr)
        return;
    for (CMakroEintrag& call : source->m_MakroEintraege)
        MakroKopieAnhaengen(call);
}

krv::Outcome CStab::StabBgAufbauen(bool continueAfterErrors)
{
    CBgDaten* barBg = GetBgDaten(kStabBg);
    if (barBg == nullptr)
        return krv::Outcome::Fail(krv::kErrBarMacrosNotCombined, "no bar part data");
    barBg->AuswertungZuruecksetzen();
    barBg->m_MakroEintraege.Leeren();
    const int n = GetTeilabschnittAnzahl();
    const bool withRest = m_Reststueck.m_Flags[2] != 0;
    for (int s = 0; s <= n; ++s) {
        if (s == n && !withRest)
            break;
        if (krv::Outcome copied = EintraegeUebernehmen(s, continueAfterErrors); !copied)
            return copied;
        MakroEintraegeUebernehmen(s);
    }
    for (int i = 0; i + 1 < n; ++i)
        if (const krv::Outcome joined = MakrosZusammenfassen(i, i + 1); !joined) {
            SetError(m_FehlerInfo, krv::kErrBarMacrosNotCombined, joined.error().m_nGruppe, joined.error().m_strText1);
            if (!continueAfterErrors)
                return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
        }
    for (int i = 0; i + 1 < n; ++i)
        BasisEintraegeZusammenfassen(i, i + 1);
    return {};
}

bool CStab::BasisEintragPruefen(CBasisEintrag& entry, int sectionIndex)
{
    if (g_pGlobalMachineManager == nullptr)
        return false;
    const int machineType = entry.GetMachineKey();
    if (machineType != CGlobalMachineManager::MapRelativeMachineTyp(-1) ||
        g_pGlobalMachineManager->GetMachineData(machineType) == nullptr)
        return false;
    CStoerkonturVariableArray* variables = nullptr;
    if (!g_pGlobalMachineManager->GetMachineVariables(variables, machineType) || variables == nullptr)
        return false;
    // Only whether there is one: reading it leaves a shared contour shared.
    if (std::as_const(entry).GetSpindelkontur() == nullptr)
        return false;
    CTeilabschnitt& section = AbschnittOderRest(sectionIndex);
    const CVektor& position = section.m_Positionen[0];
    if (position.y != 0.0 || position.z != 0.0)
        return false;
    if (!entry.VerschiebenX(position.x))
        return false;
    if (sectionIndex >= GetTeilabschnittAnzahl())
        return true;
    CToolData tool;
    int toolType = 0;
    if (!entry.GetToolData().GetToolData(tool)) {
        entry.SetStatus(3);
        toolType = entry.GetToolData().GetToolType();
    } else {
        toolType = tool.m_nWzTyp;
    }
    if (!m_bRestAllein && (entry.m_nFlags & 0x4) == 0) {
        if (!BasisEintragRaumPruefen(entry, toolType, sectionIndex))
            return false;
    } else {
        entry.m_nFlags = 0;
    }
    const int side = entry.GetBearbeitungsseite();
    if (side == 5 || side == 6 || SpecialTool(toolType) || entry.GetWerkzeugplatz().IsStockPlaceKind()) {
        entry.StoerbereicheLeeren();
        if ((entry.m_nFlags & 0x3) != 0)
            return true;
        krv::BarEntryChecks* checks = krv::GetBarEntryChecks();
        return checks != nullptr && checks->CheckTravel(m_nMaschinenTyp, entry) == 0;
    }
    return true;
}

bool CStab::BasisEintragRaumPruefen(CBasisEintrag& entry, int toolType, int s)
{
    if (g_pGlobalMachineManager == nullptr)
        return false;
    const CMachineData_Krv* data = g_pGlobalMachineManager->GetMachineData(entry.GetMachineKey());
    CStoerkonturVariableArray* variables = nullptr;
    if (data == nullptr || !g_pGlobalMachineManager->GetMachineVariables(variables, entry.GetMachineKey()) ||
        variables == nullptr)
        return false;
    krv::BarEntryChecks* checks = krv::GetBarEntryChecks();
    if (checks == nullptr)
        return false;
    double minUsable = 0.0;
    if (!variables->GetWert(&minUsable, "Min_Laenge_Nutzbares_Reststueck", 0))
        minUsable = 0.0;
    entry.m_nFlags &= ~0x3;
    const int n = GetTeilabschnittAnzahl();
    CTeilabschnitt& section = m_Teilabschnitte[static_cast<std::size_t>(s)];
    auto pos = [this](int i) { return m_Teilabschnitte[static_cast<std::size_t>(i)].m_Positionen[0].x; };
    auto len = [this](int i) { return m_Teilabschnitte[static_cast<std::size_t>(i)].GetLaenge(); };
    const CVektor o = entry.GetOffset();
    const double u = entry.GetBearbeitungseinheitWert();
    // The profile's length is the bar length (bar preparation sets it so).
    double width = 0.0, height = 0.0;
    const double profileLength = m_dLaenge;
    if (const CBgDaten* barBg = GetBgDaten(kStabBg)) {
        if (const CProfilDaten* profile = barBg->GetProfil()) {
            const PROFIL_KENNDATEN_BASIS& k = profile->m_Kenndaten;
            width = k.m_KollisionskurveMax.y - k.m_KollisionskurveMin.y;
            height = k.m_KollisionskurveMax.z - k.m_KollisionskurveMin.z;
        }
    }
    const double maxShift = data->m_dMaxNullpunktverschiebung;
    const int side = entry.GetBearbeitungsseite();

    if (s > 0) {
        const double x = entry.GetBereichMinMitOffset().x;
        const double limit = pos(s - 1) + o.x + len(s - 1) + 2.0;
        if (x < limit && (entry.m_nFlags & 0x8) == 0) {
            entry.m_nFlags |= 0x1;
            section.m_dRaumVorher = std::max(section.m_dRaumVorher, (limit - x) + u);
        }
    }
    if (s < n - 1) {
        const double x = entry.GetBereichMaxMitOffset().x;
        const double limit = pos(s + 1) + o.x - 2.0;
        if (x > limit && (entry.m_nFlags & 0x10) == 0) {
            entry.m_nFlags |= 0x2;
            section.m_dRaumNachher = std::max(section.m_dRaumNachher, (x - limit) + u);
        }
    }
    const bool regionMode2 = !SpecialTool(toolType);
    const bool toolOnly = std::abs(entry.GetRichtungsvektor().x) <= kEps;

    // Material before the section.
    double e0 = 0.0;
    bool withoutTool = false;
    if (s > 0) {
        e0 = pos(s - 1) + len(s - 1);
    } else if (m_bReststueckAmAnfang) {
        double cut = 0.0;
        e0 = RestlaengeBerechnen(cut);
        withoutTool = (m_Reststueck.m_Flags[2] != 0 || e0 < minUsable) && !SpecialTool(toolType) && side != 5;
    } else {
        e0 = pos(0) - 2.0;
        withoutTool = !SpecialTool(toolType) && side != 5;
    }
    double length = e0 - 2.0 + maxShift;
    if (length > 0.0) {
        CKollQuader box = MaterialBox(length, width, height);
        box.Verschieben(o);
        box.Verschieben(CVektor(-maxShift, 0.0, 0.0));
        if (checks->CollidesWithMaterial(entry, box, regionMode2, withoutTool, toolOnly) &&
            !((entry.m_nFlags & 0x8) != 0 && toolType != 4)) {
            entry.m_nFlags |= 0x1;
            double needed = 1000.0;
            if (entry.GetStatus() == 0) {
                CVektor e3, e4;
                if (!checks->SafeEnvelopes(entry, e3, e4))
                    return false;
                needed = pos(s) + o.x - entry.GetVerfahrbereichMin().x + e3.x + u;
            }
            section.m_dRaumVorher = std::max(section.m_dRaumVorher, needed);
        }
    }

    // Material after the section.
    double x0 = 0.0;
    withoutTool = false;
    if (s < n - 1) {
        x0 = pos(s + 1);
        length = profileLength - x0;
    } else {
        x0 = pos(s) + len(s) + 2.0;
        length = profileLength - x0;
        if (m_bReststueckAmAnfang)
            withoutTool = !SpecialTool(toolType) && side != 6;
        else
            withoutTool = (m_Reststueck.m_Flags[2] != 0 || length < minUsable) && !SpecialTool(toolType) && side != 6;
    }
    if (length > 0.0) {
        CKollQuader box = MaterialBox(length, width, height);
        box.Verschieben(CVektor(x0, 0.0, 0.0));
        box.Verschieben(o);
        if (checks->CollidesWithMaterial(entry, box, regionMode2, withoutTool, toolOnly) &&
            !((entry.m_nFlags & 0x10) != 0 && toolType != 4)) {
            entry.m_nFlags |= 0x2;
            double needed = 1000.0;
            if (entry.GetStatus() == 0) {
                CVektor e3, e4;
                if (!checks->SafeEnvelopes(entry, e3, e4))
                    return false;
                needed = entry.GetVerfahrbereichMax().x + e4.x - (pos(s) + o.x + len(s)) + u;
            }
            section.m_dRaumNachher = std::max(section.m_dRaumNachher, needed);
        }
    }
    return true;
}
