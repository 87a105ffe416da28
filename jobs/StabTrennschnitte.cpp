// Separating cuts and the rest piece of a bar: the sections are placed on
// the bar, the separating-cut BG data gets the cuts between them, the rest
// piece gets BG data of its own, and a rest piece too short to be carried
// out of the machine is cut up into waste.

#include <array>
#include <cmath>
#include <numbers>

#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "jobs/Stab.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"
#include "macros/MakroEintrag.h"
#include "platform/Text.h"

namespace {

// Places the sections from the bar end to the bar start, collects the cuts in one working BG and
// stores a copy of it under kRestBg. TrennschnitteErzeugen leads through this: machine limits,
// positions with separating cuts, finishing cuts, the rest piece, and at last the bar BG. Later
// steps read the positions, counters and extra-cut flags that earlier ones left in the sections
// and in m_Reststueck, so their order matters. RestBgAllein is the short way, which spaces the
// sections by a given gap and makes no cuts.
bool Square(const CTeilabschnitt& s, bool atEnd)
{
    return atEnd ? s.GetWinkel3() == 90.0 && s.GetWinkel4() == 90.0 : s.GetWinkel1() == 90.0 && s.GetWinkel2() == 90.0;
}

double SinDeg(double a)
{
    return std::sin(a * std::numbers::pi / 180.0);
}

void SetError(CHWQFehlerInfo& info, krv::ErrorNumber number, int kind, const std::string& text1)
{
    CFehlerDaten& d = info.m_FehlerDaten;
    d.m_nFehlerNr = number;
    d.m_nGruppe = kind;
    d.m_strMeldung.clear();
    d.m_strText1 = text1;
}

// Profile data (both fix positions) and DXF data of the bar BG data, and the ranges
// of that profile; with a rest length the profile is that long, from 0.
void ProfilUebernehmen(CBgDaten& bg, const CBgDaten* from, double restLength = -1.0)
{
    // Without bar BG data the new BG keeps its own profile; length and ranges are still set.
    if (from != nullptr) {
        bg.m_Profil = from->m_Profil;
        bg.m_Profil2 = from->m_Profil2;
        bg.m_ProfilDxf = from->m_ProfilDxf;
    }
    // The default of -1 leaves the copied length alone, while 0 is a valid length.
    if (restLength >= 0.0)
        bg.ProfilLaengeSetzen(restLength, true);
    // Comes last because the ranges are taken from the profile, whose length may just have
    // changed.
    bg.SetBereicheFromProfile();
}

// The bar's record when it has a number, else a failure with this number.
krv::Outcome BarFailure(const CHWQFehlerInfo& bar, krv::ErrorNumber number, const std::string& detail)
{
    if (bar.m_FehlerDaten.m_nFehlerNr != 0)
        return krv::Outcome(bar.m_FehlerDaten);
    return krv::Outcome::Fail(number, detail);
}

}  // namespace

// Each call gives a fresh BG that the caller owns. The length in the header is text, rounded to
// one decimal and padded to 8 characters: 6000 becomes "  6000.0".
std::unique_ptr<CBgDaten> CStab::ArbeitsBgErzeugen() const
{
    auto work = std::make_unique<CBgDaten>(m_nMaschinenTyp);
    CBgKopfdaten& head = work->m_Kopfdaten;
    head.m_strBgName = GetRestBgName();
    head.m_strProfiltyp = m_strProfilTyp;
    head.m_strProfillaenge = krv::Format("%8.1f", m_dLaenge);
    head.m_strSchnittlage = "||||";
    head.m_nGueltig = 1;
    work->m_nStatus = 0;
    ProfilUebernehmen(*work, GetBgDaten(kStabBg));
    return work;
}

