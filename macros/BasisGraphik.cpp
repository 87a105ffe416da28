// The graphic script pass of a base-element entry: the reference point in
// drawing coordinates, the graphic elements and the drawing range.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "foundation/Helpers.h"
#include "machine/UnitContour.h"
#include "macros/BasisSkriptLeser.h"
#include "macros/TabellenVorrat.h"
#include "platform/Text.h"

namespace krv::basis {

namespace {

struct GraphikTyp {
    std::string_view wort;
    int typ;
};
// Tested in this order; a later match replaces an earlier one.
constexpr GraphikTyp kAufrufTypen[] = {
    {"Langloch", 1},         {"Kreis", 2},
    {"Rechteck", 3},         {"Klinkschnitt", 4},
    {"Strecke", 5},          {"Kreisnut", 6},
    {"Kreisbogen", 8},       {"Schifterschnitt", 7},
    {"Schr\xE4gschnitt", 9}, {"Umlauf-Schr\xE4gschnitt", 10},
    {"AK-Klinkschnitt", 11}, {"Formfr\xE4ser-Klinkschnitt", 12},
    {"Polyline", 13},        {"Rectangle", 14},
    {"Countersink", 15},
};
constexpr GraphikTyp kBlockTypen[] = {
    {"Langloch", 1},         {"Kreis", 2},
    {"Rechteck", 3},         {"Klinkschnitt", 4},
    {"Strecke", 5},          {"Kreisnut", 6},
    {"Schifterschnitt", 7},  {"Kreisbogen", 8},
    {"Schr\xE4gschnitt", 9}, {"Umlauf-Schr\xE4gschnitt", 10},
    {"Polyline", 13},        {"Rectangle", 14},
    {"Countersink", 15},
};

}  // namespace

int Leser::GraphikelementLesen(std::string& line, CGraphikElement& element, bool withoutHeader, bool& hatZeile)
{
    hatZeile = false;
    const bool swap = (e_.m_nSpiegelachse % 2 == 0) == e_.m_bGespiegelt;
    // The buffer is taken once: an assignment neither shares nor replaces it.
    CParameterArray& nc = Nc();
    size_t n = nc.size();
    if (!withoutHeader) {
        element.m_pEintrag = &e_;
        if (!HatDoppelpunkt(line))
            return Fehler(krv::kErrGraphicCallNoColonOrRangeNotLength, 2, {}, {}, line), 1;
        const std::string_view value = RestOhneKopie(line);
        int typ = 0;
        for (const GraphikTyp& t : kAufrufTypen)
            if (Beginnt(value, t.wort))
                typ = t.typ;
        if (typ == 0)
            return Fehler(krv::kErrGraphicTypeUnknown, 2, std::string(value), {}, line), 1;
        element.m_nTyp = typ;
        if (!Lesen(line))
            return Fehler(krv::kErrGraphicEndsAfterCall, 2), 1;
        if (!HatDoppelpunkt(line))
            return Fehler(krv::kErrGraphicElementCountNoColon, 2, {}, {}, line), 1;
        n = static_cast<size_t>(std::clamp(Atoi(WertOhneKopie(line)), 0, 3000));
        ParameterTabelleVorbelegen(nc, n);
    }
    size_t i = 0;
    double pendingX = 0.0;
    // The lines are read where the script keeps them; line takes a copy of
    // the last one read when the element ends.
    const std::string* zeile = nullptr;
    auto behalten = [&] {
        if (zeile != nullptr)
            Kopieren(line, *zeile);
    };
    for (;;) {
        const std::string* next = LesenOhneKopie();
        if (next == nullptr) {
            behalten();
            break;
        }
        zeile = next;
        if (zeile->empty())
            continue;
        if (Beginnt(*zeile, kBlockAnfang))
            return behalten(), Fehler(krv::kErrGraphicElementHoldsBlock, 122, {}, {}, line), 1;
        if (!Beginnt(*zeile, kZuweisung)) {
            behalten();
            hatZeile = true;
            break;
        }
        // More assignments than declared parameters.
        if (i >= n)
            return behalten(),
                   Fehler(krv::kErrGraphicElementAssignmentCount, 13, Format("%d", static_cast<int>(n)), {}, line), 1;
        e_.m_Umgebung.m_nAktuellerIndex = static_cast<int>(i);
        if (!Zuweisung(*zeile, &nc[i], 0, true))
            return behalten(), 1;
        CParameterEintrag& p = nc[i];
        int code = p.m_nAchse;
        if (code < 20) {
            if (p.m_nEinheit == 2 || p.m_nEinheit == 4) {
                if (code % 2 == 1 && code <= 15 && code % 10 <= 5) {
                    p.m_dWert = -p.m_dWert;
                    --code;
                }
                if ((code % 10) > 5 || code > 15)
                    return behalten(), Fehler(krv::kErrGraphicElementBadAxis, 23, Format("%d", code), {}, line), 1;
                p.m_nAchse = static_cast<short>(code);
                if (code == 0 || code == 10) {
                    pendingX = p.m_dWert;
                } else if (code == 2 || code == 12) {
                    // A Y coordinate needs the X before it.
                    if (i == 0)
                        return behalten(), Fehler(krv::kErrGraphicElementBadAxis, 23, Format("%d", code), {}, line), 1;
                    CParameterEintrag& px = nc[i - 1];
                    if (swap) {
                        px.m_dWert = p.m_dWert;
                        p.m_dWert = pendingX;
                    }
                    px.m_dWert *= sX_;
                    p.m_dWert *= sY_;
                    if (code == 2) {
                        px.m_dWert += e_.m_dPosX;
                        p.m_dWert += e_.m_dPosY;
                    }
                } else if (code == 4) {
                    p.m_dWert += e_.m_dPosZ;
                }
            } else if (p.m_nEinheit == 3) {
                double w = p.m_dWert;
                if (code < 10) {
                    if (e_.m_bCamWinkel) {
                        if (e_.m_bGespiegelt)
                            w = -w;
                    } else {
                        w = e_.m_bGespiegelt ? 90.0 - w + 90.0 * e_.m_nSpiegelachse : w + 90.0 * e_.m_nSpiegelachse;
                        w = std::fmod(w, 360.0);
                    }
                    if (w < 0.0)
                        w += 360.0;
                } else if (e_.m_bGespiegelt) {
                    w = -w;
                }
                p.m_dWert = w;
            } else {
                return behalten(), Fehler(krv::kErrGraphicElementBadUnit, 22, {}, "1", line), 1;
            }
        }
        ++i;
    }
    if (i < n)
        return Fehler(krv::kErrGraphicElementAssignmentCount, 13, Format("%d", static_cast<int>(n)), {},
                      hatZeile ? line : std::string()),
               1;
    element.m_Parameter = nc;
    return 0;
}

int Leser::GraphikBereichLesen(std::string& line, bool& hatZeile)
{
    hatZeile = false;
    const bool swap = (e_.m_nSpiegelachse % 2 == 0) == e_.m_bGespiegelt;
    e_.m_BereichC.m_Min.z = 0.0;
    e_.m_BereichC.m_Max.z = 0.0;
    if (!Beginnt(line, kVerfahrbereich))
        return Fehler(krv::kErrDrawingRangeNoRangeLine, 2, {}, {}, line), 1;
    CParameterArray& nc = Nc();
    ParameterTabelleVorbelegen(nc, 6);
    int i = 0;
    bool eof = false;
    const bool gelesen = AbschnittLesenOhneKopie(line, eof, [&](const std::string& zeile) {
        if (!Beginnt(zeile, kZuweisung))
            return Zeilenschritt::Ende;
        if (i >= 6)
            return Fehler(krv::kErrDrawingRangeTooMany, 13, Format("%d", 6), {}, zeile), Zeilenschritt::Stopp;
        CParameterEintrag* zugewiesen = Koordinatenzuweisung(nc, zeile, static_cast<size_t>(i));
        if (zugewiesen == nullptr)
            return Zeilenschritt::Stopp;
        CParameterEintrag& p = *zugewiesen;
        int code = p.m_nAchse;
        if (swap) {
            if (code == 0 || code == 10)
                code += 2;
            else if (code == 2 || code == 12)
                code -= 2;
        }
        if (code < 10) {
            if (code == 1 || code == 3 || code == 5) {
                p.m_dWert = -p.m_dWert;
                --code;
            } else if (code > 5) {
                return Fehler(krv::kErrDrawingRangeBadAxis, 23, Format("%d", code), {}, zeile), Zeilenschritt::Stopp;
            }
            if (code == 0)
                p.m_dWert *= sX_;
            else if (code == 2)
                p.m_dWert *= sY_;
        }
        p.m_nAchse = static_cast<short>(code);
        ++i;
        return Zeilenschritt::Weiter;
    });
    if (!gelesen)
        return 1;
    while (!eof && line.empty())
        eof = !Lesen(line);
    if (eof)
        return Fehler(krv::kErrGraphicEndsAfterRange, 2), 1;
    if (i < 6)
        return Fehler(krv::kErrDrawingRangeTooFew, 13, Format("%d", 6), {}, line), 1;
    for (const CParameterEintrag& p : Nc()) {
        if (p.m_nEinheit != 2)
            return Fehler(krv::kErrGraphicCallNoColonOrRangeNotLength, 22, {}, Format("%d", p.m_nEinheit)), 1;
        if (p.m_nAchse == 0)
            e_.m_BereichC.Erweitern(0, p.m_dWert + e_.m_dPosX);
        else if (p.m_nAchse == 2)
            e_.m_BereichC.Erweitern(1, p.m_dWert + e_.m_dPosY);
        else if (p.m_nAchse == 4)
            e_.m_BereichC.Erweitern(2, p.m_dWert + e_.m_dPosZ);
    }
    hatZeile = true;
    return 0;
}

int Leser::GraphikBlockParser(std::string& line, bool& hatZeile)
{
    hatZeile = false;
    std::vector<CBasisEintragBlock> blocks;
    if (BlockGruppeLesen(line, kNcBlockFehler, blocks, true) != 0)
        return 1;
    const int size = static_cast<int>(Basis().size());
    for (int i = 0; i < size; ++i) {
        const CParameterEintrag& sel = Basis()[static_cast<size_t>(i)];
        if (sel.m_nEinheit != 5)
            continue;
        const CBasisEintragBlock* gewaehlt =
            GewaehlterBlock(sel, blocks, krv::kErrGraphicBlockSelectionOutOfRange, krv::kErrGraphicBlockSelectionName);
        if (gewaehlt == nullptr)
            return 1;
        const CBasisEintragBlock& blk = *gewaehlt;
        int typ = 0;
        for (const GraphikTyp& t : kBlockTypen)
            if (blk.m_strName == t.wort)
                typ = t.typ;
        ParameterTabelleVorbelegen(Nc(), static_cast<size_t>(std::max(blk.m_nM, 0)));
        // The element reads the block's own lines, then the group's rest.
        const size_t resume = cursor_.Position();
        cursor_.SetPosition(static_cast<size_t>(std::max(blk.m_nDateiPosition, 0)));
        CGraphikElement element;
        element.m_pEintrag = &e_;
        element.m_nTyp = typ;
        bool zeile = false;
        const int saved = e_.m_nAktuelleZeile;
        if (GraphikelementLesen(line, element, true, zeile) != 0) {
            e_.m_nStatus = 3;
            return 1;
        }
        e_.m_nAktuelleZeile = saved;
        cursor_.SetPosition(resume);
        e_.m_GraphikElemente.push_back(element);
        if (zeile && line.empty())
            return e_.SetFehler(3, krv::kErrGraphicLineEmpty, 122), 1;
    }
    return 0;
}

Leser::Ende Leser::GraphikBasisParameter(std::string& line)
{
    const CParameterArray& t1 = e_.m_T[1];
    const double w3 = t1.size() > 3 ? t1[3].m_dWert : 0.0;
    const double w4 = t1.size() > 4 ? t1[4].m_dWert : 0.0;
    switch (e_.m_nSpiegelachse) {
    case 1:
        sX_ = -1;
        sY_ = 1;
        baseX_ = e_.m_bGespiegelt ? w3 : w4;
        baseY_ = 0;
        break;
    case 2:
        sX_ = -1;
        sY_ = -1;
        baseX_ = e_.m_bGespiegelt ? w4 : w3;
        baseY_ = e_.m_bGespiegelt ? w3 : w4;
        break;
    case 3:
        sX_ = 1;
        sY_ = -1;
        baseX_ = 0;
        baseY_ = e_.m_bGespiegelt ? w4 : w3;
        break;
    default:
        sX_ = 1;
        sY_ = 1;
        baseX_ = baseY_ = 0;
        break;
    }
    // The base offsets place a turned or mirrored element measured from the
    // far corner of its side. An entry of the CAM conversion (its first CAM
    // flag) measures every mirror axis from the side plane's own zero, as the
    // main pass places it, so the sign factors alone bring it back.
    if (e_.m_bCamFlag1)
        baseX_ = baseY_ = 0;
    static constexpr ZaehlFehler kFehler = {krv::kErrGraphicParameterCountNoColon,
                                            krv::kErrGraphicParameterCountMismatch, krv::kErrGraphicTooManyDefinitions,
                                            krv::kErrGraphicTooFewDefinitions};
    return BasisDefinitionen(line, kFehler, &Leser::GraphikPosition);
}

bool Leser::GraphikPosition(const std::string& line, const CParameterEintrag& p)
{
    const int code = p.m_nAchse;
    const double v = p.m_dWert;
    const bool odd = e_.m_nSpiegelachse % 2 == 1;
    if (code == 4) {
        e_.m_dPosZ = v + g_;
    } else if (code == 0 || code == 2) {
        const bool toX = (code == 0 && !odd && !e_.m_bGespiegelt) || (code == 0 && odd && e_.m_bGespiegelt) ||
                         (code == 2 && odd && !e_.m_bGespiegelt) || (code == 2 && !odd && e_.m_bGespiegelt);
        if (toX)
            e_.m_dPosX = v * sX_ + baseX_ + a_;
        else
            e_.m_dPosY = v * sY_ + baseY_ + b_;
    } else {
        Fehler(krv::kErrGraphicPositionAxisNotXyz, 85, Format("%d", code),
               Format("%d", code % 10 <= 5 ? MaschinenAchse(e_.m_nSeite, e_.m_nSpiegelachse, code % 10) : 0), line);
        return false;
    }
    return true;
}

int Leser::Graphiklauf(int level, bool offsetWieT7)
{
    level_ = level;
    if (e_.GetBasiselementName() == "OldEigenMakro")
        return 0;
    CFehlerDaten& d = e_.m_FehlerInfo.m_FehlerDaten;
    d.m_strMeldung = e_.GetBasiselementName();
    e_.m_nAktuelleZeile = 0;
    e_.m_nTestausgabe = 0;
    e_.m_GraphikElemente.clear();
    e_.m_Umgebung.m_pTabellen[3] = satz_.m_pBasis;
    e_.m_Umgebung.m_pTabellen[6] = satz_.m_pSystem;
    e_.m_Umgebung.m_pTabellen[0] = satz_.m_pArbeit;
    e_.m_Umgebung.m_pTabellen[7] = satz_.m_pOffset;
    if (satz_.m_pOffset && !offsetWieT7)
        e_.m_T[7] = *satz_.m_pOffset;
    if (!satz_.m_pBasis || !satz_.m_pSystem || !satz_.m_pOffset || !satz_.m_pArbeit || satz_.m_pSystem->size() < 31 ||
        satz_.m_pOffset->size() < 13 || e_.m_T[1].size() < 5) {
        Fehler(krv::kErrTaskBusyOrTablesShort, 11);
        return 1;
    }
    std::string name = e_.GetBasiselementName();
    if (!name.empty())
        name[0] = 'G';
    // From here on the errors are about the graphics script file itself.
    d.m_strMeldung = name;
    int listState = 0;
    file_ = SkriptSuchen(e_.m_nMaschinenTyp, name, &listState);
    if (file_ == nullptr) {
        Fehler(listState == 0 ? krv::kErrGraphicScriptMissingOrBlockGroupEnd : krv::kErrBlockSelectionOutOfRange, 14,
               e_.GetBasiselementName());
        return 1;
    }
    SkriptSetzen(file_->Skript());
    Zeilenpuffer puffer;
    std::string& line = puffer.Text();
    if (!Lesen(line)) {
        Fehler(krv::kErrBlockSelectionNameOrGraphicEmpty, 2);
        return 1;
    }
    e_.m_nAktuelleZeile = 1;
    e_.m_nSeiteGelesen = 0;
    return Zeilenlauf(line, GraphikSchluessel(), false);
}

std::span<const Leser::Schluessel> Leser::GraphikSchluessel()
{
    static constexpr Schluessel kTabelle[] = {
        {kTestausgabeEinAus, &Leser::TestOutputSwitch, kErrLineNoColonOrField},
        {kAnfangTestausgabe, &Leser::Testausgabe},
        {kZeileTestausgabe, &Leser::Testausgabe},
        {kAuswertungBeenden, &Leser::FinishRun},
        {kSprungziel, &Leser::JumpLine},
        {kSprungbedingung, &Leser::JumpLine},
        {kBearbeitungsseite, &Leser::GraphicSide, kErrScriptPastEndOrGraphicSideNoColon},
        {kZulSeiten, &Leser::Ignored},
        {kZulSpiegelachsen, &Leser::GraphicMirrorAxes, kErrCopyInvalidOrGraphicMirrorNoColon},
        {kAnzahlVariablen, &Leser::GraphicVariableCount, kErrGraphicVariableCountNoColon},
        {kAnzahlBasis, &Leser::GraphikBasisParameter},
        {kVerfahrbereich, &Leser::GraphicRange},
        {kBlockAnfang, &Leser::GraphicBlock},
        {kGraphikelementaufruf, &Leser::GraphicElementCall},
        {kZuweisung, &Leser::AssignmentLine},
    };
    return kTabelle;
}

Leser::Ende Leser::GraphicSide(const std::string& line)
{
    e_.m_nSeiteGelesen = 1;
    if (!Beginnt(WertOhneKopie(line), "oben"))
        return Fehler(krv::kErrGraphicSideNotTop, 19, Wert(line), {}, line), Ende::Abbruch;
    return Ende::Weiter;
}

// The allowed-sides line means nothing to the graphic pass.
Leser::Ende Leser::Ignored(const std::string&)
{
    return Ende::Weiter;
}

Leser::Ende Leser::GraphicMirrorAxes(const std::string& line)
{
    e_.m_nEinheitenseite = Einheitenseite(e_.m_nSeite, e_.m_nSpiegelachse);
    if (e_.m_nEinheitenseite != 1 && e_.m_nEinheitenseite != 2)
        return Fehler(krv::kErrGraphicSideMirrorNotAllowed, 100, {}, {}, line), Ende::Abbruch;
    for (auto [i, v] :
         {std::pair<size_t, double>{10, e_.m_nSeite}, {11, e_.m_nSpiegelachse}, {30, e_.m_bGespiegelt ? 0.0 : 1.0}}) {
        CParameterEintrag& p = System()[i];
        p.m_dWert = v;
        p.m_nEinheit = 4;
        p.m_nAchse = 30;
    }
    double lowX = 0, lowY = 0, lowZ = 0, highX = 0, highY = 0, highZ = 0;
    if (level_ == 11) {
        auto o = [&](size_t i) { return Offset()[i].m_dWert; };
        lowX = o(0) - o(7);
        lowY = o(1) - o(8);
        lowZ = o(2) - o(9);
        highX = (o(7) + o(10)) - (o(0) + o(3));
        highY = (o(8) + o(11)) - (o(1) + o(4));
        highZ = (o(9) + o(12)) - (o(2) + o(5));
    }
    switch (e_.m_nSeite) {
    case 1:
        g_ = -highZ;
        a_ = lowX;
        b_ = lowY;
        break;
    case 2:
        g_ = -lowY;
        a_ = lowX;
        b_ = lowZ;
        break;
    case 3:
        g_ = -lowZ;
        a_ = lowX;
        b_ = highY;
        break;
    case 4:
        g_ = -highY;
        a_ = lowX;
        b_ = highZ;
        break;
    case 5:
        g_ = -lowX;
        a_ = lowZ;
        b_ = lowY;
        break;
    case 6:
        g_ = -highX;
        a_ = highZ;
        b_ = lowY;
        break;
    default: return Fehler(krv::kErrGraphicSideOutOfRange, 19, Wert(line), {}, line), Ende::Abbruch;
    }
    return Ende::Weiter;
}

Leser::Ende Leser::GraphicVariableCount(const std::string& line)
{
    const int n = std::clamp(Atoi(WertOhneKopie(line)), 0, 3000);
    if (static_cast<int>(Variablen().size()) < n)
        Variablen().resize(static_cast<size_t>(n));
    return Ende::Weiter;
}

Leser::Ende Leser::GraphicRange(std::string& line)
{
    bool zeile = false;
    if (GraphikBereichLesen(line, zeile) != 0)
        return Ende::Stopp;
    return zeile ? (line.empty() ? Ende::Weiter : Ende::Zeile) : Ende::Dateiende;
}

// A parameter block group ends the graphic pass.
Leser::Ende Leser::GraphicBlock(std::string& line)
{
    bool zeile = false;
    return GraphikBlockParser(line, zeile) == 0 ? Ende::Fertig : Ende::Stopp;
}

Leser::Ende Leser::GraphicElementCall(std::string& line)
{
    CGraphikElement element;
    bool zeile = false;
    if (GraphikelementLesen(line, element, false, zeile) != 0)
        return Ende::Stopp;
    e_.m_GraphikElemente.push_back(std::move(element));
    return zeile ? (line.empty() ? Ende::Weiter : Ende::Zeile) : Ende::Dateiende;
}

}  // namespace krv::basis

