// Tool requirement ("Werkzeugparameter"), tool selection and the
// tool-dependent values of a base-element entry.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "machine/AxisBoundaries.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "machine/ToolStockManager.h"
#include "machine/ToolStockMaps.h"
#include "machine/UnitContour.h"
#include "macros/BasisSkriptLeser.h"
#include "macros/ToolLookups.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace krv::basis {

namespace {

struct TypWort {
    std::string_view wort;
    int typ;
};
constexpr TypWort kTypWorte[] = {
    {"Bohrer", 1},          {"Senker", 12},           {"Stufenbohrer", 3},  {"Fr\xE4ser", 2},
    {"Stufenfr\xE4ser", 9}, {"Scheibenfr\xE4ser", 4}, {"Gewindebohrer", 5}, {"Kombi-Gewindebohrer", 11},
};

enum Ziel { kTyp, kL1, kL2, kL3, kR1, kR2, kR3, kW, kGewindeart, kGewinde, kWinkel, kName };
struct ZielWort {
    std::string_view wort;
    Ziel ziel;
    int record;  // 0 lower, 1 upper, 2 both
};
constexpr ZielWort kZiele[] = {
    {"L\xE4nge 1 Min", kL1, 0},
    {"L\xE4nge 1 Max", kL1, 1},
    {"L\xE4nge 2 Min", kL2, 0},
    {"L\xE4nge 2 Max", kL2, 1},
    {"L\xE4nge 3 Min", kL3, 0},
    {"L\xE4nge 3 Max", kL3, 1},
    {"Radius 1 Min", kR1, 0},
    {"Radius 1 Max", kR1, 1},
    {"Radius 2 Min", kR2, 0},
    {"Radius 2 Max", kR2, 1},
    {"Radius 3 Min", kR3, 0},
    {"Radius 3 Max", kR3, 1},
    {"Schneidenbreite Min", kW, 0},
    {"Schneidenbreite Max", kW, 1},
    {"Gewindeart", kGewindeart, 2},
    {"Gewindegr\xF6\xDF"
     "e Min",
     kGewinde, 0},
    {"Gewindegr\xF6\xDF"
     "e Max",
     kGewinde, 1},
    {"Winkel Min", kWinkel, 0},
    {"Winkel Max", kWinkel, 1},
    {"Name", kName, 2},
};

// No name starts with another: a line starts with one name at most.
constexpr bool NamenEindeutig()
{
    for (const ZielWort& a : kZiele)
        for (const ZielWort& b : kZiele)
            if (&a != &b && b.wort.starts_with(a.wort))
                return false;
    return true;
}
static_assert(NamenEindeutig());

void Setzen(CToolData& t, Ziel z, double v)
{
    switch (z) {
    case kL1: t.m_dLaenge1 = v; break;
    case kL2: t.m_dLaenge2 = v; break;
    case kL3: t.m_dLaenge3 = v; break;
    case kR1: t.m_dRadius1 = v; break;
    case kR2: t.m_dRadius2 = v; break;
    case kR3: t.m_dRadius3 = v; break;
    case kW: t.m_dSchneidenbreite = v; break;
    case kGewindeart: t.m_nGewindeart = static_cast<short>(v); break;
    case kGewinde: t.m_dGewindegroesse = v; break;
    case kWinkel: t.m_dWinkel = v; break;
    case kName: t.m_strArtikelNr = Format("%.0f", v); break;
    default: break;
    }
}

bool In(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

// The overrun, the length addition and the further length value of a tool record.
double Ueberlauf(const CToolData& t)
{
    return t.m_dSpitzenlaenge;
}
double Zugabe(const CToolData& t)
{
    return t.m_dStufe1;
}
double WeitereLaenge(const CToolData& t)
{
    return t.m_dHalterRadius;
}

// The tool of every enabled, unblocked place of the candidate map, read once
// for all the type passes of a search (the tool records do not change during
// one search): in the machine's stock snapshot where it has one, as the
// snapshot keeps the list for the map (held in kept), else copied into
// copies, which is reserved in full so that the records keep their
// addresses, and listed in own.
const std::vector<std::pair<CToolPlace, const CToolData*>>&
ReadEnabledTools(const CBasiselementToolData& td, CSaveMachine& proxy,
                 const std::shared_ptr<const krv::ToolStockMaps>& snapshot, std::vector<CToolData>& copies,
                 std::vector<std::pair<CToolPlace, const CToolData*>>& own,
                 std::shared_ptr<const krv::ToolStockMaps::EnabledToolList>& kept)
{
    if (snapshot != nullptr) {
        kept = snapshot->EnabledUnblockedTools(td.m_CandidateMap);
        return kept->records;
    }
    copies.reserve(td.m_CandidateMap.size());
    own.reserve(td.m_CandidateMap.size());
    for (const auto& [place, enabled] : td.m_CandidateMap.Read()) {
        if (!enabled)
            continue;
        const CToolData* tool = &copies.emplace_back();
        if (!proxy.GetToolData(place, copies.back()))
            tool = nullptr;
        if (tool != nullptr && !tool->m_ToolPlace.m_bGesperrt)
            own.emplace_back(place, tool);
    }
    return own;
}

// A tool selection that ends without a tool: the entry's record says why
// (the number with its kind, the script line), posted by whoever reports
// the entry. 1.
int OhneWerkzeug(CBasisEintrag& e, ErrorNumber number)
{
    CFehlerDaten& d = e.m_FehlerInfo.m_FehlerDaten;
    d.m_nFehlerNr = number;
    d.m_nGruppe = FindError(number)->kind;
    d.m_nZeile = e.m_nAktuelleZeile;
    return 1;
}

// Whether a tool of that type could pass the measure check of a pass at all:
// false only where the check's first, plain comparisons rule it out, which it
// makes before anything else (the wall depth, the disc clearance).
bool MasseMoeglich(int type, const CToolData& t, const CToolData& lo, const CToolData& hi, int pass)
{
    if (type != 2 && type != 9)
        return true;
    const double r = pass == 2 ? t.m_dRadius2 : t.m_dRadius1;
    return In(r, lo.m_dRadius1, hi.m_dRadius1) && t.m_dLaenge1 <= hi.m_dLaenge1 &&
           t.m_dSchneidenbreite >= lo.m_dSchneidenbreite;
}

// The acceptance of WerkzeugplatzUebernehmen; ohnePruefung runs where it
// ends before the keep check (the machine knows no tool on the place).
// behalten: the place's keep check was the last one made on the entry, and
// it kept the place; the check reads the place by all but its additional
// value, which a candidate sets, and the entry by what the search leaves as
// it was, so it is not made again.
template <class OhnePruefung>
bool PlatzUebernehmen(CBasisEintrag& e, const CToolPlace& place, CToolPlace* callerPlace, OhnePruefung ohnePruefung,
                      bool behalten = false)
{
    if (!CBasiselementToolData::ToolKnown(place)) {
        ohnePruefung();
        return false;
    }
    if (!(behalten || e.WerkzeugplatzBehalten(place)) || !e.GetToolData().SetToolPlace(&e, place, 0))
        return false;
    if (callerPlace != nullptr)
        *callerPlace = place;
    return true;
}

}  // namespace

bool Leser::WerkzeugparameterLesen(std::string& line)
{
    CToolData& lo = e_.m_ToolData.m_ToolMin.Write();
    CToolData& hi = e_.m_ToolData.m_ToolMax.Write();
    auto fehler = [&](krv::ErrorNumber nr, int kind) {
        Fehler(nr, kind, {}, {}, line);
        return false;
    };
    if (!Lesen(line))
        return fehler(krv::kErrMachineCheckFailed, 2);
    if (!Beginnt(line, kWzTyp))
        return fehler(krv::kErrToolTypeLineOrBlockGroupMissing, 2);
    if (!HatDoppelpunkt(line))
        return fehler(krv::kErrToolTypeNoColonOrBlockCount, 2);
    const std::string_view value = RestOhneKopie(line);
    int typ = -1;
    for (const TypWort& w : kTypWorte)
        if (Beginnt(value, w.wort))
            typ = w.typ;
    if (Beginnt(value, "Formfr\xE4ser AK"))
        typ = 6;
    else if (Beginnt(value, "Formfr\xE4ser"))
        typ = 7;
    if (typ == -1)
        return fehler(krv::kErrToolTypeUnknownOrBlockGroupEnds, 43);
    CParameterEintrag& p31 = System()[31];
    if (p31.m_dWert != 0.0) {
        const int v = static_cast<int>(p31.m_dWert);
        if (typ == 5 && (v == 5 || v == 11)) {
            typ = v;
        } else if (typ == 4 && v == 7) {
            typ = 7;
            lo.m_strArtikelNr = hi.m_strArtikelNr = Format("%.0f", System()[35].m_dWert);
        } else {
            p31.m_dWert = 0.0;
            Fehler(krv::kErrNoVariableOrBlockLineOrToolType, 101, {}, {}, line);
        }
    }
    hi.m_nWzTyp = typ;
    // The assignment lines are read where the script keeps them; line takes
    // a copy of the last one read when the section ends.
    const std::string* zeile = nullptr;
    auto ende = [&] {
        if (zeile != nullptr)
            line = *zeile;
    };
    for (;;) {
        const std::string* next = LesenOhneKopie();
        if (next == nullptr)
            return ende(), fehler(krv::kErrToolParameterNoColonOrBlockLine, 2);
        zeile = next;
        if (zeile->empty())
            continue;
        if (!Beginnt(*zeile, kZuweisung))
            return ende(), true;
        if (Variablen().empty())
            return ende(), fehler(krv::kErrNoVariableOrBlockLineOrToolType, 11);
        if (!Zuweisung(*zeile, nullptr, 0, false))
            return ende(), false;
        const double v = Variablen()[0].m_dWert;
        if (!HatDoppelpunkt(*zeile))
            return ende(), fehler(krv::kErrToolParameterNoColonOrBlockLine, 2);
        const std::string_view name = RestOhneKopie(*zeile);
        // The first name the line starts with is the only one.
        const ZielWort* z = nullptr;
        for (const ZielWort& w : kZiele)
            if (Beginnt(name, w.wort)) {
                z = &w;
                break;
            }
        if (z == nullptr)
            return ende(), fehler(krv::kErrToolParameterUnknownOrBlockName, 42);
        if (z->record != 1)
            Setzen(lo, z->ziel, v);
        if (z->record != 0)
            Setzen(hi, z->ziel, v);
    }
}

bool Leser::WerkzeugmassePruefen(int type, const CToolPlace& place, const CToolData& t, double s,
                                 const CAxisBoundaries& limits, int pass)
{
    const CToolData& lo = e_.m_ToolData.m_ToolMin;
    const CToolData& hi = e_.m_ToolData.m_ToolMax;
    double p = 0.0;
    if (BasisEintragDienste* d = GetBasisEintragDienste())
        d->GetProfilKollisionMaxZ(e_.m_pBgDaten, p);
    const double L1 = t.m_dLaenge1, L2 = t.m_dLaenge2, R1 = t.m_dRadius1, R2 = t.m_dRadius2, W = t.m_dSchneidenbreite;
    const double B = t.m_dHalterLaenge;
    const double T = std::max(WeitereLaenge(t), B);
    const bool fits = s <= limits.m_Z_Max_Pos - L1 - p;
    const double r = pass == 2 ? R2 : R1;
    bool ok = false;
    switch (type) {
    case 1: ok = In(R1, lo.m_dRadius1, hi.m_dRadius1) && L1 <= hi.m_dLaenge1 && fits; break;
    case 2:
    case 9: {
        ok = In(r, lo.m_dRadius1, hi.m_dRadius1) && L1 <= hi.m_dLaenge1 && fits && W >= lo.m_dSchneidenbreite;
        if (ok && pass == 1 && e_.m_nSeite >= 1 && e_.m_nSeite <= 4 && e_.GetBasiselementName() != "OldEigenMakro") {
            double tiefe = 0.0;
            ok = e_.TiefeUeberWandungen(tiefe, R2, t, &wandProbe_) && tiefe <= L1 - T - L2;
        }
        break;
    }
    case 3:
        ok = In(r, lo.m_dRadius1, hi.m_dRadius1) && In(R2, lo.m_dRadius2, hi.m_dRadius2) && L1 <= hi.m_dLaenge1 &&
             fits && In(L2, lo.m_dLaenge2, hi.m_dLaenge2);
        break;
    case 4: {
        double wert = 0.0;
        ok = ((e_.m_nFlags & 512) ? R1 <= 20.0 : R1 >= 20.0) && fits && (L2 == 0.0 || R1 - R2 - 2.0 >= hi.m_dLaenge2) &&
             e_.ScheibenfraeserPruefen(wert, place, lo.m_dLaenge2 == 0.0 ? 0.0 : W) &&
             In(W, lo.m_dSchneidenbreite, hi.m_dSchneidenbreite);
        break;
    }
    case 5:
    case 11:
        ok = t.m_nGewindeart == hi.m_nGewindeart && t.m_dGewindegroesse == hi.m_dGewindegroesse &&
             L1 <= hi.m_dLaenge1 && fits && (type != 11 || L1 - L2 - B >= lo.m_dSchneidenbreite);
        break;
    case 6:
        ok = L1 <= hi.m_dLaenge1 && L1 - T >= lo.m_dLaenge1 && fits && R1 >= hi.m_dRadius1 &&
             In(t.m_dWinkel, lo.m_dWinkel, hi.m_dWinkel) && In(L2, lo.m_dLaenge2, hi.m_dLaenge2) &&
             W - L2 >= lo.m_dSchneidenbreite - hi.m_dLaenge2 && In(W, lo.m_dSchneidenbreite, hi.m_dSchneidenbreite);
        break;
    case 7: ok = t.m_strArtikelNr == lo.m_strArtikelNr; break;
    case 8: ok = In(R1, lo.m_dRadius1, hi.m_dRadius1) && L1 <= hi.m_dLaenge1 && L1 - T >= lo.m_dLaenge1; break;
    case 12:
        ok = In(R1, lo.m_dRadius1, hi.m_dRadius1) && In(t.m_dWinkel, lo.m_dWinkel, hi.m_dWinkel) &&
             L1 <= hi.m_dLaenge1 && fits;
        break;
    default: ok = false;
    }
    if (!ok)
        return false;
    const double reach = Ueberlauf(hi);
    if (pass == 2 && System()[32].m_dWert == 0.0 && reach < L1 - L2 - B + Zugabe(t))
        return false;
    if (pass == 1 && type != 4 && type != 6 && type != 7 && type != 12) {
        bool reachOk = true;
        if (reach >= 0.5 || !(type == 1 || type == 2 || type == 3 || type == 9))
            reachOk = Ueberlauf(t) <= reach;
        if (!reachOk) {
            if (!e_.m_ToolData.m_FoundPlace.IsValid()) {
                e_.m_ToolData.m_FoundPlace = t.m_ToolPlace;
                e_.m_ToolData.m_nFoundValue = 6;
            }
            return false;
        }
    }
    return true;
}

bool Leser::ScheibenfraeserSchwenkwinkel()
{
    if (e_.m_ToolData.GetToolType() == 4) {
        const int i = e_.NaechsterSchwenkwinkelIndex();
        if (i != -1) {
            if (e_.m_nVorgabeModus < 2) {
                e_.m_nVorgabeModus = 1;
                e_.m_Vorgabe = e_.m_Schwenkwinkel[static_cast<size_t>(i)];
            }
            return true;
        }
        if (e_.m_nVorgabeModus < 2) {
            e_.m_nVorgabeModus = 0;
            e_.m_Vorgabe = CSchwenkwinkel();
        }
        return false;
    }
    CToolData tool;
    if (!e_.m_ToolData.GetToolData(tool) || tool.m_ToolPlace.m_nArt != CToolPlace::kArtMounted)
        return false;
    const int i = e_.NaechsterSchwenkwinkelIndex();
    if (i != -1) {
        e_.SchwenkwinkelVorgabeSetzen(e_.m_Schwenkwinkel[static_cast<size_t>(i)], 1);
        return true;
    }
    e_.SchwenkwinkelZuruecksetzen(1);
    return false;
}

bool Leser::Uebernehmen(CToolPlace place, CToolPlace* callerPlace)
{
    return e_.WerkzeugplatzUebernehmen(place, callerPlace);
}

int Leser::WerkzeugAuswaehlen(std::string& line, int level, CToolPlace* callerPlace, bool keepCheck)
{
    CBasiselementToolData& td = e_.m_ToolData;
    CGlobalMachineManager* m = g_pGlobalMachineManager;
    CMachineData_Krv* data = m ? m->GetMachineData(e_.m_nMaschinenTyp) : nullptr;
    CSaveMachine* proxy = m ? m->GetSaveMachinePointer(e_.m_nMaschinenTyp) : nullptr;
    if (data == nullptr || proxy == nullptr || e_.m_pBgDaten == nullptr) {
        Fehler(krv::kErrMachineCheckFailed, 8);
        return 1;
    }
    const int unit = e_.m_nEinheit;
    if (unit < 0 || unit >= static_cast<int>(data->m_AxisBoundariesArray.size()))
        return OhneWerkzeug(e_, krv::kErrMachineCheckFailed);
    const CAxisBoundaries limits = data->m_AxisBoundariesArray[static_cast<size_t>(unit)];
    if (!WerkzeugparameterLesen(line)) {
        e_.m_nStatus = 3;
        return 1;
    }
    const int required = td.GetToolType();
    if (level == 11) {
        static constexpr int kOhneSuche[] = {1, 2, 3, 4, 5, 6, 7, 12};
        if (std::find(std::begin(kOhneSuche), std::end(kOhneSuche), required) == std::end(kOhneSuche)) {
            Fehler(krv::kErrToolTypeNeedsSearchOrBlockNumber, 43, {}, {}, line);
            return 1;
        }
        if (required == 5)
            Arbeit()[3].m_dWert = td.m_ToolMax->m_dGewindegroesse / 2.0;
        td.m_nErsterWert = required;
        td.ResetToolPlace(&e_);
        td.ResetFoundToolPlace();
        return 0;
    }
    if (td.m_AssignedPlace.IsValid() && ScheibenfraeserSchwenkwinkel()) {
        if (!Uebernehmen(td.m_AssignedPlace, callerPlace))
            return OhneWerkzeug(e_, krv::kErrToolNotOnMachineOrBlockGroupEnds);
        if (e_.m_nStatus == 2)
            e_.m_nStatus = 0;
        return 0;
    }
    // Everything the search may change is restored when it finds nothing:
    // the lower requirement, and of the system parameters G13, which the
    // choice of a disc writes (also for a candidate that is no valid place).
    // The search writes no other system parameter: the checks read them,
    // and the trial graphic pass of the wall depth puts back what it took.
    const krv::SharedCopy<CToolData> minVorher = td.m_ToolMin;
    const bool mitG13 = System().size() > 13;
    const double g13Vorher = mitG13 ? System()[13].m_dWert : 0.0;
    if (td.m_CandidateMap.empty())
        e_.WerkzeugplaetzeSammeln(0);
    td.m_CandidatePlaces.clear();
    td.ResetAlternativeToolPlace();
    // The wall-depth probe starts empty; one a search before used is made
    // anew (mostly a run makes one search only).
    CBasisEintrag::WandTiefenProbe& probe = wandProbe_;
    if (probe.kopie != nullptr || probe.stand.eintrag != nullptr || !probe.waende.empty() ||
        probe.schnittProfil != nullptr || probe.schnitt != nullptr)
        wandProbe_ = CBasisEintrag::WandTiefenProbe();
    const double s = data->m_OffsetSicherheitsebene;
    // The tool of every enabled, unblocked place, read once for all the type
    // passes below.
    const std::shared_ptr<const krv::ToolStockMaps> snapshot = proxy->GetToolSnapshotMaps();
    std::vector<CToolData> copies;
    ToolList own;
    std::shared_ptr<const krv::ToolStockMaps::EnabledToolList> kept;
    const ToolList& tools = ReadEnabledTools(td, *proxy, snapshot, copies, own, kept);
    const Behaltung behaltung = CollectCandidatePlaces(tools, required, keepCheck, s, limits);
    // The entry is left with the swivel angles of the last keep check the
    // search would have made: the acceptance makes its own for a known tool.
    auto nachholen = [&] {
        if (behaltung.ausgelassen.has_value())
            e_.WerkzeugplatzBehalten(*behaltung.ausgelassen);
    };
    CToolPlace chosen, preferred;
    // The candidate map is the one the tools were listed for (the checks
    // leave it as it is).
    const bool alleOhneMarke = kept != nullptr && kept->completeAndUnflagged && kept->map.SharesWith(td.m_CandidateMap);
    ChooseFlaggedToolPlace(&e_, td.m_CandidatePlaces, chosen, preferred, &tools, proxy, alleOhneMarke);
    if (!preferred.IsValid())
        preferred = td.m_PriorityPlace;
    if (preferred.IsValid() && !chosen.IsValid()) {
        for (const CToolPlace& c : td.m_CandidatePlaces)
            if (c == preferred)
                chosen = c;
        if (!chosen.IsValid() && !td.m_FoundPlace.IsValid()) {
            td.m_FoundPlace = preferred;
            td.m_nFoundValue = 1;
        }
    } else if (!preferred.IsValid() && !chosen.IsValid()) {
        chosen = e_.GetWerkzeugplatz(proxy, &tools);
    }
    if (chosen.IsValid()) {
        // The place's keep check is not made again where it was the last
        // one made and kept the place (the choice of a disc writes G13 only).
        bool behalten = false;
        if (behaltung.behalten != nullptr) {
            CToolPlace zuletzt = *behaltung.behalten;
            zuletzt.m_nZusatz = chosen.m_nZusatz;
            behalten = SameToolPlace(zuletzt, chosen);
        }
        if (chosen.m_nZusatz != 0 && PlatzUebernehmen(e_, chosen, callerPlace, nachholen, behalten)) {
            CToolPlace key = chosen;
            key.m_nZusatz = 0;
            td.DisableCandidate(key);
            if (e_.m_nStatus == 2)
                e_.m_nStatus = 0;
            return 0;
        }
        if (chosen.m_nZusatz == 0)
            nachholen();
        return OhneWerkzeug(e_, krv::kErrToolNotOnMachineOrBlockGroupEnds);
    }
    // No tool: undo what the search changed, then say why.
    nachholen();
    if (mitG13)
        System()[13].m_dWert = g13Vorher;
    td.m_ToolMin = minVorher;
    ReportNoTool(required, unit, proxy);
    return 1;
}

// The type passes of a search: the places of tools of the required type (then
// of the types standing in for it) whose measures fit become candidates, an
// extra tool the alternative place.
Leser::Behaltung Leser::CollectCandidatePlaces(const ToolList& tools, int required, bool keepCheck, double s,
                                               const CAxisBoundaries& limits)
{
    CBasiselementToolData& td = e_.m_ToolData;
    // A place whose tool the measures rule out in every pass is not asked
    // the keep check, which would only set the entry's swivel angles; the
    // last one left out, when no check followed it, is given back, to be
    // made where the search ends without a check of its own.
    Behaltung b;
    for (int t = required; t != -1;) {
        for (const auto& candidate : tools) {
            const CToolPlace& place = candidate.first;
            const CToolData& tool = *candidate.second;
            if (tool.m_nWzTyp != t)
                continue;
            if (keepCheck) {
                const bool moeglich = (tool.m_nWzTyp != 11 && MasseMoeglich(t, tool, td.m_ToolMin, td.m_ToolMax, 1)) ||
                                      ((tool.m_nWzTyp == 3 || tool.m_nWzTyp == 9 || tool.m_nWzTyp == 11) &&
                                       MasseMoeglich(t, tool, td.m_ToolMin, td.m_ToolMax, 2));
                if (!moeglich) {
                    b.ausgelassen = place;
                    continue;
                }
                b.ausgelassen.reset();
                b.behalten = nullptr;
                if (!e_.WerkzeugplatzBehalten(place))
                    continue;
                b.behalten = &place;
            }
            auto record = [&](int pass) {
                CToolPlace c = place;
                c.m_nZusatz = pass;
                if (tool.m_bExtra1) {
                    if (!td.m_AlternativePlace.IsValid())
                        td.m_AlternativePlace = c;
                } else {
                    td.m_CandidatePlaces.push_back(c);
                }
            };
            if (tool.m_nWzTyp != 11 && WerkzeugmassePruefen(t, place, tool, s, limits, 1))
                record(1);
            if ((tool.m_nWzTyp == 3 || tool.m_nWzTyp == 9 || tool.m_nWzTyp == 11) &&
                WerkzeugmassePruefen(t, place, tool, s, limits, 2))
                record(2);
        }
        if (t == 1)
            t = 3;
        else if (t == 3 && required == 1) {
            t = 2;
            td.m_ToolMin.Write().m_dRadius1 = 0.0;
        } else if (t == 2)
            t = 9;
        else
            t = -1;
    }
    return b;
}

// Fills the error record of a search that found no tool and reports it; a
// record of group 131 already says why and is kept.
void Leser::ReportNoTool(int required, int unit, CSaveMachine* proxy)
{
    CBasiselementToolData& td = e_.m_ToolData;
    CGlobalMachineManager* m = g_pGlobalMachineManager;
    CFehlerDaten& d = e_.m_FehlerInfo.m_FehlerDaten;
    if (d.m_nGruppe == 131)
        return;
    d.m_nFehlerNr = krv::kErrToolNotOnMachineOrBlockGroupEnds;
    d.m_nGruppe = 44;
    d.m_nZeile = e_.m_nAktuelleZeile;
    // The line is one of the base element's script: the record names the file.
    if (d.m_strText3.empty() && m != nullptr && !e_.GetBasiselementName().empty()) {
        const std::string system = m->GetDirectorySystem(e_.m_nMaschinenTyp);
        if (!system.empty())
            d.m_strText3 = "script " + krv::JoinPath(system, e_.GetBasiselementName()).string();
    }
    e_.m_nStatus = 2;
    if (!td.m_FoundPlace.IsValid()) {
        CToolData tool;
        if (!proxy->GetToolData(td.m_AlternativePlace, tool))
            tool.SetDefaultValues(required);
        tool.m_ToolPlace.Reset();
        double allowance = 0.0;
        e_.TiefeAnWerkzeugAnpassen(allowance, tool);
        d.m_strText1 = Format("%s = %5.1f mm", "R", td.m_ToolMax->m_dRadius1);
        Melden();
    } else {
        d.m_strText3.clear();
        d.m_strText2.clear();
        d.m_strText1 = Format(m->LoadText(33516).c_str(), td.m_FoundPlace.GetStockPlaceNr());
        switch (td.m_nFoundValue) {
        case 1: d.m_strText1 = Format(m->LoadText(34550).c_str(), td.m_FoundPlace.GetStockPlaceNr()); break;
        case 3: d.m_strText1 += m->LoadText(33517); break;
        case 4: d.m_strText1 += m->LoadText(33518); break;
        case 5: d.m_strText1 += m->LoadText(33519); break;
        case 6: d.m_strText1 += m->LoadText(35332); break;
        default: break;
        }
        if (unit != -1 && unit != td.m_FoundPlace.m_nStockNr) {
            Melden();
        } else {
            CToolData tool;
            if (proxy->GetToolData(td.m_FoundPlace, tool) && e_.WerkzeugPruefen(tool) &&
                td.SetToolPlace(&e_, td.m_FoundPlace, 0) && e_.WerkzeugPruefen(tool)) {
                td.m_nErsterWert = tool.m_nWzTyp;
                double allowance = 0.0;
                e_.TiefeAnWerkzeugAnpassen(allowance, tool);
                Melden();
            }
        }
    }
}

namespace {

// Equal in every field but the name, the value to the bit.
bool GleichBisAufNamen(const CParameterArray& a, const CParameterArray& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const CParameterEintrag& x = a[i];
        const CParameterEintrag& y = b[i];
        if (std::bit_cast<std::uint64_t>(x.m_dWert) != std::bit_cast<std::uint64_t>(y.m_dWert) ||
            x.m_nEinheit != y.m_nEinheit || x.m_nAchse != y.m_nAchse || x.m_nQuellIndex != y.m_nQuellIndex ||
            x.m_nNummerA != y.m_nNummerA || x.m_nNummerB != y.m_nNummerB || !x.TexteGleich(y))
            return false;
    }
    return true;
}

}  // namespace