// Replaces the BG data of the rest piece and clears its counters, so it has to run before cuts are
// accepted for the rest piece. Its section index is the number of sections plus one (4 for 3
// sections), whereas the entries of cuts accepted for the rest piece carry the number of sections
// itself.
void CStab::RestBgErzeugen(double restLength)
{
    m_Reststueck.m_pBgDaten.reset();
    auto rest = std::make_unique<CBgDaten>(m_nMaschinenTyp);
    rest->m_nTeilabschnittIndex = static_cast<int16_t>(GetTeilabschnittAnzahl() + 1);
    CBgKopfdaten& head = rest->m_Kopfdaten;
    head.m_strProfiltyp = m_strProfilTyp;
    head.m_strProfillaenge = krv::Format("%8.1f", restLength);
    head.m_Surfaces = m_Surfaces;
    head.m_strBgName = "BGE99998.01";
    head.m_strAuftragsnummer.clear();
    head.m_strPositionsnummer.clear();
    // The info text comes from the first section; a bar without sections, or whose first section
    // has no BG data, gets a host text.
    head.m_strInfoDaten = m_Teilabschnitte.empty() || m_Teilabschnitte[0].m_pBgDaten == nullptr
                              ? LoadHostText(34651)
                              : m_Teilabschnitte[0].m_pBgDaten->m_Kopfdaten.m_strInfoDaten;
    head.m_strSollAnzahl = krv::Format("%03d", m_nSollAnzahl);
    head.m_strIstAnzahl = krv::Format("%03d", m_nIstAnzahl);
    head.m_strSchnittlage = "||||";
    head.m_nGueltig = 1;
    rest->m_nStatus = 0;
    // The rest piece's profile is as long as the rest piece, from its start.
    ProfilUebernehmen(*rest, GetBgDaten(kStabBg), restLength);
    m_Reststueck.m_Zaehler.fill(0);
    m_Reststueck.m_pBgDaten = std::move(rest);
}

// Gives the widest cut at one end of a section, measured along the bar; end 1 looks at entries of
// side 5, end 2 at those of side 6. The cuts have to be accepted already, since the entries are
// matched by the section index set there.
krv::Outcome CStab::SchnittbreiteBestimmen(double& width, const CBgDaten& bg, int sectionIndex, int end)
{
    width = 0.0;
    if (end != 1 && end != 2)
        return krv::Outcome::Fail(krv::kErrCutMacroNotBuilt,
                                  krv::Format("end %d is neither a section's start nor its end", end));
    const CTeilabschnitt& section = AbschnittOderRest(sectionIndex);
    const double swivel = end == 1 ? section.GetWinkel1() : section.GetWinkel3();
    const double tilt = end == 1 ? section.GetWinkel2() : section.GetWinkel4();
    double blade = 3.5;
    for (const auto& entry : bg.m_BasisEintraege) {
        if (entry->m_nTeilabschnittIndex != sectionIndex || entry->GetBearbeitungsseite() != (end == 1 ? 5 : 6))
            continue;
        // An entry without tool data uses the blade width of the matching entry before it, or 3.5
        // if there was none.
        CToolData tool;
        if (entry->GetToolData().GetToolData(tool))
            blade = tool.m_dSchneidenbreite;
        // A slanted blade takes more of the bar: 3.5 stays 3.5 at 90 and 90 degrees and becomes
        // about 4.95 when one angle is 45.
        const double projected = blade / std::abs(SinDeg(tilt)) / std::abs(SinDeg(swivel));
        width = std::max(width, projected);
    }
    if (width == 0.0) {
        // No entry matched. If the bar already holds a record with a group, such as a tool missing
        // from its stock, that record stands and the width of 0 passes as success.
        if (m_FehlerInfo.m_FehlerDaten.m_nGruppe != 0)
            return {};
        SetError(m_FehlerInfo, krv::kErrCutMacroNotBuilt, 0, std::string());
        m_FehlerInfo.m_FehlerDaten.m_strText1 = krv::Format("keine Elemente Index-Teilabschnitt=%d", sectionIndex);
        return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
    }
    return {};
}