int CBasisEintrag::GraphikAuswerten(const BasisParameterSatz& satz, int level)
{
    return GraphikAuswerten(satz, level, false);
}

int CBasisEintrag::GraphikAuswerten(const BasisParameterSatz& satz, int level, bool offsetWieT7)
{
    krv::basis::Leser leser(*this, satz);
    // The pass collects its coordinates in a buffer of its own, so the NC
    // parameters of the main pass stay as they were.
    krv::GelieheneTabelle puffer(krv::GelieheneTabelle::Zweck::Puffer);
    (*puffer).clear();
    // The slot itself is kept: taken as a pointer it would take the entry's
    // own table apart and bind the slot to that copy, which every later copy
    // of the entry would then have to copy again.
    const TabellenZeiger r8 = m_Umgebung.Tabelle(ParameterTabellen::U);
    m_Umgebung.Tabelle(ParameterTabellen::U) = puffer.get();
    int result = 1;
    try {
        result = leser.Graphiklauf(level, offsetWieT7);
    } catch (const std::exception&) {
        leser.Fehler(krv::kErrTaskBusyOrTablesShort, 11);
        result = 1;
    }
    m_Umgebung.Tabelle(ParameterTabellen::U) = r8;
    m_Umgebung.m_pTabellen[0] = m_Umgebung.m_pTabellen[3] = m_Umgebung.m_pTabellen[6] = nullptr;
    m_Umgebung.m_pTabellen[7] = &m_T[7];
    for (auto& g : m_GraphikElemente)
        g.m_pEintrag = this;
    return result;
}