Leser::Ende Leser::Werkzeug(std::string& line, int level)
{
    if (e_.m_nEinheit == -1) {
        CSaveMachine* proxy =
            g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(e_.m_nMaschinenTyp) : nullptr;
        if (proxy == nullptr || !proxy->ResetEntryUnitAlt(&e_, 0) || e_.m_nEinheit == -1) {
            Fehler(krv::kErrMachineCheckFailed, 8, {}, {}, line);
            return Ende::Stopp;
        }
        std::shared_ptr<CUnitContour> contour;
        if (proxy->GetSharedSpindleContour(contour, e_.m_nEinheit))
            e_.m_pSpindelkontur = std::move(contour);
        e_.WerkzeugplaetzeSammeln(0);
        // The lines so far are read again from the start, with the basis
        // table back as the entry's (mostly the run before has left it so).
        // Lines that would come to the same again are not: the unit is read
        // by none of them, and a table back as the entry's differs from the
        // one they leave at most in the names they give it again (when they
        // gave every name, that is the only comparison made).
        const bool gleicheGroesse = e_.m_T[5].size() == Basis().size();
        const bool wiederholbar = kopfWiederholbar_ && satz_.m_pBasis != satz_.m_pSystem;
        kopfWiederholbar_ = false;
        bool zuruecksetzen = false;
        bool wiederholen = !wiederholbar;
        if (gleicheGroesse && wiederholbar && basisBenannt_) {
            zuruecksetzen = wiederholen = !GleichBisAufNamen(Basis(), e_.m_T[5]);
        } else if (gleicheGroesse) {
            zuruecksetzen = !GleicheParameterTabellen(Basis(), e_.m_T[5]);
            wiederholen = wiederholen || zuruecksetzen;
        }
        if (wiederholen) {
            if (zuruecksetzen)
                Basis() = e_.m_T[5];
            cursor_.ZumAnfang();
            marken_.Leeren();
            e_.m_nAktuelleZeile = 0;
            if (!Lesen(line))
                return Ende::Dateiende;
            return Ende::Zeile;
        }
    }
    if (WerkzeugAuswaehlen(line, level, nullptr, true) != 0) {
        if (e_.m_nStatus == 0)
            e_.m_nStatus = 2;
        return Ende::Abbruch;
    }
    return line.empty() ? Ende::Weiter : Ende::Zeile;
}

}  // namespace krv::basis