// Fills kRestBg with a working BG that has no cuts. The entry is emptied at the start and filled
// after StabBgAufbauen has succeeded.
krv::Outcome CStab::RestBgAllein(double gap, bool continueAfterErrors)
{
    m_bRestAllein = 1;
    m_BgDaten[kRestBg].reset();
    std::unique_ptr<CBgDaten> work = ArbeitsBgErzeugen();
    CBgKopfdaten& head = work->m_Kopfdaten;
    head.m_strAuftragsnummer = "123456";
    head.m_strPositionsnummer = "12345";
    head.m_strInfoDaten = "1234567901234567890";
    head.m_strSollAnzahl = "001";
    head.m_strIstAnzahl = "000";
    // The added gap cancels the one that the first pass takes off, so the last section ends at the
    // end offset. With length 6000, offset 50, gap 5 and sections of 1000 and 2000, p runs 5955,
    // 3950, 2945 and the rest piece gets 2940.
    double p = m_dLaenge - m_dOffsetEnde + gap;
    for (int i = GetTeilabschnittAnzahl() - 1; i >= 0; --i) {
        CTeilabschnitt& section = m_Teilabschnitte[static_cast<std::size_t>(i)];
        p -= section.GetLaenge() + gap;
        for (std::size_t k = 0; k < section.m_Positionen.size(); ++k)
            section.m_Positionen[k] = CVektor(p, 0.0, 0.0);
        section.m_Zaehler.fill(0);
    }
    // Without sections the gap cancels out too, and the rest piece is the bar length less the end
    // offset.
    m_Reststueck.m_dLaenge = p - gap;
    RestBgErzeugen(m_Reststueck.m_dLaenge);
    m_Reststueck.m_Flags[2] = 0;
    if (!StabBgAufbauen(continueAfterErrors))
        return BarFailure(m_FehlerInfo, krv::kErrRestNotCut, GetStabName());
    m_BgDaten[kRestBg] = std::make_unique<CBgDaten>(*work);
    return {};
}

namespace {

// The last chained waste-cut entry of each machining unit: entries that bar
// preparation has not bound to a unit yet (-1), and units 0 and 1.
using LastOfUnit = std::array<CBasisEintrag*, 3>;

// The slot of an entry's machining unit; null for any other unit.
CBasisEintrag** SlotOfUnit(LastOfUnit& last, int unit)
{
    // Maps units -1, 0 and 1 to slots 0, 1 and 2.
    return unit >= -1 && unit <= 1 ? &last[static_cast<std::size_t>(unit + 1)] : nullptr;
}

// Chains the entries of the waste cuts per machining unit and marks them:
// 0x20 for a cut of one entry, 0x40 for one of several. An entry bound to a
// unit other than 0 or 1 fails.
bool CutsChain(const std::vector<CMakroEintrag*>& cuts, LastOfUnit& last)
{
    // last is carried over between calls, so cuts handed in one at a time still form one chain per
    // unit. Empty steps are passed over but count for the choice of the mark. On failure the links
    // made so far remain.
    for (CMakroEintrag* cut : cuts) {
        const int count = static_cast<int>(cut->m_Schritte.size());
        for (int i = 0; i < count; ++i) {
            CBasisEintrag* e = cut->GetSchrittEintrag(i);
            if (e == nullptr)
                continue;
            CBasisEintrag** slot = SlotOfUnit(last, e->GetBearbeitungseinheit());
            if (slot == nullptr)
                return false;
            CBasisEintrag*& previous = *slot;
            if (previous != nullptr) {
                previous->m_pNachfolger = e;
                e->m_pVorgaenger = previous;
            }
            previous = e;
            e->m_nFlags |= count == 1 ? 0x20 : 0x40;
        }
    }
    return true;
}

}  // namespace