namespace {

// As GleicheParameterTabellen; many of the own tables a search compares are
// empty on both sides, and those take no call.
inline bool GleicheEigeneTabellen(const CParameterArray& a, const CParameterArray& b)
{
    return (a.empty() && b.empty()) || GleicheParameterTabellen(a, b);
}

// The trial graphic passes run again and again on copies of the same entries
// (the tool search, the wall checks). A pass that ended normally and told the
// host nothing is kept by everything it reads, and a pass on equal inputs
// takes over what that one wrote instead of running again.
//
// What the pass reads of its entry: the graphic script (the snapshot of its
// lines), the base-element name and machine type that find it, side, mirror
// axis and flag, the CAM flags, the assignment axis, the element position
// (taken where the script sets none), the drawing range (widened, not
// reset), the unit side (left as it was where the script does not set it),
// the "B" offset and the current index of the tables, and the tables in full: which own table each slot is
// bound to, the own tables bound to a slot the pass reads (all but B/T and
// U, which it binds anew), the ones it reads without a slot (the offsets
// E, the variables, the base parameters, and the offset parameters and
// system parameters it falls back to), and the caller's tables of the slots
// W, G and P that the pass copies. A slot the script reaches directly (O, S,
// E, V) bound to a caller's table is written through: such a pass is not
// kept. The own tables are kept as shares of the records read: a shared
// record is never changed, so a table that still reads the same record is
// equal without comparing its fields; any other is compared field by field,
// which stops at the first parameter that differs.
// GraphikLaufSchluessel is what a look-up compares of them besides the
// tables (the name is compared with the entry's own), GraphikLaufEingaben
// what a kept result holds.
struct GraphikLaufSchluessel {
    static constexpr int kEigene = 9;  // T0..T7 and the system parameters
    static constexpr int kKeine = -1;  // an empty slot
    static constexpr int kFremd = -2;  // a slot bound to a table the entry does not own
    // The fields the pass reads and must leave as they were (and the name).
    struct Felder {
        int maschinenTyp = 0, bOffset = 0, aktuellerIndex = 0;
        short seite = 0, zuweisungsAchse = 0, spiegelachse = 0;
        bool gespiegelt = false, camWinkel = false, camFlag1 = false;
        std::array<std::uint64_t, 3> position{};  // as bits
        bool operator==(const Felder&) const = default;
    };
    std::shared_ptr<const krv::GeleseneZeilen> skript;
    Felder felder;
    int einheitenseite = 0;
    std::array<std::uint64_t, 6> bereich{};  // drawing range minimum and maximum, as bits
    std::array<int, ParameterTabellen::kSlotAnzahl> slots{};
    std::array<bool, kEigene> gelesen{};  // by the slots
    std::uint64_t streuwert = 0;          // of all but the tables and the name
};

struct GraphikLaufEingaben : GraphikLaufSchluessel {
    std::string name;                                       // the base-element name
    std::array<CParameterTabelle, kEigene> eigene;          // the ones read
    std::array<std::optional<CParameterArray>, 3> kopiert;  // slots W, G, P bound to a caller's table
};

constexpr ParameterTabellen::Slot kKopierteSlots[3] = {ParameterTabellen::W, ParameterTabellen::G,
                                                       ParameterTabellen::P};

bool DirektGelesen(int slot)
{
    return slot == ParameterTabellen::O || slot == ParameterTabellen::S || slot == ParameterTabellen::E ||
           slot == ParameterTabellen::V;
}

// The spread value only picks the kept passes that a look-up compares in
// full: each word is taken in by an xor and a multiply, which tells apart
// any two values that differ in one word.
std::uint64_t Mischen(std::uint64_t h, std::uint64_t v)
{
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
}

// The spread value of all but the tables and the name.
std::uint64_t Streuwert(const GraphikLaufSchluessel& k)
{
    const GraphikLaufSchluessel::Felder& f = k.felder;
    // The name is left to the comparison: the script found by it is
    // in the value.
    std::uint64_t h = Mischen(0, reinterpret_cast<std::uintptr_t>(k.skript.get()));
    for (std::uint64_t z : f.position)
        h = Mischen(h, z);
    for (std::uint64_t z : k.bereich)
        h = Mischen(h, z);
    // The slot codes (-2..8) take four bits each, all in one word.
    std::uint64_t slots = 0;
    for (int code : k.slots)
        slots = (slots << 4) | static_cast<std::uint64_t>(code + 2);
    h = Mischen(h, slots);
    h = Mischen(h, (static_cast<std::uint64_t>(static_cast<std::uint16_t>(f.seite)) << 48) ^
                       (static_cast<std::uint64_t>(static_cast<std::uint16_t>(f.spiegelachse)) << 32) ^
                       (static_cast<std::uint64_t>(static_cast<std::uint16_t>(f.zuweisungsAchse)) << 16) ^
                       static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.einheitenseite)));
    h = Mischen(h, (static_cast<std::uint64_t>(static_cast<std::uint32_t>(f.bOffset)) << 32) ^
                       static_cast<std::uint32_t>(f.aktuellerIndex));
    h = Mischen(h, static_cast<std::uint64_t>(f.maschinenTyp) * 8 + (f.gespiegelt ? 4u : 0u) + (f.camWinkel ? 2u : 0u) +
                       (f.camFlag1 ? 1u : 0u));
    return h;
}