// ---- Entry operations --------------------------------------------------------

bool CBasisEintrag::WerkzeugplaetzeSammeln(int toolType)
{
    CSaveMachine* proxy =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(m_nMaschinenTyp) : nullptr;
    if (proxy == nullptr || m_nEinheit < 0)
        return false;
    // The map of the stock snapshot is shared as it is; the entry copies it
    // when it disables a place. Without a snapshot the machine answers.
    krv::SharedCopy<CSaveMachine::ToolPlaceMap> shared;
    CSaveMachine::ToolPlaceMap map;
    if (proxy->GetSharedStockToolMap(m_nEinheit, toolType, shared)) {
        if (shared.empty())
            return false;
        if (m_ErlaubtePlaetze.empty()) {
            m_ToolData.m_CandidateMap = shared;
            return true;
        }
    } else {
        if (!proxy->GetStockToolMap(m_nEinheit, map, toolType) || map.empty())
            return false;
        if (m_ErlaubtePlaetze.empty()) {
            m_ToolData.SetCandidateMap(std::move(map));
            return true;
        }
    }
    // An entry restricted to permitted places chooses among those only.
    const CSaveMachine::ToolPlaceMap& all = shared.empty() ? map : shared.Read();
    CBasiselementToolData::PlaceMap permitted;
    for (const auto& [place, enabled] : all)
        if (m_ErlaubtePlaetze.empty() || m_ErlaubtePlaetze.count(place) != 0)
            permitted[place] = enabled;
    m_ToolData.SetCandidateMap(std::move(permitted));
    return !m_ToolData.m_CandidateMap.empty();
}

