// The separating and finishing cuts of a bar as macro calls: creating one,
// accepting it for a section (interpreted in the separating-cut BG data, its
// entries counted in the section), and moving the cut position from one
// section to the one before it with the gap the cuts need.

#include <cmath>

#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/Stab.h"
#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "macros/ConvertMacro.h"
#include "macros/MakroEintrag.h"
#include "platform/Text.h"

namespace {

// Turns a position and two angles into a macro call owned by the target BG, evaluates the call
// there and books its entries on a section. A separating cut is created first and then accepted,
// which stamps its entries with the section index through which the cut width is found later.
// Sections are handled from the last to the first, with the position p and the gap g carrying the
// state from one to the next. Failures come back as an Outcome, usually with a record in
// m_FehlerInfo.
constexpr double kEps = 1e-5;

// The comparison with 90.0 is exact, so 89.999 counts as an angled end and gets the wider gap of
// PositionVorherigerTeilabschnitt.
bool Square(const CTeilabschnitt& s, bool atEnd)
{
    return atEnd ? s.GetWinkel3() == 90.0 && s.GetWinkel4() == 90.0 : s.GetWinkel1() == 90.0 && s.GetWinkel2() == 90.0;
}

CParameterEintrag MacroParameter(const char* name, double value, short unit, short axis)
{
    CParameterEintrag p;
    p.m_strName = name;
    p.m_dWert = value;
    p.m_nEinheit = unit;
    p.m_nAchse = axis;
    return p;
}

}  // namespace

// Builds the cut without evaluating it; the caller passes it on to SchnittMakroUebernehmen or
// TeilabschnittMakroAuswerten for that. x is counted from the bar end that the side belongs to and
// is negative into the bar: on a bar of 6000, -2000 means position 2000 for side 5 and position
// 4000 for side 6. The returned pointer stays owned by target.
CMakroEintrag* CStab::SchnittMakroErzeugen(const std::string& name, int side, int mirrorAxes, CBgDaten& target,
                                           double x, double angleA, double angleB, double direction)
{
    // The cut is a converted macro of the target BG that embeds its call.
    auto macro = std::make_unique<CConvertMacro>(target.GetMachineTyp());
    CMakroEintrag& call = macro->GetMakroEintrag();
    call.m_nMaschinenTyp = target.GetMachineTyp();
    call.m_nStatus = 0;
    call.m_nGelesen = 1;
    call.m_pTeilbearbeitung = &target;
    CMakroDaten& data = call.m_MakroDaten;
    data.m_strMakroDatei = name;
    // m_nSeitensperreAus also marks the separating cuts for PositionVorherigerTeilabschnitt, which
    // looks for calls with this flag when it moves or removes a cut.
    if (name == "M000645" || name == "M000642") {
        data.m_strMakroName = "Trennschnitt 2-Winkel";
        call.m_nSeitensperreAus = 1;
    } else if (name == "M000646") {
        data.m_strMakroName = "Schlichtschnitt 2-Winkel";
        call.m_nSeitensperreAus = 0;
    } else {
        data.m_strMakroName.clear();
        call.m_nSeitensperreAus = 0;
    }
    call.m_nAufteilen = 0;
    data.m_strTabellenNr = "01";
    data.m_nSeite = side;
    data.m_nSpiegelachsen = mirrorAxes;
    data.m_nDrehungKopie = 0;
    data.m_nDrehung = 0;
    data.m_strVerzeichnis =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetDirectorySystem(target.GetMachineTyp()) : std::string();
    call.m_MakroParameter.clear();
    // The offset has to stay the first parameter, since later steps rewrite it as
    // m_MakroParameter[0].
    call.m_MakroParameter.push_back(MacroParameter("Z-Offset", x, CParameterEintrag::kEinheitLaenge, 4));
    call.m_MakroParameter.push_back(MacroParameter("Winkel X-Achse", angleA, CParameterEintrag::kEinheitWinkel, 30));
    call.m_MakroParameter.push_back(MacroParameter("Winkel Y-Achse", angleB, CParameterEintrag::kEinheitWinkel, 30));
    call.m_MakroParameter.push_back(
        MacroParameter("Richtung (0=Y) (1=X)", direction, CParameterEintrag::kEinheitZahl, 30));
    data.m_nMakroParameterAnzahl = 4;
    // The cut is worked against the side's face: the origin looks the other way.
    CCoordinateSystem& origin = macro->OriginSystem();
    origin.DirectionVector.SetVector(macro->GetOriginDirectionvector() * -1.0);
    origin.ComputeRotationAngle();
    (void)macro->InitFromMakroEintrag(call, target);
    // The macro object keeps its address when its unique_ptr is moved, so added and call stay
    // usable below.
    CConvertMacro* added = macro.get();
    (void)target.AddConvertMacro(std::move(macro));  // refuses only a null macro
    (void)target.m_MakroEintraege.EingebettetHinzufuegen(&call);
    // Machining settings the host planned for the cut.
    CMachining_Array settings;
    // The lookup goes through the target's header, so presettings have to be in place before a cut
    // is created; TrennschnitteErzeugen enters them first.
    if (target.m_Kopfdaten.m_Presettings.GetMachiningSettingsOfElement(settings, added->GetID()) && !settings.empty())
        (void)call.SetMachiningSettings(settings);
    return &call;
}