// The inputs of a pass on e but its tables, with their spread value;
// none when the pass is not one to keep.
bool EingabenLesen(const CBasisEintrag& e, GraphikLaufSchluessel& k, bool mitStreuwert = true)
{
    const std::string& name = e.GetBasiselementName();
    if (name.empty() || name == "OldEigenMakro")
        return false;
    std::string graphik = name;
    graphik[0] = 'G';
    CBasisFile* datei = krv::basis::SkriptSuchen(e.m_nMaschinenTyp, graphik);
    if (datei == nullptr)
        return false;
    k.skript = datei->Skript();
    if (!k.skript)
        return false;
    for (int i = 0; i < ParameterTabellen::kSlotAnzahl; ++i) {
        const TabellenZeiger& slot = e.m_Umgebung.m_pTabellen[i];
        int code = GraphikLaufEingaben::kKeine;
        if (!slot.Leer()) {
            code = GraphikLaufEingaben::kFremd;
            const CParameterTabelle* own = slot.Eigene();
            const std::less<const CParameterTabelle*> before;
            if (own == &e.m_Systemparameter)
                code = 8;
            else if (own != nullptr && !before(own, e.m_T.data()) && before(own, e.m_T.data() + e.m_T.size()))
                code = static_cast<int>(own - e.m_T.data());
        }
        if (code == GraphikLaufEingaben::kFremd && DirektGelesen(i))
            return false;
        k.slots[static_cast<size_t>(i)] = code;
    }
    k.gelesen = {};
    for (int t : {1, 2, 5, 7, 8})
        k.gelesen[static_cast<size_t>(t)] = true;
    for (int i = 0; i < ParameterTabellen::kSlotAnzahl; ++i)
        if (i != ParameterTabellen::BT && i != ParameterTabellen::U && k.slots[static_cast<size_t>(i)] >= 0)
            k.gelesen[static_cast<size_t>(k.slots[static_cast<size_t>(i)])] = true;
    GraphikLaufEingaben::Felder& f = k.felder;
    f.maschinenTyp = e.m_nMaschinenTyp;
    f.bOffset = e.m_Umgebung.m_nBOffset;
    f.aktuellerIndex = e.m_Umgebung.m_nAktuellerIndex;
    f.seite = e.m_nSeite;
    f.zuweisungsAchse = e.m_nZuweisungsAchse;
    f.spiegelachse = e.m_nSpiegelachse;
    f.gespiegelt = e.m_bGespiegelt;
    f.camWinkel = e.m_bCamWinkel;
    f.camFlag1 = e.m_bCamFlag1;
    f.position = {std::bit_cast<std::uint64_t>(e.m_dPosX), std::bit_cast<std::uint64_t>(e.m_dPosY),
                  std::bit_cast<std::uint64_t>(e.m_dPosZ)};
    k.einheitenseite = e.m_nEinheitenseite;
    const double bereich[6] = {e.m_BereichC.m_Min.x, e.m_BereichC.m_Min.y, e.m_BereichC.m_Min.z,
                               e.m_BereichC.m_Max.x, e.m_BereichC.m_Max.y, e.m_BereichC.m_Max.z};
    for (size_t i = 0; i < 6; ++i)
        k.bereich[i] = std::bit_cast<std::uint64_t>(bereich[i]);
    if (mitStreuwert)
        k.streuwert = Streuwert(k);
    return true;
}