// Cuts the rest piece into equal waste pieces and puts these cuts before the section's own cut in
// the chain. Does nothing when the piece is short enough already. atStart selects the first
// section and side 5, otherwise the last section and side 6.
krv::Outcome CStab::ReststueckZerschneiden(CBgDaten& work, double maxWaste, bool atStart)
{
    const auto refused = [](const char* why) { return krv::Outcome::Fail(krv::kErrRestNotCut, why); };
    const int n = GetTeilabschnittAnzahl();
    if (n == 0)
        return refused("the bar has no section");
    const CTeilabschnitt& section = m_Teilabschnitte[static_cast<std::size_t>(atStart ? 0 : n - 1)];
    double startExtra = 0.0, endExtra = 0.0;
    if (!section.GetWinkelZugaben(startExtra, endExtra))
        return refused("the cut angles of the section give no allowance");
    const double L = m_Reststueck.GetLaenge() + (atStart ? startExtra : endExtra);
    if (maxWaste >= L)
        return {};
    // Has to be ruled out before the division by maxWaste below.
    if (maxWaste <= 0.0)
        return refused("the longest waste piece is not positive");
    // The first active call on the cut's side: the section's own cut there.
    const int side = atStart ? 5 : 6;
    // Cuts were created from the last section to the first, so the first section's cut is searched
    // from the back and the last section's from the front. The search has to precede the creation
    // of the waste cuts, which lie on the same side and would be found instead.
    CMakroEintrag* found = nullptr;
    const int calls = work.m_MakroEintraege.GetSize();
    for (int i = 0; i < calls && found == nullptr; ++i) {
        CMakroEintrag* c = work.m_MakroEintraege.GetAt(atStart ? calls - 1 - i : i);
        if (c != nullptr && !c->m_nGesperrt && c->m_MakroDaten.m_nSeite == side)
            found = c;
    }
    if (found == nullptr)
        return refused(atStart ? "no cut call at the bar start" : "no cut call at the bar end");
    // The piece always comes out shorter than maxWaste: 450 with 200 gives k = 2 cuts and three
    // pieces of 150, and exactly 400 also gives 2 cuts, with pieces of 133.3.
    const int k = static_cast<int>(L / maxWaste);
    const double piece = L / (k + 1);
    const double w = GetMaxSawBladeWidthOfMachine();
    // The farthest a waste cut may lie from its bar end: one blade width plus 1.0 short of the
    // section.
    const double limit = atStart ? section.m_Positionen[0].x - w - 1.0
                                 : m_dLaenge - section.m_Positionen[0].x - section.GetLaenge() - w - 1.0;
    std::vector<CMakroEintrag*> cuts;
    for (int step = 0; step < k; ++step) {
        // x counts from the bar end being cut. Rising at the start and falling at the end, j makes
        // the cuts run in the same direction along the bar in both cases.
        const int j = atStart ? step + 1 : k - step;
        const double x = std::min(j * piece, limit);
        cuts.push_back(SchnittMakroErzeugen("M000642", side, atStart ? 1 : 0, work, -x, 0.0, 0.0, 0.0));
        // Further cuts would all be held at the limit and fall on the same place.
        if (atStart && x >= limit)
            break;
    }
    LastOfUnit last{};
    for (CMakroEintrag* cut : cuts) {
        if (krv::Outcome taken = SchnittMakroUebernehmen(*cut, work, n); !taken)
            return taken;
        // Accepting a side 5 cut may have set this flag; the rest piece gets no finishing cut.
        m_Reststueck.m_bExtraSchnittAnfang = 0;
        if (!CutsChain({cut}, last))
            return refused("a waste cut is bound to a machining unit other than 0 or 1");
    }
    CBasisEintrag* first = found->GetSchrittEintrag(0);
    if (first == nullptr || first->GetBearbeitungsseite() != side)
        return refused("the section's own cut has no entry on its side");
    // Joins the section's own cut behind the last waste cut of the same unit, so the waste is cut
    // first. If that unit has no waste cut, nothing is linked.
    if (CBasisEintrag** slot = SlotOfUnit(last, first->GetBearbeitungseinheit()))
        if (CBasisEintrag* previous = *slot) {
            previous->m_pNachfolger = first;
            first->m_pVorgaenger = previous;
        }
    return {};
}

krv::Outcome CStab::ReststueckAmAnfangZerschneiden(CBgDaten& work, double maxWaste)
{
    return ReststueckZerschneiden(work, maxWaste, true);
}

krv::Outcome CStab::ReststueckAmEndeZerschneiden(CBgDaten& work, double maxWaste)
{
    return ReststueckZerschneiden(work, maxWaste, false);
}