CToolPlace CBasisEintrag::GetWerkzeugplatz(CSaveMachine* machine, const KnownToolRecords* known)
{
    CToolPlace result;
    if (machine == nullptr)
        return result;
    // The records are the search's where it read them, else read in the
    // machine's stock snapshot where it has one (taken at the first such
    // read), else copied; best is the record of result.
    std::shared_ptr<const CToolStockManager> snapshot;
    bool snapshotTaken = false;
    std::size_t next = 0;
    // The copies are made at their first use, on the heap: only a machine
    // without a snapshot needs them, and room for two records kept in the
    // frame would be cleared at every call.
    std::unique_ptr<CToolData> copy, bestCopy;
    const CToolData* best = nullptr;
    const CToolData* record = nullptr;
    auto take = [&](const CToolPlace& c, const CToolData& tool) {
        result = c;
        if (copy != nullptr && record == copy.get()) {
            if (bestCopy == nullptr)
                bestCopy = std::make_unique<CToolData>();
            *bestCopy = tool;
            best = bestCopy.get();
        } else {
            best = &tool;
        }
    };
    for (const CToolPlace& c : m_ToolData.m_CandidatePlaces) {
        if (m_nEinheit != -1 && c.m_nStockNr != m_nEinheit)
            continue;
        record = known != nullptr ? FindKnownTool(*known, c, next) : nullptr;
        if (record == nullptr) {
            if (!snapshotTaken) {
                snapshot = machine->GetToolSnapshot();
                snapshotTaken = true;
            }
            if (snapshot != nullptr) {
                record = snapshot->FindToolData(c);
            } else {
                if (copy == nullptr)
                    copy = std::make_unique<CToolData>();
                if (machine->GetToolData(c, *copy))
                    record = copy.get();
            }
        }
        if (record == nullptr)
            continue;
        const CToolData& tool = *record;
        switch (tool.m_nWzTyp) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 11:
        case 12: return c;
        case 2:
        case 9: {
            if (!result.IsValid()) {
                take(c, tool);
                break;
            }
            const double w = m_ToolData.m_ToolMax->m_dSchneidenbreite;
            if (best->m_dSchneidenbreite <= 0.0 || tool.m_dSchneidenbreite <= 0.0)
                break;
            const int nR = static_cast<int>(std::ceil(w / best->m_dSchneidenbreite));
            const int nC = static_cast<int>(std::ceil(w / tool.m_dSchneidenbreite));
            const double dC = c.m_nZusatz == 2 ? tool.m_dRadius2 : tool.m_dRadius1;
            const double dR = result.m_nZusatz == 2 ? best->m_dRadius2 : best->m_dRadius1;
            bool better = false;
            if (nC + 2 <= nR)
                better = true;
            else if (nC - 2 >= nR)
                better = false;
            else if (nC == nR)
                better = dC > dR;
            else if (nC == nR + 1)
                better = 0.7 * dC > dR;
            else if (nC == nR - 1)
                better = dC > dR;
            if (better)
                take(c, tool);
            break;
        }
        case 4: {
            const double breite = m_ToolData.m_ToolMin->m_dLaenge2 == 0.0 ? 0.0 : tool.m_dSchneidenbreite;
            // G13 takes the clearance; it stays as it is when none is given.
            CParameterArray* system = m_Umgebung.m_pTabellen[ParameterTabellen::G];
            const bool mitG13 = system != nullptr && system->size() >= 14;
            double wert = mitG13 ? (*system)[13].m_dWert : 0.0;
            if (!ScheibenfraeserPruefen(wert, c, breite))
                break;
            if (mitG13)
                (*system)[13].m_dWert = wert;
            return c;
        }
        case 6:
            if (!result.IsValid() ||
                (tool.m_dLaenge2 <= m_ToolData.m_ToolMax->m_dLaenge2 && tool.m_dLaenge2 > best->m_dLaenge2))
                take(c, tool);
            break;
        default: break;
        }
    }
    return result;
}