// What a graphic pass wrote into its entry, as a kept pass gives it again.
struct GraphikLaufAusgabe {
    std::vector<CGraphikElement> elemente;
    BasisBereich bereich;
    int aktuelleZeile = 0, testausgabe = 0, einheitenseite = 0;
    short seiteGelesen = 0;
    std::string meldung;
    std::array<std::optional<CParameterArray>, GraphikLaufEingaben::kEigene> geschrieben;  // the own tables changed

    // The fields of e the pass writes (the tables it changed are taken by
    // the caller, which knows them before the pass).
    void Festhalten(const CBasisEintrag& e)
    {
        elemente = e.m_GraphikElemente;
        bereich = e.m_BereichC;
        aktuelleZeile = e.m_nAktuelleZeile;
        testausgabe = e.m_nTestausgabe;
        einheitenseite = e.m_nEinheitenseite;
        seiteGelesen = e.m_nSeiteGelesen;
        meldung = e.m_FehlerInfo.m_FehlerDaten.m_strMeldung;
    }
    // The pass's result in e, its own tables among it.
    void Anwenden(CBasisEintrag& e) const
    {
        e.m_GraphikElemente = elemente;
        for (auto& g : e.m_GraphikElemente)
            g.m_pEintrag = &e;
        e.m_BereichC = bereich;
        e.m_nAktuelleZeile = aktuelleZeile;
        e.m_nTestausgabe = testausgabe;
        e.m_nEinheitenseite = einheitenseite;
        e.m_nSeiteGelesen = seiteGelesen;
        e.m_FehlerInfo.m_FehlerDaten.m_strMeldung = meldung;
        for (int t = 0; t < GraphikLaufEingaben::kEigene; ++t)
            if (const auto& neu = geschrieben[static_cast<size_t>(t)]; neu.has_value()) {
                if (t < 8)
                    e.m_T[static_cast<size_t>(t)] = *neu;
                else
                    e.m_Systemparameter = *neu;
            }
    }
};

// A pass is kept only when it changed no more of the error record than the
// name of its script.
bool NurMeldungGeaendert(const CFehlerDaten& vorher, const CFehlerDaten& f)
{
    return f.m_nFehlerNr == vorher.m_nFehlerNr && f.m_nGruppe == vorher.m_nGruppe && f.m_nZeile == vorher.m_nZeile &&
           f.m_strText1 == vorher.m_strText1 && f.m_strText2 == vorher.m_strText2 &&
           f.m_strText3 == vorher.m_strText3 && f.m_nWert == vorher.m_nWert;
}

struct GraphikLaufErgebnis : GraphikLaufAusgabe {
    GraphikLaufEingaben eingaben;
};