// k may equal the number of sections: with 3 sections, 0 to 2 are sections and 3 is the rest
// piece. Success can still leave an error record in the bar: a call with a missing tool (group 44)
// that has machinings is booked like any other.
krv::Outcome CStab::SchnittMakroUebernehmen(CMakroEintrag& call, CBgDaten& bg, int k)
{
    const int n = GetTeilabschnittAnzahl();
    if (k < 0 || k > n) {
        CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
        d.m_nFehlerNr = krv::kErrCutMacroNotBuilt;
        d.m_nGruppe = 0;
        d.m_strMeldung.clear();
        d.m_strText1 = "ung\xFCltiger Teilabschnittsindex";
        return krv::Outcome(d);
    }
    CTeilabschnitt& section = AbschnittOderRest(k);
    // Stays at 0.5 just for this evaluation and is put back before the result is checked, so a
    // failing call leaves it reset too.
    bg.m_Allgemein[26].m_dWert = 0.5;
    const krv::Outcome evaluated = bg.MakroEintragNeuAuswerten(call, krv::ReadMode::Evaluate);
    krv::Report(bg.m_Hinweise);
    bg.m_Allgemein[26].m_dWert = 0.0;
    if (!evaluated) {
        // A table file that could not be read keeps its error apart.
        m_FehlerInfo =
            call.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr == 0 && call.m_TabellenFehler.m_FehlerDaten.m_nFehlerNr != 0
                ? call.m_TabellenFehler
                : call.m_FehlerInfo;
        // The copied record keeps its group while number and texts become the bar's. A group other
        // than 0 later makes SchnittbreiteBestimmen accept a width of 0 instead of failing.
        CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
        d.m_nFehlerNr = krv::kErrBarMacrosNotCombined;
        d.m_strText3 = LoadHostText(35145);
        d.m_strMeldung.clear();
        if (call.m_FehlerInfo.m_FehlerDaten.m_nGruppe != 44 || call.m_Bearbeitungen.empty())
            return krv::Outcome(d);
        // A tool that is missing from its stock: the call is kept and the
        // message names the place and the stock.
        std::size_t position = 0;
        // Finds the first failed step of group 44. Its index is then used in m_Bearbeitungen, so
        // steps and machinings have to run in parallel; without a match the first machining names
        // the place.
        for (std::size_t i = 0; i < call.m_Schritte.size(); ++i) {
            const CBasisEintrag* e = call.GetSchrittEintrag(static_cast<int>(i));
            if (e && e->GetStatus() != 0 && e->m_FehlerInfo.m_FehlerDaten.m_nGruppe == 44) {
                position = i;
                break;
            }
        }
        if (position < call.m_Bearbeitungen.size()) {
            const CToolPlace place = call.m_Bearbeitungen[position].GetToolPlace();
            CSaveMachine* machine =
                g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(bg.GetMachineTyp()) : nullptr;
            const std::string stock = machine ? machine->GetToolStockText(place.m_nStockNr) : std::string();
            std::string text = LoadHostText(35144);
            const std::string number = krv::Format("%d", place.GetStockPlaceNr());
            if (auto p = text.find("%1"); p != std::string::npos)
                text.replace(p, 2, number);
            if (auto p = text.find("%2"); p != std::string::npos)
                text.replace(p, 2, stock);
            d.m_strText1 = text;
            call.m_FehlerInfo.m_FehlerDaten.m_strText1 = text;
        }
    }
    const int entries = static_cast<int>(call.m_Schritte.size());
    const int side = call.m_MakroDaten.m_nSeite;
    // Slot 0 counts all entries, slot 1 those of side 5, slot 2 those of side 6: a start cut of
    // one entry and an end cut of two give 3, 1, 2. A cut accepted a second time counts again
    // unless the counters are cleared before.
    section.m_Zaehler[0] += entries;
    if (side == 5)
        section.m_Zaehler[1] += entries;
    else if (side == 6)
        section.m_Zaehler[2] += entries;
    // Read after the evaluation and cleared at once, so that the next cut does not inherit it. The
    // section flags set from it widen the gap by 1.0 and make TrennschnitteErzeugen add a
    // finishing cut.
    CParameterEintrag& extra = bg.m_Allgemein[25];
    const bool extraCut = extra.m_dWert != 0.0;
    if (extraCut)
        extra.m_dWert = 0.0;
    if (side == 5)
        section.m_bExtraSchnittAnfang = extraCut ? 1 : 0;
    else if (side == 6)
        section.m_bExtraSchnittEnde = extraCut ? 1 : 0;
    for (std::size_t i = 0; i < call.m_Schritte.size(); ++i)
        if (CBasisEintrag* e = call.GetSchrittEintrag(static_cast<int>(i))) {
            // SchnittbreiteBestimmen matches entries by this index. The section pointer is raw, so
            // the section must not move in memory while the entries use it.
            e->m_nTeilabschnittIndex = k;
            e->m_pTeilabschnitt = &section;
            e->m_nFlags |= 0x4;
        }
    return {};
}