bool CBasisEintrag::WerkzeugplatzBehalten(const CToolPlace& place)
{
    return krv::GetBasisEintragDienste() == nullptr || WerkzeugplatzPruefen(place, 0);
}

bool CBasisEintrag::WerkzeugPruefen(const CToolData& tool)
{
    return WerkzeugplatzBehalten(tool.m_ToolPlace);
}

bool CBasisEintrag::ScheibenfraeserPruefen(double& wert, const CToolPlace& place, double breite)
{
    double freiraum = 0.0;
    if (!WerkzeugFreiraumHolen(freiraum, breite, place))
        return true;  // no NC program gives a clearance: nothing objects
    if (freiraum <= 0.0)
        return false;
    wert = freiraum;
    return true;
}

bool CBasisEintrag::WerkzeugplatzUebernehmen(const CToolPlace& place, CToolPlace* callerPlace)
{
    return krv::basis::PlatzUebernehmen(*this, place, callerPlace, [] {});
}

bool CBasisEintrag::IstWerkzeugGeeignet() const
{
    if (m_nGespeicherteAntwort != 0)
        return m_nGespeicherteAntwort - 1 != 0;
    CToolData tool;
    if (!m_ToolData.GetToolData(tool))
        return false;
    const bool schalter = tool.m_bExtra2;
    return (tool.m_nRichtung != 0 && schalter) || (tool.m_nRichtung == 0 && !schalter);
}