// Kept results of graphic passes, emptied when full.
template <class Ergebnis>
struct GraphikLaufAblage {
    static constexpr std::size_t kMax = 64;
    std::mutex sperre;
    std::vector<Ergebnis> ergebnisse;
    // The spread value of each kept result, in their order: the search runs
    // over these and compares a result only where its value is the same.
    std::vector<std::uint64_t> streuwerte;

    void Ablegen(Ergebnis&& r)
    {
        std::lock_guard<std::mutex> l(sperre);
        if (ergebnisse.size() >= kMax) {
            ergebnisse.clear();
            streuwerte.clear();
        }
        streuwerte.push_back(r.eingaben.streuwert);
        ergebnisse.push_back(std::move(r));
    }
};

using GraphikLaufSpeicher = GraphikLaufAblage<GraphikLaufErgebnis>;

GraphikLaufSpeicher& TheGraphikLaufSpeicher()
{
    static GraphikLaufSpeicher speicher;
    return speicher;
}

// Swaps the coordinates in place (std::swap of the corners makes a third
// one in between).
void EckenTauschen(CVektor& a, CVektor& b)
{
    std::swap(a.x, b.x);
    std::swap(a.y, b.y);
    std::swap(a.z, b.z);
}

}  // namespace

void CBasisEintrag::GraphikStand::Tauschen()
{
    CBasisEintrag& e = *eintrag;
    std::swap(e.m_GraphikElemente, elemente);
    EckenTauschen(e.m_BereichC.m_Min, bereich.m_Min);
    EckenTauschen(e.m_BereichC.m_Max, bereich.m_Max);
    std::swap(e.m_nAktuelleZeile, aktuelleZeile);
    std::swap(e.m_nTestausgabe, testausgabe);
    std::swap(e.m_nEinheitenseite, einheitenseite);
    std::swap(e.m_nSeiteGelesen, seiteGelesen);
    e.m_FehlerInfo.m_FehlerDaten.m_strMeldung.swap(meldung);
    for (size_t t = 0; t < tabellen.size(); ++t)
        if (mitTabelle[t])
            std::swap(t < 8 ? e.m_T[t] : e.m_Systemparameter, tabellen[t]);
    angewendet = !angewendet;
}

bool CBasisEintrag::GraphikUebernehmen(GraphikStand& stand)
{
    return m_GraphikElemente.empty() && stand.eintrag == nullptr && GraphikNeuAuswerten(&stand);
}

bool CBasisEintrag::GraphikNeuAuswerten()
{
    return GraphikNeuAuswerten(nullptr);
}

bool CBasisEintrag::GraphikNeuAuswerten(GraphikStand* stand)
{
    if (m_pSpindelkontur && m_pSpindelkontur->m_nEinheit != m_nBearbeitungseinheit)
        return false;
    // The probe copy takes a table of its own for a reference that holds one
    // of the entry's tables by its record's address (as Kopieren does): its
    // inputs would not be the entry's.
    if (stand != nullptr) {
        // The records' addresses are read once, for the first such reference.
        std::array<const CParameterArray*, GraphikLaufEingaben::kEigene> adressen{};
        bool gelesen = false;
        for (const TabellenZeiger& ref : m_Umgebung.m_pTabellen) {
            if (ref.Eigene() != nullptr || ref.Roh() == nullptr)
                continue;
            if (!gelesen) {
                for (size_t t = 0; t < m_T.size(); ++t)
                    adressen[t] = &m_T[t].Lesen();
                adressen[m_T.size()] = &m_Systemparameter.Lesen();
                gelesen = true;
            }
            if (std::find(adressen.begin(), adressen.end(), ref.Roh()) != adressen.end())
                return false;
        }
    }
    auto eigene = [this](int k) -> CParameterTabelle& {
        return k < 8 ? m_T[static_cast<size_t>(k)] : m_Systemparameter;
    };
    auto eigeneTabelle = [&](int k) -> const CParameterArray& { return eigene(k).Lesen(); };
    // The table read by position i of the kept tables: eigene, then kopiert.
    auto gelesenerTabelle = [&](size_t i) -> const CParameterArray& {
        return i < GraphikLaufEingaben::kEigene
                   ? eigeneTabelle(static_cast<int>(i))
                   : *m_Umgebung.m_pTabellen[kKopierteSlots[i - GraphikLaufEingaben::kEigene]].Lesen();
    };
    // The kept record of each own table last compared in this search, and
    // whether it was equal to the entry's: kept results often share their
    // records, and a record already compared settles the next compare.
    std::array<const CParameterArray*, GraphikLaufEingaben::kEigene> verglichen{};
    std::array<bool, GraphikLaufEingaben::kEigene> verglichenGleich{};
    auto eigeneGleich = [&](size_t i, const CParameterArray& behalten) {
        if (verglichen[i] != &behalten) {
            verglichen[i] = &behalten;
            verglichenGleich[i] = GleicheEigeneTabellen(behalten, gelesenerTabelle(i));
        }
        return verglichenGleich[i];
    };
    // Whether the kept inputs a are those of this entry (k, read from it).
    // Both are keyed by the same slots, so they read the same tables.
    auto gleich = [&](const GraphikLaufEingaben& a, const GraphikLaufSchluessel& k) {
        if (a.streuwert != k.streuwert || a.skript != k.skript || a.slots != k.slots || a.felder != k.felder ||
            a.name != GetBasiselementName() || a.einheitenseite != k.einheitenseite || a.bereich != k.bereich)
            return false;
        for (size_t t = 0; t < GraphikLaufEingaben::kEigene; ++t)
            if (a.gelesen[t] && !a.eigene[t].TeiltMit(eigene(static_cast<int>(t))) &&
                !eigeneGleich(t, a.eigene[t].Lesen()))
                return false;
        for (size_t j = 0; j < 3; ++j)
            if (a.kopiert[j].has_value() &&
                !GleicheParameterTabellen(*a.kopiert[j], gelesenerTabelle(GraphikLaufEingaben::kEigene + j)))
                return false;
        return true;
    };

    GraphikLaufSchluessel eingaben;
    const bool behalten = EingabenLesen(*this, eingaben);
    if (stand != nullptr && !behalten)
        return false;
    GraphikLaufSpeicher& speicher = TheGraphikLaufSpeicher();
    if (behalten) {
        std::lock_guard<std::mutex> l(speicher.sperre);
        const auto anfang = speicher.streuwerte.begin(), ende = speicher.streuwerte.end();
        for (auto it = std::find(anfang, ende, eingaben.streuwert); it != ende;
             it = std::find(it + 1, ende, eingaben.streuwert)) {
            const GraphikLaufErgebnis& r = speicher.ergebnisse[static_cast<size_t>(it - anfang)];
            if (!gleich(r.eingaben, eingaben))
                continue;
            // What the entry holds before (no graphic elements), shares of
            // the tables the pass writes among them.
            if (stand != nullptr) {
                stand->eintrag = this;
                stand->angewendet = true;
                stand->elemente.clear();
                stand->bereich = m_BereichC;
                stand->aktuelleZeile = m_nAktuelleZeile;
                stand->testausgabe = m_nTestausgabe;
                stand->einheitenseite = m_nEinheitenseite;
                stand->seiteGelesen = m_nSeiteGelesen;
                // The entry takes the kept name below: its own is moved here.
                stand->meldung.swap(m_FehlerInfo.m_FehlerDaten.m_strMeldung);
                for (int t = 0; t < GraphikLaufEingaben::kEigene; ++t) {
                    const size_t i = static_cast<size_t>(t);
                    stand->mitTabelle[i] = r.geschrieben[i].has_value();
                    if (stand->mitTabelle[i])
                        stand->tabellen[i] = eigene(t);
                }
            }
            r.Anwenden(*this);
            return true;
        }
    }
    if (stand != nullptr)
        return false;
    std::optional<GraphikLaufErgebnis> neu;
    if (behalten) {
        GraphikLaufEingaben& k = neu.emplace().eingaben;
        static_cast<GraphikLaufSchluessel&>(k) = eingaben;
        k.name = GetBasiselementName();
        for (int t = 0; t < GraphikLaufEingaben::kEigene; ++t)
            if (k.gelesen[static_cast<size_t>(t)])
                k.eigene[static_cast<size_t>(t)] = eigene(t);
        for (size_t j = 0; j < 3; ++j)
            if (k.slots[kKopierteSlots[j]] == GraphikLaufEingaben::kFremd)
                k.kopiert[j] = *m_Umgebung.m_pTabellen[kKopierteSlots[j]].Lesen();
    }
    const CFehlerDaten fehlerVorher = m_FehlerInfo.m_FehlerDaten;
    const int statusVorher = m_nStatus;
    const unsigned notices = krv::NoticesOnThisThread();

    const ParameterTabellen saved = m_Umgebung;
    // Lent in the order of the re-evaluation's tables (work, offset, system,
    // base): each then comes back holding a table of its own kind, which a
    // copy of equal length assigns in place.
    krv::GelieheneTabelle arbeit, offset, system, basis;
    const CParameterArray* const a = saved.m_pTabellen[0].Lesen();
    const CParameterArray* const s = saved.m_pTabellen[6].Lesen();
    const CParameterArray* const o = saved.m_pTabellen[7].Lesen();
    if (a != nullptr)
        *arbeit = *a;
    else
        ParameterTabelleVorbelegen(*arbeit, 24);
    *system = s != nullptr ? *s : GetSystemparameter();
    // The offsets are mostly the entry's own T7: the pass need not take them again.
    const bool offsetWieT7 = o == nullptr || o == &m_T[7].Lesen();
    *offset = o != nullptr ? *o : m_T[7].Lesen();
    *basis = m_T[5];
    const BasisParameterSatz satz{arbeit.get(), system.get(), offset.get(), basis.get()};
    const double x = m_dPosX, y = m_dPosY, z = m_dPosZ;
    const int result = GraphikAuswerten(satz, 11, offsetWieT7);
    m_Umgebung = saved;
    m_dPosX = x;
    m_dPosY = y;
    m_dPosZ = z;
    if (!neu || result != 0 || krv::NoticesOnThisThread() != notices)
        return result == 0;

    // Kept only when the pass read the script it was keyed by, left the
    // fields it does not write as they were (the state among them), and
    // changed no more of the error record than the name of its script.
    GraphikLaufSchluessel nachher;
    const CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
    const GraphikLaufEingaben& vorher = neu->eingaben;
    if (!EingabenLesen(*this, nachher) || nachher.skript != vorher.skript || nachher.slots != vorher.slots ||
        nachher.felder != vorher.felder || GetBasiselementName() != vorher.name ||
        !NurMeldungGeaendert(fehlerVorher, f) || m_nStatus != statusVorher)
        return true;
    GraphikLaufErgebnis& r = *neu;
    r.Festhalten(*this);
    for (int t = 0; t < GraphikLaufEingaben::kEigene; ++t)
        if (vorher.gelesen[static_cast<size_t>(t)] && !vorher.eigene[static_cast<size_t>(t)].TeiltMit(eigene(t)) &&
            !GleicheParameterTabellen(eigeneTabelle(t), vorher.eigene[static_cast<size_t>(t)]))
            r.geschrieben[static_cast<size_t>(t)] = eigeneTabelle(t);
    speicher.Ablegen(std::move(r));
    return true;
}