// On entry p is the start of section k and g the gap assumed behind it; on return p is the start
// of section k - 1 and g the gap assumed in front of section k. The gap was assumed before the end
// cut of section k existed, so it is checked here and the section moved if it does not fit. Both
// cuts of section k have to be accepted before the call, or their width cannot be found.
krv::Outcome CStab::PositionVorherigerTeilabschnitt(double& p, double& g, CBgDaten& bg, int k)
{
    const int n = GetTeilabschnittAnzahl();
    if (k < 0 || k >= n)
        return krv::Outcome::Fail(krv::kErrCutMacroNotBuilt, krv::Format("section index %d of %d", k, n));
    CTeilabschnitt& section = m_Teilabschnitte[static_cast<std::size_t>(k)];
    if (k + 1 < n) {
        const CTeilabschnitt& next = m_Teilabschnitte[static_cast<std::size_t>(k + 1)];
        double s = 0.0, e = 0.0;
        if (krv::Outcome width = SchnittbreiteBestimmen(s, bg, k + 1, 1); !width)
            return width;
        if (krv::Outcome width = SchnittbreiteBestimmen(e, bg, k, 2); !width)
            return width;
        const int calls = bg.m_MakroEintraege.GetSize();
        if (Square(section, true) && Square(next, false)) {
            // One straight cut separates both sections.
            double shared = s + (section.m_bExtraSchnittEnde ? 1.0 : 0.0) + (next.m_bExtraSchnittAnfang ? 1.0 : 0.0);
            // The assumed gap fits: the start cut of the next section serves both, so the end cut
            // just accepted is taken out of the counters and loses its entries. Its call stays in
            // the list.
            if (std::abs(shared - g) <= kEps) {
                CMakroEintrag* last = calls > 0 ? bg.m_MakroEintraege.GetAt(calls - 1) : nullptr;
                if (last != nullptr) {
                    const int count = static_cast<int>(last->m_Schritte.size());
                    section.m_Zaehler[0] -= count;
                    if (last->m_MakroDaten.m_nSeite == 5)
                        return krv::Outcome::Fail(krv::kErrSharedCutAtSectionStart, krv::Format("section %d", k));
                    if (last->m_MakroDaten.m_nSeite == 6)
                        section.m_Zaehler[2] -= count;
                }
                for (int i = calls - 1; i >= 0; --i) {
                    CMakroEintrag* c = bg.m_MakroEintraege.GetAt(i);
                    if (c && c->m_nSeitensperreAus && c->m_MakroDaten.m_nSeite == 6) {
                        c->BasisEintraegeLoeschen();
                        break;
                    }
                }
            } else {
                // Example: a blade of 3.5 and an extra cut at this end give shared = 4.5 against
                // an assumed 3.5, so p goes from 1000 to 999.
                p += g - shared;
                g = shared;
                section.m_Positionen[0] = CVektor(p, 0.0, 0.0);
                // The start cut is accepted again below and would otherwise count twice.
                section.m_Zaehler[0] = section.m_Zaehler[1] = section.m_Zaehler[2] = 0;
                for (int i = calls - 1; i >= 0; --i) {
                    CMakroEintrag* c = bg.m_MakroEintraege.GetAt(i);
                    if (c == nullptr || !c->m_nSeitensperreAus)
                        continue;
                    if (c->m_MakroDaten.m_nSeite != 5) {
                        (void)bg.MakroEintragNeuAuswerten(*c, krv::ReadMode::Evaluate);
                        krv::Report(bg.m_Hinweise);
                        continue;
                    }
                    if (!c->m_MakroParameter.empty())
                        c->m_MakroParameter[0].m_dWert = -p;
                    if (krv::Outcome taken = SchnittMakroUebernehmen(*c, bg, k); !taken)
                        return taken;
                    break;
                }
            }
        } else {
            // Angled ends need the wider of both cuts plus 1.0. With s = 3.5 and e = 4.95 (blade
            // 3.5 at 45 degrees) that is 5.95 against an assumed 4.5, so the section moves 1.45
            // toward the bar start.
            const double needed = std::max(s, e) + 1.0 + (section.m_bExtraSchnittEnde ? 1.0 : 0.0) +
                                  (next.m_bExtraSchnittAnfang ? 1.0 : 0.0);
            if (std::abs(needed - g) > kEps) {
                p += g - needed;
                g = needed;
                section.m_Positionen[0] = CVektor(p, 0.0, 0.0);
                section.m_Zaehler[0] = section.m_Zaehler[1] = section.m_Zaehler[2] = 0;
                // Walking back meets this section's end cut and then its start cut, as
                // TrennschnitteErzeugen adds them the other way round. Stopping at the start cut
                // leaves the cuts of the sections behind untouched.
                for (int i = calls - 1; i >= 0; --i) {
                    CMakroEintrag* c = bg.m_MakroEintraege.GetAt(i);
                    if (c == nullptr)
                        continue;
                    const bool start = c->m_MakroDaten.m_nSeite == 5;
                    if (!c->m_MakroParameter.empty())
                        c->m_MakroParameter[0].m_dWert = start ? -p : section.GetLaenge() + p - m_dLaenge;
                    if (c->m_nSeitensperreAus) {
                        if (krv::Outcome taken = SchnittMakroUebernehmen(*c, bg, k); !taken)
                            return taken;
                        if (start)
                            break;
                    } else if (krv::Outcome evaluated = TeilabschnittMakroAuswerten(*c, bg, k); !evaluated) {
                        return evaluated;
                    }
                }
                double again = 0.0;
                if (krv::Outcome width = SchnittbreiteBestimmen(again, bg, k, 2); !width)
                    return width;
                // The move was computed from e. Another width at the new place means another
                // blade, so the gap no longer fits and the bar fails.
                if (std::abs(again - e) > kEps) {
                    CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
                    d.m_nFehlerNr = krv::kErrCutMacroDoesNotFitSaw;
                    d.m_nGruppe = 0;
                    d.m_strMeldung.clear();
                    d.m_strText1 = "unterschiedliche S\xE4geoffsets";
                    return krv::Outcome(d);
                }
            }
        }
    }
    double w = 0.0;
    if (krv::Outcome width = SchnittbreiteBestimmen(w, bg, k, 1); !width)
        return width;
    // Just the start cut of this section is known yet, so this is a first assumption: with a 3.5
    // blade, 3.5 when both facing ends are straight and share a cut, else 4.5. An extra cut at the
    // neighbour's end is added by the next call.
    double b = w + 1.0;
    if (k > 0 && Square(m_Teilabschnitte[static_cast<std::size_t>(k - 1)], true) && Square(section, false))
        b = w;
    g = b + (section.m_bExtraSchnittAnfang ? 1.0 : 0.0);
    if (k == 0)
        p = 0.0;
    else
        p -= m_Teilabschnitte[static_cast<std::size_t>(k - 1)].GetLaenge() + g;
    return {};
}