// Numbers the calls, merges the working BG's status into the bar and stores the copy. Numbering
// has to come before the copy, which would otherwise lack it.
void CStab::RestBgUebernehmen(CBgDaten& work, int n)
{
    work.m_ElementId.SetID(std::string(), -1, nullptr);
    int number = 1;
    for (CMakroEintrag& call : work.m_MakroEintraege) {
        call.m_nGruppe = number++;
        call.m_nWert1 = n + 2;
    }
    const int status = work.BearbeitbarkeitPruefen();
    // The bar's status can only rise here; a lower or equal one leaves the bar's flags and error
    // record as they are.
    if (status != 0 && status > m_nStatus) {
        (status == 3 ? m_bNichtBearbeitbar : m_bTeilweiseBearbeitbar) = 1;
        m_nStatus = status;
        CHWQFehlerInfo first;
        if (work.GetFehler(first)) {
            m_FehlerInfo = first;
            CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
            const auto slash = d.m_strMeldung.find_last_of("\\/");
            const std::string part = slash == std::string::npos ? d.m_strMeldung : d.m_strMeldung.substr(slash + 1);
            // The BG name is not repeated when the message already ends in it: for bar S and BG W,
            // "dir/W" gives "S->W" and "dir/A" gives "S->W->A".
            d.m_strMeldung = part != work.GetName() ? GetStabName() + "->" + work.GetName() + "->" + part
                                                    : GetStabName() + "->" + part;
        }
    }
    m_BgDaten[kRestBg] = std::make_unique<CBgDaten>(work);
    // Cuts at the bar end without a tool place are evaluated for unit 1.
    CBgDaten& rest = *m_BgDaten[kRestBg];
    for (std::size_t i = 0; i < rest.m_BasisEintraege.size(); ++i) {
        CBasisEintrag& e = *rest.m_BasisEintraege[i];
        if (e.GetBearbeitungsseite() != 6 || e.GetKandidat() != -1)
            continue;
        // The evaluation runs on a copy, so an entry for which it returns nothing keeps its old
        // state.
        CBasisEintrag copy(e);
        copy.SetBearbeitungseinheit(1);
        std::unique_ptr<CBasisEintrag> evaluated = copy.KopieNeuAuswerten(false);
        if (evaluated) {
            // The assignment overwrites the links as well. They are saved and put back so that the
            // chain holds; the neighbours' pointers stay valid because the entry is overwritten in
            // place.
            CBasisEintrag* previous = e.m_pVorgaenger;
            CBasisEintrag* next = e.m_pNachfolger;
            e = *evaluated;
            e.m_pVorgaenger = previous;
            e.m_pNachfolger = next;
            e.SetBgDaten(&rest);
        }
    }
}