namespace {

// The pass of AuswertenMit runs on the caller's tables (work, system,
// offset, base), reads them and writes into them (the system parameters 10,
// 11 and 30 among others). A pass on equal inputs takes over what a kept one
// wrote: besides what a trial pass is keyed by, these four tables in full,
// which of them are one and the same, and whether T7 holds the offsets
// already. Of the slots the pass reads only O, S, E and V as it finds them;
// the others it binds anew. All own tables are compared.
struct GraphikLaufMitTabellen : GraphikLaufAusgabe {
    static constexpr int kSatz = 4;
    GraphikLaufEingaben eingaben;
    std::array<int, kSatz> gleicheWie{};  // the first table of satz at the same address
    bool offsetWieT7 = false;
    int tiefe = -1;  // the depth parameter's index
    std::array<CParameterArray, kSatz> satzVorher;
    // What the pass wrote besides what a trial pass writes.
    int aktuellerIndex = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    std::array<std::optional<CParameterArray>, kSatz> satzNachher;
};

using GraphikLaufMitTabellenSpeicher = GraphikLaufAblage<GraphikLaufMitTabellen>;

GraphikLaufMitTabellenSpeicher& TheGraphikLaufMitTabellenSpeicher()
{
    static GraphikLaufMitTabellenSpeicher speicher;
    return speicher;
}

// The key of a pass with the caller's tables: the slots it binds anew are
// left out, every own table counts as read.
bool EingabenMitTabellenLesen(const CBasisEintrag& e, GraphikLaufSchluessel& k)
{
    if (!EingabenLesen(e, k, false))
        return false;
    for (int i : {ParameterTabellen::W, ParameterTabellen::BT, ParameterTabellen::G, ParameterTabellen::P,
                  ParameterTabellen::U})
        k.slots[static_cast<size_t>(i)] = GraphikLaufSchluessel::kKeine;
    k.gelesen.fill(true);
    return true;
}

}  // namespace