double CBasisEintrag::GetSeitenAbstand() const
{
    const CParameterArray* t = m_Umgebung.m_pTabellen[7];
    if (t == nullptr || t->size() < 13)
        return 0.0;
    auto o = [t](size_t i) { return (*t)[i].m_dWert; };
    switch (m_nSeite) {
    case 1: return (o(9) + o(12)) - (o(2) + o(5));
    case 2: return o(1) - o(8);
    case 3: return o(2) - o(9);
    case 4: return (o(8) + o(11)) - (o(1) + o(4));
    default: return 0.0;
    }
}

void CBasisEintrag::TiefeAnWerkzeugAnpassen(double& allowance, const CToolData& tool)
{
    m_dTiefenkorrektur = 0.0;
    const int d = GetTiefenParameterIndex();
    CParameterArray* basis = m_Umgebung.m_pTabellen[3];
    if (d == -1 || basis == nullptr || d >= static_cast<int>(basis->size()))
        return;
    const double v = (*basis)[static_cast<size_t>(d)].m_dWert;
    const bool zweite = tool.m_ToolPlace.m_nZusatz == 2;
    const double t =
        zweite ? tool.m_dLaenge1 - tool.m_dHalterLaenge - tool.m_dLaenge2 + tool.m_dStufe1 : tool.m_dSpitzenlaenge;
    const CParameterArray* sys = m_Umgebung.m_pTabellen[6];
    const bool sys32 = sys && sys->size() > 32 && (*sys)[32].m_dWert != 0.0;
    if (m_ToolData.m_ToolMax->m_dSpitzenlaenge >= 0.5 || (zweite && sys32)) {
        (*basis)[static_cast<size_t>(d)].m_dWert = v - allowance + t;
        m_dTiefenkorrektur = t;
    }
    allowance = t;
}