// Needs the length of the rest piece and the sections to be set. An early return leaves the
// positions and counters of the sections already handled changed, while the cuts are stored by the
// last step alone.
krv::Outcome CStab::TrennschnitteErzeugen(bool continueAfterErrors)
{
    if (g_pGlobalMachineManager == nullptr ||
        g_pGlobalMachineManager->GetSaveMachinePointer(m_nMaschinenTyp) == nullptr)
        return krv::Outcome::Fail(krv::kErrPrepareNoMachine, krv::Format("machine type %d", m_nMaschinenTyp));
    CStoerkonturVariableArray* variables = nullptr;
    if (!g_pGlobalMachineManager->GetMachineVariables(variables, m_nMaschinenTyp) || variables == nullptr)
        return krv::Outcome::Fail(krv::kErrPrepareNoMachine,
                                  krv::Format("no machine variables for machine type %d", m_nMaschinenTyp));
    // What the machine allows for the rest piece.
    bool cutAtStart = true;
    // These values hold for machines without bar machining; for the others the machine variables
    // replace them.
    double minCarryOut = 500.0, maxWaste = 200.0, minUsable = 0.0;
    if (g_pGlobalMachineManager->IsStangenBearbeitung(m_nMaschinenTyp)) {
        double v = 0.0;
        if (variables->GetWert(&v, "ReststueckAmAnfangZerschneiden", 0))
            cutAtStart = v != 0.0;
        // Both lengths are mandatory: a missing one ends the run with a record naming the
        // variable. The other two variables fall back to their defaults.
        for (auto [name, value] : {std::pair{"Min_Laenge_Austransport_Reststuck", &minCarryOut},
                                   std::pair{"Max_Laenge_Abfall_Reststuck", &maxWaste}}) {
            if (!variables->GetWert(value, name, 0)) {
                CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
                d.m_nFehlerNr = krv::kErrBarNotCut;
                d.m_nGruppe = 1;
                d.m_strMeldung = "SYSTEM_DATA.TXT";
                d.m_strText1 = name;
                return krv::Outcome(d);
            }
        }
        if (!variables->GetWert(&minUsable, "Min_Laenge_Nutzbares_Reststueck", 0))
            minUsable = 0.0;
    }

    m_BgDaten[kRestBg].reset();
    std::unique_ptr<CBgDaten> work = ArbeitsBgErzeugen();
    // Has to happen before the first cut is created, since SchnittMakroErzeugen looks up its
    // settings in this header.
    if (m_bVorgabenBenutzen) {
        CPresetting_Array groups, presets;
        for (const CProfilePresetting& group : m_Vorgaben)
            groups.push_back(group);
        if (!groups.ExtractForElement(presets, work->m_ElementId.GetID()))
            return krv::Outcome::Fail(krv::kErrPresettingsNotRead, work->m_ElementId.GetID());
        work->m_Kopfdaten.m_Presettings = presets;
    }
    const double w = GetMaxSawBladeWidthOfMachine();
    const int n = GetTeilabschnittAnzahl();
    const double restLength = m_Reststueck.GetLaenge();
    // Flags[2] marks a rest piece that is to be cut into waste. With the default of 500, a piece
    // of 450 is cut and one of 500 stays whole. The side is settled here because the placing below
    // depends on it.
    if (restLength < minCarryOut) {
        m_Reststueck.m_Flags[2] = 1;
        if (!cutAtStart)
            m_bReststueckAmAnfang = 0;
    } else {
        m_Reststueck.m_Flags[2] = 0;
    }

    // The sections from the last to the first, with their separating cuts.
    double p = 0.0;
    if (n > 0) {
        const double lastLength = m_Teilabschnitte.back().GetLaenge();
        if (!m_bReststueckAmAnfang) {
            // With the rest piece at the end, one blade width stays free before it: length 6000,
            // last section 1000, rest 300 and blade 3.5 give p = 4696.5, so the section ends at
            // 5696.5 and the rest starts at 5700.
            p = m_dLaenge - lastLength - restLength - w;
            for (std::size_t k = 0; k < m_Reststueck.m_Positionen.size(); ++k)
                m_Reststueck.m_Positionen[k] = CVektor(m_dLaenge - restLength, 0.0, 0.0);
        } else {
            p = m_dLaenge - lastLength - m_dOffsetEnde;
        }
    }
    // The starting value is not used: the last section has no neighbour behind it, and the first
    // call sets the gap for the next one.
    double gap = 0.0;
    for (int i = n - 1; i >= 0; --i) {
        CTeilabschnitt& s = m_Teilabschnitte[static_cast<std::size_t>(i)];
        s.m_Positionen[0] = CVektor(p, 0.0, 0.0);
        s.m_Zaehler.fill(0);
        // The start cut has to be created before the end cut, as PositionVorherigerTeilabschnitt
        // searches back from the newest call and stops at the start cut. Right angles become 0; a
        // deviation has opposite signs at the two ends, so 45 gives -45 for GetWinkel1 and 45 for
        // GetWinkel3.
        CMakroEintrag* start =
            SchnittMakroErzeugen("M000642", 5, 1, *work, -p, s.GetWinkel1() - 90.0, 90.0 - s.GetWinkel2(), 0.0);
        if (krv::Outcome taken = SchnittMakroUebernehmen(*start, *work, i); !taken)
            return taken;
        CMakroEintrag* end = SchnittMakroErzeugen("M000642", 6, 0, *work, s.GetLaenge() + p - m_dLaenge,
                                                  90.0 - s.GetWinkel3(), s.GetWinkel4() - 90.0, 0.0);
        if (krv::Outcome taken = SchnittMakroUebernehmen(*end, *work, i); !taken)
            return taken;
        if (krv::Outcome moved = PositionVorherigerTeilabschnitt(p, gap, *work, i); !moved)
            return moved;
        // Copied after the call above, which may still have moved the first position.
        for (std::size_t k = 1; k < s.m_Positionen.size(); ++k)
            s.m_Positionen[k] = s.m_Positionen[0];
    }

    // The work BG's profile reaches along the whole bar.
    work->ProfilLaengeSetzen(m_dLaenge, false);

    // Finishing cuts of the sections that asked for one.
    for (int i = n - 1; i >= 0; --i) {
        // The flags were set when the separating cuts were accepted, and the positions are final
        // by now. These cuts go through TeilabschnittMakroAuswerten, so they do not enter the
        // section's counters.
        CTeilabschnitt& s = m_Teilabschnitte[static_cast<std::size_t>(i)];
        const double x = s.m_Positionen[0].x;
        if (s.m_bExtraSchnittAnfang) {
            CMakroEintrag* c =
                SchnittMakroErzeugen("M000646", 5, 1, *work, -x, s.GetWinkel1() - 90.0, 90.0 - s.GetWinkel2(), 0.0);
            if (krv::Outcome evaluated = TeilabschnittMakroAuswerten(*c, *work, i); !evaluated)
                return evaluated;
        }
        if (s.m_bExtraSchnittEnde) {
            CMakroEintrag* c = SchnittMakroErzeugen("M000646", 6, 0, *work, s.GetLaenge() + x - m_dLaenge,
                                                    90.0 - s.GetWinkel3(), s.GetWinkel4() - 90.0, 0.0);
            if (krv::Outcome evaluated = TeilabschnittMakroAuswerten(*c, *work, i); !evaluated)
                return evaluated;
        }
    }

    // Runs before the waste cuts, because it clears the counters in which those are booked.
    RestBgErzeugen(restLength);
    if (m_Reststueck.m_Flags[2]) {
        krv::Outcome cut = cutAtStart ? ReststueckAmAnfangZerschneiden(*work, maxWaste)
                                      : ReststueckAmEndeZerschneiden(*work, maxWaste);
        if (!cut) {
            // The bar's record says only that the rest was not cut; the
            // failure says why.
            SetError(m_FehlerInfo, krv::kErrRestNotCut, 0, "Fehler Reststueck zerschneiden");
            return cut;
        }
    } else if (restLength >= minUsable) {
        // A usable rest piece that stays whole has to lie at the bar start; at the end the bar
        // fails, keeping the text of the record it had. A piece below minUsable skips this check
        // and the extra cut.
        if (!m_bReststueckAmAnfang) {
            SetError(m_FehlerInfo, krv::kErrRestNotAtStart, 0, m_FehlerInfo.m_FehlerDaten.m_strText1);
            return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
        }
        // The cut keeps one blade width plus 1.0 away from the section: with the section at 800
        // and a blade of 3.5 it lies at 795.5. It is booked on the rest piece, hence index n.
        if (n > 0 && !Square(m_Teilabschnitte[0], false)) {
            // An angled first section: one more straight cut frees the rest.
            CMakroEintrag* c = SchnittMakroErzeugen("M000642", 5, 1, *work,
                                                    -(m_Teilabschnitte[0].m_Positionen[0].x - w - 1.0), 0.0, 0.0, 0.0);
            if (krv::Outcome taken = SchnittMakroUebernehmen(*c, *work, n); !taken)
                return taken;
            m_Reststueck.m_bExtraSchnittAnfang = 0;
        }
    }

    // The bar BG has to be built successfully before the cuts are stored, so a failure here leaves
    // without storing them.
    if (!StabBgAufbauen(continueAfterErrors))
        return BarFailure(m_FehlerInfo, krv::kErrBarNotCut, GetStabName());

    RestBgUebernehmen(*work, n);
    return {};
}