int CBasisEintrag::GraphikLaufAuswerten(const BasisParameterSatz& satz, bool offsetWieT7)
{
    constexpr int kSatz = GraphikLaufMitTabellen::kSatz;
    CParameterArray* const tabellen[kSatz] = {satz.m_pArbeit, satz.m_pSystem, satz.m_pOffset, satz.m_pBasis};
    auto eigene = [this](int k) -> CParameterTabelle& {
        return k < 8 ? m_T[static_cast<size_t>(k)] : m_Systemparameter;
    };
    // Kept only from a run without a previous failure, on tables of the
    // caller's that are none of the entry's own records.
    GraphikLaufSchluessel k;
    bool behalten = m_nStatus == 0 && EingabenMitTabellenLesen(*this, k);
    std::array<int, kSatz> gleicheWie{};
    for (int i = 0; behalten && i < kSatz; ++i) {
        if (tabellen[i] == nullptr) {
            behalten = false;
            break;
        }
        for (int t = 0; t < GraphikLaufEingaben::kEigene; ++t)
            if (tabellen[i] == &eigene(t).Lesen())
                behalten = false;
        gleicheWie[static_cast<size_t>(i)] = i;
        for (int j = 0; j < i; ++j)
            if (tabellen[j] == tabellen[i]) {
                gleicheWie[static_cast<size_t>(i)] = j;
                break;
            }
    }
    if (!behalten)
        return GraphikAuswerten(satz, 11, offsetWieT7);
    // With offsetWieT7 the system and offset tables of satz hold what the
    // entry's own system parameters and T7 hold, and the base table what T5
    // holds but the value of the depth parameter; the own tables are
    // compared, so these need no comparison of their own but that value.
    // Not so when the base table is one of the others.
    const bool wieEigene = offsetWieT7 && gleicheWie[3] == 3;
    const int tiefe = GetTiefenParameterIndex();
    // The depth parameter's value in the base table, bit for bit; none
    // without that parameter.
    auto tiefenwert = [&](const CParameterArray& basis) -> std::optional<std::uint64_t> {
        if (tiefe < 0 || static_cast<size_t>(tiefe) >= basis.size())
            return std::nullopt;
        return std::bit_cast<std::uint64_t>(basis[static_cast<size_t>(tiefe)].m_dWert);
    };
    std::uint64_t h = Streuwert(k);
    for (int g : gleicheWie)
        h = Mischen(h, static_cast<std::uint64_t>(g));
    k.streuwert = Mischen(h, offsetWieT7 ? 1u : 0u);

    GraphikLaufMitTabellenSpeicher& speicher = TheGraphikLaufMitTabellenSpeicher();
    {
        std::lock_guard<std::mutex> l(speicher.sperre);
        const auto anfang = speicher.streuwerte.begin(), ende = speicher.streuwerte.end();
        for (auto it = std::find(anfang, ende, k.streuwert); it != ende; it = std::find(it + 1, ende, k.streuwert)) {
            const GraphikLaufMitTabellen& r = speicher.ergebnisse[static_cast<size_t>(it - anfang)];
            const GraphikLaufEingaben& a = r.eingaben;
            bool gleich = a.skript == k.skript && a.slots == k.slots && a.felder == k.felder &&
                          a.einheitenseite == k.einheitenseite && a.bereich == k.bereich &&
                          r.gleicheWie == gleicheWie && r.offsetWieT7 == offsetWieT7 && a.name == GetBasiselementName();
            for (int t = 0; gleich && t < GraphikLaufEingaben::kEigene; ++t) {
                const CParameterTabelle& behaltene = a.eigene[static_cast<size_t>(t)];
                gleich = behaltene.TeiltMit(eigene(t)) || GleicheEigeneTabellen(behaltene.Lesen(), eigene(t).Lesen());
            }
            for (size_t i = 0; gleich && i < static_cast<size_t>(kSatz); ++i)
                gleich = gleicheWie[i] != static_cast<int>(i) || (wieEigene && (i == 1 || i == 2)) ||
                         (wieEigene && i == 3 && r.tiefe == tiefe && r.satzVorher[i].size() == tabellen[i]->size() &&
                          tiefenwert(r.satzVorher[i]) == tiefenwert(*tabellen[i])) ||
                         GleicheParameterTabellen(r.satzVorher[i], *tabellen[i]);
            if (!gleich)
                continue;
            r.Anwenden(*this);
            m_Umgebung.m_nAktuellerIndex = r.aktuellerIndex;
            m_dPosX = r.x;
            m_dPosY = r.y;
            m_dPosZ = r.z;
            for (size_t i = 0; i < static_cast<size_t>(kSatz); ++i)
                if (const auto& neu = r.satzNachher[i]; neu.has_value())
                    *tabellen[i] = *neu;
            // The slots as the pass leaves them.
            m_Umgebung.m_pTabellen[0] = m_Umgebung.m_pTabellen[3] = m_Umgebung.m_pTabellen[6] = nullptr;
            m_Umgebung.m_pTabellen[7] = &m_T[7];
            return 0;
        }
    }

    GraphikLaufMitTabellen r;
    static_cast<GraphikLaufSchluessel&>(r.eingaben) = k;
    r.eingaben.name = GetBasiselementName();
    for (int t = 0; t < GraphikLaufEingaben::kEigene; ++t)
        r.eingaben.eigene[static_cast<size_t>(t)] = eigene(t);
    r.gleicheWie = gleicheWie;
    r.offsetWieT7 = offsetWieT7;
    r.tiefe = tiefe;
    for (size_t i = 0; i < static_cast<size_t>(kSatz); ++i)
        if (gleicheWie[i] == static_cast<int>(i))
            r.satzVorher[i] = *tabellen[i];
    const CFehlerDaten fehlerVorher = m_FehlerInfo.m_FehlerDaten;
    const int statusVorher = m_nStatus;
    const unsigned notices = krv::NoticesOnThisThread();
    const int result = GraphikAuswerten(satz, 11, offsetWieT7);
    if (result != 0 || krv::NoticesOnThisThread() != notices)
        return result;
    // Kept only when the pass read the script it was keyed by, left the
    // fields it does not write as they were (the state among them), and
    // changed no more of the error record than the name of its script.
    GraphikLaufSchluessel nachher;
    const CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
    if (!EingabenMitTabellenLesen(*this, nachher))
        return result;
    nachher.felder.aktuellerIndex = k.felder.aktuellerIndex;
    nachher.felder.position = k.felder.position;
    if (nachher.skript != k.skript || nachher.slots != k.slots || nachher.felder != k.felder ||
        GetBasiselementName() != r.eingaben.name || !NurMeldungGeaendert(fehlerVorher, f) || m_nStatus != statusVorher)
        return result;
    r.Festhalten(*this);
    r.aktuellerIndex = m_Umgebung.m_nAktuellerIndex;
    r.x = m_dPosX;
    r.y = m_dPosY;
    r.z = m_dPosZ;
    for (int t = 0; t < GraphikLaufEingaben::kEigene; ++t) {
        const CParameterTabelle& vorher = r.eingaben.eigene[static_cast<size_t>(t)];
        if (!vorher.TeiltMit(eigene(t)) && !GleicheParameterTabellen(eigene(t).Lesen(), vorher.Lesen()))
            r.geschrieben[static_cast<size_t>(t)] = eigene(t).Lesen();
    }
    for (size_t i = 0; i < static_cast<size_t>(kSatz); ++i) {
        const CParameterArray& vorher = r.satzVorher[static_cast<size_t>(gleicheWie[i])];
        if (!GleicheParameterTabellen(*tabellen[i], vorher))
            r.satzNachher[i] = *tabellen[i];
    }
    speicher.Ablegen(std::move(r));
    return result;
}