bool CBasisEintrag::IstEinfacheBearbeitung() const
{
    const std::string& name = GetBasiselementName();
    const int n = name.empty() ? 0 : krv::Atoi(std::string_view(name).substr(1));
    const int t = m_ToolData.GetToolType();
    return n != 6 && n != 14 && n != 39 && n != 76 && t != 4 && t != 5 && t != 6 && t != 7 && t != 8 && t != 12;
}

bool CBasisEintrag::KetteIstEinfacheBearbeitung() const
{
    for (const CBasisEintrag* e = m_pNachfolger; e != nullptr && e != this; e = e->m_pNachfolger)
        if (!e->IstEinfacheBearbeitung())
            return false;
    return true;
}

// ---- Tool take-over ------------------------------------------------------------

bool CBasisEintrag::WerkzeugparameterFuellen(CToolData tool)
{
    CParameterArray* w = m_Umgebung.m_pTabellen[ParameterTabellen::W];
    if (w == nullptr || w->size() < 24)
        return false;
    auto set = [w](size_t i, double v) { (*w)[i].m_dWert = v; };
    set(0, tool.m_dLaenge1);
    set(1, tool.m_dLaenge2);
    switch (tool.m_nWzTyp) {
    case CToolData::kGewindebohrer:
        set(2, tool.m_dGewindegroesse / 2.0);
        set(3, tool.m_dKernloch / 2.0);
        break;
    case CToolData::kKombiGewindebohrer:
        set(2, tool.m_dKernloch / 2.0);
        set(3, tool.m_dGewindegroesse / 2.0);
        break;
    default:
        set(2, tool.m_dRadius1);
        set(3, tool.m_dRadius2);
        break;
    }
    set(4, tool.m_dSchneidenbreite);
    set(5, tool.m_nWzTyp);
    if (m_ToolData.m_AssignedPlace.m_nArt == 2) {
        set(6, tool.m_dGewindeDrehzahl);
        set(7, tool.m_dGewindeVorschub);
        set(8, tool.m_dStufe2);
    } else {
        set(6, tool.m_dDrehzahl);
        set(7, tool.m_dVorschubBohren);
        set(8, tool.m_dVorschubFraesen);
    }
    set(9, std::max(tool.m_dExtra10, tool.m_dHalterLaenge));
    set(10, tool.m_dHalterRadius);
    set(11, tool.m_nRichtung);
    set(12, tool.m_nGewindeart);
    set(13, tool.m_dGewindegroesse);
    set(14, tool.m_ToolPlace.GetStockPlaceNr());
    set(15, tool.m_ToolPlace.m_nStockNr);
    set(16, tool.m_dLaenge3);
    set(17, tool.m_dRadius3);
    set(18, tool.m_dExtra10);
    set(19, tool.m_dRadius4);
    set(20, 0.0);
    set(21, tool.m_dWinkel);
    set(23, tool.m_dSteigung);
    return WerkzeugachseBestimmen(tool);
}