// Shifts the offset from the bar's frame into the section's. For a section of 1000 at 2000 on a
// bar of 6000, a start cut at -2000 gets d = 2000 and an end cut at -3000 gets d = 3000, so both
// are evaluated at 0. Unlike SchnittMakroUebernehmen it neither counts the entries nor binds them
// to the section.
krv::Outcome CStab::TeilabschnittMakroAuswerten(CMakroEintrag& call, CBgDaten& workBg, int k)
{
    CTeilabschnitt& section = AbschnittOderRest(k);
    const CBgDaten* sectionBg = section.m_pBgDaten.get();
    // The call is evaluated in the frame of the section: its ranges,
    // profile and length for the time of the evaluation.
    const CParameterArray ranges = workBg.m_Profilmasse;
    const CProfilPointer profile = workBg.m_Profil;
    const std::string length = workBg.m_Kopfdaten.m_strProfillaenge;
    // A section without BG data is evaluated with the ranges and profile of workBg, but is still
    // shifted by d.
    if (sectionBg != nullptr) {
        workBg.m_Profilmasse = sectionBg->m_Profilmasse;
        workBg.m_Profil = sectionBg->m_Profil;
        workBg.m_Kopfdaten.m_strProfillaenge = sectionBg->m_Kopfdaten.m_strProfillaenge;
    }
    const double d = call.m_MakroDaten.m_nSeite == 5 ? section.m_Positionen[0].x
                                                     : m_dLaenge - (section.GetLaenge() + section.m_Positionen[0].x);
    if (!call.m_MakroParameter.empty())
        call.m_MakroParameter[0].m_dWert += d;
    const krv::Outcome evaluated = workBg.MakroEintragNeuAuswerten(call, krv::ReadMode::Evaluate);
    krv::Report(workBg.m_Hinweise);
    // Offset and frame are restored before the result is looked at, so a failure leaves workBg in
    // the bar's frame as well.
    if (!call.m_MakroParameter.empty())
        call.m_MakroParameter[0].m_dWert -= d;
    workBg.m_Profilmasse = ranges;
    workBg.m_Profil = profile;
    workBg.m_Kopfdaten.m_strProfillaenge = length;
    if (evaluated)
        return {};
    // The last entry that failed gives the bar its record, its message the
    // path from the bar to the part; without one the call's failure does.
    bool entryFailed = false;
    for (std::size_t i = 0; i < call.m_Schritte.size(); ++i) {
        const CBasisEintrag* e = call.GetSchrittEintrag(static_cast<int>(i));
        if (e == nullptr || e->GetFehlerInfo() == nullptr)
            continue;
        entryFailed = true;
        m_FehlerInfo = e->m_FehlerInfo;
        CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
        // Keeps what follows the last slash: for bar S and BG W, "dir/A" becomes "S->W->A", or
        // "S->A" when the BG has no name.
        const auto slash = f.m_strMeldung.find_last_of("\\/");
        const std::string part = slash == std::string::npos ? f.m_strMeldung : f.m_strMeldung.substr(slash + 1);
        f.m_strMeldung = GetStabName() + "->" + (workBg.GetName().empty() ? "" : workBg.GetName() + "->") + part;
    }
    // An entry's record may carry no number; it then takes that of the evaluation, because
    // BarFailure reads number 0 as no record.
    if (!entryFailed)
        m_FehlerInfo.m_FehlerDaten = evaluated.error();
    else if (m_FehlerInfo.m_FehlerDaten.m_nFehlerNr == 0)
        m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = evaluated.number();
    return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
}