bool CBasisEintrag::WerkzeugachseBestimmen(const CToolData& tool)
{
    CParameterArray* w = m_Umgebung.m_pTabellen[ParameterTabellen::W];
    if (!m_pSpindelkontur || w == nullptr || w->size() < 23)
        return false;
    CParameterEintrag& code = (*w)[22];
    const int typ = m_pSpindelkontur->GetSpindelTyp();
    switch (typ) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 12:
    case 13:
    case 14: code.m_dWert = 0.0; return true;
    case 8: code.m_dWert = 4.0; return true;
    case 9:
    case 10:
    case 11: {
        double a = 0.0, b = 0.0, c = 0.0;
        if (!m_pSpindelkontur->GetWerkzeugSchwenkwinkel(tool, a, b, c))
            return false;
        CVektor t(0.0, 0.0, -1.0);
        t.Drehung_A(a);
        t.Drehung_B(b);
        t.Drehung_C(c);
        // The slide axis the tool lies along: Z 1, Y 2, X 3.
        auto entlang = [&t](const CVektor& achse) {
            const double w = t.Winkel(achse);
            return std::fabs(w) < 0.00001 || std::fabs(w - 180.0) < 0.00001;
        };
        if (entlang(CVektor(0.0, 0.0, 1.0)))
            code.m_dWert = 1.0;
        else if (entlang(CVektor(0.0, 1.0, 0.0)))
            code.m_dWert = 2.0;
        else if (entlang(CVektor(1.0, 0.0, 0.0)))
            code.m_dWert = 3.0;
        else
            return false;
        return true;
    }
    default: return false;
    }
}

bool CBasisEintrag::WerkzeugUebernehmen(const CToolPlace& place, double& depth)
{
    CSaveMachine* proxy =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(m_nMaschinenTyp) : nullptr;
    CToolData tool;
    if (proxy == nullptr || !proxy->GetToolData(place, tool))
        return false;
    if (!WerkzeugparameterFuellen(tool))
        return false;
    m_ToolData.SetCheckedToolPlace(place);
    if (!m_ToolData.SetToolPlace(this, place, 0))
        return false;
    if (!WerkzeugparameterFuellen(tool))
        return false;
    TiefeAnWerkzeugAnpassen(depth, tool);
    CParameterArray* g = m_Umgebung.m_pTabellen[ParameterTabellen::G];
    auto gSetzen = [g](size_t i, double v) {
        if (g != nullptr && i < g->size())
            (*g)[i].m_dWert = v;
    };
    const int typ = tool.m_nWzTyp;
    if (typ == 4 || typ == 6 || typ == 7) {
        const double wert = m_ToolData.m_ToolMin->m_dLaenge2 != 0.0 ? tool.m_dSchneidenbreite : 0.0;
        double freiraum = 0.0;
        WerkzeugFreiraumHolen(freiraum, wert, place);
        gSetzen(13, freiraum);
        if (!m_T[5].empty())
            proxy->AdjustBasisEintrag(this);
    }
    if (typ == 4) {
        double laenge = 0.0, radius = 0.0;
        if (!proxy->GetToolDimensions(tool, laenge, radius))
            laenge = radius = 0.0;
        gSetzen(33, laenge);
        gSetzen(34, radius);
    }
    WerkzeugEignungEintragen();
    return true;
}
