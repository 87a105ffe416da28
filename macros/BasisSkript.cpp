// The main pass over a base-element script: keyword dispatch, the side and
// mirror tables, the parameter sections and the polygon, range, box and
// vector blocks.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "machine/ToolStockManager.h"
#include "macros/BasisSkriptLeser.h"
#include "macros/DefinitionsFolge.h"
#include "platform/Text.h"

namespace krv::basis {

namespace {

// Axis of X+, Y+, Z+ (0 X, 1 Y, 2 Z) and their signs, by side 1..6 and mirror 0..3.
struct Gruppe {
    int achse[3];
    int vz[3];
};
constexpr Gruppe kGruppen[6][4] = {
    {{{0, 1, 2}, {1, 1, 1}}, {{1, 0, 2}, {1, -1, 1}}, {{0, 1, 2}, {-1, -1, 1}}, {{1, 0, 2}, {-1, 1, 1}}},
    {{{0, 2, 1}, {1, 1, -1}}, {{2, 0, 1}, {1, -1, -1}}, {{0, 2, 1}, {-1, -1, -1}}, {{2, 0, 1}, {-1, 1, -1}}},
    {{{0, 1, 2}, {1, -1, -1}}, {{1, 0, 2}, {-1, -1, -1}}, {{0, 1, 2}, {-1, 1, -1}}, {{1, 0, 2}, {1, 1, -1}}},
    {{{0, 2, 1}, {1, -1, 1}}, {{2, 0, 1}, {-1, -1, 1}}, {{0, 2, 1}, {-1, 1, 1}}, {{2, 0, 1}, {1, 1, 1}}},
    {{{2, 1, 0}, {1, 1, -1}}, {{1, 2, 0}, {1, -1, -1}}, {{2, 1, 0}, {-1, -1, -1}}, {{1, 2, 0}, {-1, 1, -1}}},
    {{{2, 1, 0}, {-1, 1, 1}}, {{1, 2, 0}, {1, 1, 1}}, {{2, 1, 0}, {1, -1, 1}}, {{1, 2, 0}, {-1, -1, 1}}},
};
constexpr int kEinheitenseite[7][4] = {{0, 0, 0, 0}, {1, 2, 2, 1}, {1, 2, 2, 1}, {1, 2, 2, 1},
                                       {1, 2, 2, 1}, {1, 1, 1, 1}, {2, 2, 2, 2}};

double& Koordinate(CBasisEintrag& e, int machineAxis)
{
    return machineAxis == 20 ? e.m_dPosX : machineAxis == 22 ? e.m_dPosY : e.m_dPosZ;
}
double& Komponente(CVektor& v, int machineAxis)
{
    return machineAxis == 20 || machineAxis == 10 ? v.x : machineAxis == 22 || machineAxis == 12 ? v.y : v.z;
}

// Machine axis and sign of an element axis code together, with one range
// check (axis and sign 0 outside the tables).
struct Zuordnung {
    int achse = 0;
    int vz = 0;
};
Zuordnung AchseUndVorzeichen(int side, int mirror, int code)
{
    if (side < 1 || side > 6 || mirror < 0 || mirror > 3 || code < 0 || code > 5)
        return {};
    const Gruppe& g = kGruppen[side - 1][mirror];
    const int s = g.vz[code / 2];
    return {20 + 2 * g.achse[code / 2], code % 2 ? -s : s};
}

}  // namespace

Zeilenpuffer::Zeilenpuffer() : frei_(Frei())
{
    std::vector<std::string>& frei = frei_;
    if (frei.empty()) {
        // Room for every buffer made here, so giving back never allocates.
        frei.reserve(frei.capacity() + 1);
        text_.reserve(Leser::kZeilenRaum);
    } else {
        text_ = std::move(frei.back());
        frei.pop_back();
    }
}

Zeilenpuffer::~Zeilenpuffer()
{
    text_.clear();
    frei_.push_back(std::move(text_));
}

std::vector<std::string>& Zeilenpuffer::Frei()
{
    thread_local std::vector<std::string> frei;
    return frei;
}

int MaschinenAchse(int side, int mirror, int code)
{
    return AchseUndVorzeichen(side, mirror, code).achse;
}

int Vorzeichen(int side, int mirror, int code)
{
    return AchseUndVorzeichen(side, mirror, code).vz;
}

int Einheitenseite(int side, int mirror)
{
    if (side < 0 || side > 6 || mirror < 0 || mirror > 3)
        return 0;
    return kEinheitenseite[side][mirror];
}

CBasisFile* SkriptSuchen(int machineType, const std::string& name, int* listState)
{
    if (listState)
        *listState = 0;
    if (g_pGlobalMachineManager == nullptr)
        return nullptr;
    auto* list = g_pGlobalMachineManager->GetBasisFileList(machineType);
    if (list == nullptr || list->empty())
        return nullptr;
    if (listState)
        *listState = 1;
    // Every run looks its script up by name among names of one length that
    // mostly differ in their first or last two characters: those are
    // compared first.
    const size_t laenge = name.size();
    for (auto& f : *list) {
        if (!f)
            continue;
        const std::string& n = f->GetName();
        if (n.size() != laenge)
            continue;
        if (laenge >= 2 && (n[laenge - 1] != name[laenge - 1] || n[laenge - 2] != name[laenge - 2] || n[0] != name[0]))
            continue;
        if (n == name)
            return f.get();
    }
    return nullptr;
}

void Leser::Fehler(ErrorNumber nr, int kind, const std::string& a, const std::string& b, const std::string& c)
{
    e_.m_nStatus = 3;
    CFehlerDaten& d = e_.m_FehlerInfo.m_FehlerDaten;
    d.m_nFehlerNr = nr;
    d.m_nGruppe = kind;
    d.m_nZeile = e_.m_nAktuelleZeile;
    d.m_strText1 = a;
    d.m_strText2 = b;
    d.m_strText3 = c;
    Melden();
}

void Leser::Melden()
{
    if (IsBasisFehlerMelden())
        e_.m_FehlerInfo.FehlerMelden();
}

bool Leser::ZuweisungOhneHalter(const std::string& line, int axis, bool keepTexts)
{
    // An evaluation without texts leaves its holder as it was, so the run's
    // untouched one serves them all; one with texts gets a scratch parameter.
    if (!keepTexts)
        return Zuweisung(line, &leer_, axis, false);
    CParameterEintrag scratch;
    return Zuweisung(line, &scratch, axis, keepTexts);
}

bool Leser::ZeileGescheitert()
{
    e_.m_nStatus = 3;
    e_.m_FehlerInfo.m_FehlerDaten.m_nZeile = e_.m_nAktuelleZeile;
    Melden();
    return false;
}

bool Leser::Definition(const std::string& line, CParameterEintrag& p)
{
    return Definition(line, cursor_.DefinitionsForm(line), p);
}

namespace {

// The faults of a point conversion, out of the way of the coordinates that
// convert.
[[gnu::cold, gnu::noinline]] bool AchscodeFalsch(Leser& leser, ErrorNumber nr, int code)
{
    leser.Fehler(nr, 23, Format("%d", code));
    return false;
}

[[gnu::cold, gnu::noinline]] bool EinheitFalsch(Leser& leser, ErrorNumber nr, int einheit)
{
    leser.Fehler(nr, 22, {}, Format("%d", einheit));
    return false;
}

}  // namespace

bool Leser::Punktkonvertierung(CParameterEintrag& p, ErrorNumber badCode, ErrorNumber badUnit, bool incremental)
{
    int code = p.m_nAchse;
    if (e_.m_bGespiegelt) {
        if (code == 0 || code == 10)
            code += 2;
        else if (code == 2 || code == 12)
            code -= 2;
    }
    const int limit = incremental ? 16 : 10;
    if (code < limit) {
        // code % 10 as the rules of a negative code give it; a code of 0..15,
        // as every line brings, needs no division.
        int einer = code >= 10 ? code - 10 : code >= 0 ? code : code % 10;
        if (einer > 5)
            return AchscodeFalsch(*this, badCode, code);
        if (code > 0 && (code & 1) != 0) {
            p.m_dWert = -p.m_dWert;
            --code;
            --einer;
        }
        if (p.m_nEinheit != 2)
            return EinheitFalsch(*this, badUnit, p.m_nEinheit);
        const Zuordnung z = AchseUndVorzeichen(e_.m_nSeite, e_.m_nSpiegelachse, einer);
        p.m_dWert *= z.vz;
        code = code >= 10 ? z.achse - 10 : z.achse;
    }
    p.m_nAchse = static_cast<short>(code);
    return true;
}

bool Leser::Sprung(const std::string& line)
{
    // Labels are kept per run (a run has its own cursor over the script's
    // lines, so runs on several threads never share marks); a label met
    // again at its own position in a later pass is the same mark.
    const size_t c1 = line.find(':');
    // Registers a "Sprungziel" line whose following line is at the cursor.
    auto registrieren = [&](const std::string& z, krv::ErrorNumber ohneDoppelpunkt, krv::ErrorNumber zuLang,
                            krv::ErrorNumber doppelt, krv::ErrorNumber voll, krv::ErrorNumber ende,
                            const std::string& t2, const std::string& t3, bool& ok) -> std::string {
        ok = false;
        const size_t c = z.find(':');
        if (c == std::string::npos) {
            Fehler(ohneDoppelpunkt, 2, t2, t3, z);
            return {};
        }
        const std::string label = z.substr(c + 1);
        if (label.size() > 255) {
            Fehler(zuLang, 2, t2, t3, z);
            return {};
        }
        const int i = marken_->Suchen(label);
        const int position = static_cast<int>(cursor_.Position());
        if (i >= 0) {
            const auto& m = marken_->GetMarke(i);
            if (m.m_nPosition == position) {
                ok = true;
                return label;
            }
            Fehler(doppelt, 62, label, Format("%d", m.m_nZeilenNr), z);
            return {};
        }
        if (marken_->GetAnzahl() >= CBasisSprungmarken::kMaxMarken) {
            Fehler(voll, 60, "100", t3, z);
            return {};
        }
        const auto* lines = cursor_.Zeilen();
        if (lines == nullptr || cursor_.Position() >= lines->size()) {
            Fehler(ende, 61, t2, t3, z);
            return {};
        }
        marken_->Hinzufuegen(e_.m_nAktuelleZeile, label, position);
        ok = true;
        return label;
    };
    if (Beginnt(line, kSprungziel)) {
        bool ok = false;
        registrieren(line, krv::kErrScriptLabelNoColon, krv::kErrScriptLabelTooLong, krv::kErrScriptLabelTwice,
                     krv::kErrScriptTooManyLabels, krv::kErrScriptLabelAtEnd, {}, {}, ok);
        return ok;
    }
    if (!Beginnt(line, kSprungbedingung)) {
        Fehler(krv::kErrScriptJumpLineUnknown, 2, {}, {}, line);
        return false;
    }
    if (c1 == std::string::npos) {
        Fehler(krv::kErrScriptJumpConditionNoColon, 2, {}, {}, line);
        return false;
    }
    const size_t c2 = line.find(':', c1 + 1);
    if (c2 == std::string::npos || c2 - c1 > 80) {
        Fehler(krv::kErrScriptJumpLabelNoSecondColon, 2, {}, {}, line);
        return false;
    }
    const std::string label = line.substr(c1 + 1, c2 - c1 - 1);
    CParameterEintrag ergebnis;
    ergebnis.m_nEinheit = 4;
    size_t pos = 0;
    if (CParameterEintrag::AusdruckAuswerten(std::string_view(line).substr(c2 + 1), pos, ergebnis, e_.m_Umgebung, 0,
                                             line, e_.m_FehlerInfo) != 0) {
        e_.m_nStatus = 3;
        e_.m_FehlerInfo.m_FehlerDaten.m_nZeile = e_.m_nAktuelleZeile;
        Melden();
        return false;
    }
    if (ergebnis.m_dWert == 0.0)
        return true;
    // A condition that keeps jumping back would never end the run.
    if (++spruenge_ > kMaxSpruenge) {
        Fehler(krv::kErrScriptJumpsTooOftenOrSourceAxisLetter, 2, label, {}, line);
        return false;
    }
    const int i = marken_->Suchen(label);
    if (i >= 0) {
        const auto& m = marken_->GetMarke(i);
        cursor_.SetPosition(static_cast<size_t>(m.m_nPosition));
        e_.m_nAktuelleZeile = m.m_nZeilenNr;
        return true;
    }
    const int bedingungsZeile = e_.m_nAktuelleZeile;
    const std::string t3 = Format("%d", bedingungsZeile);
    std::string z;
    while (Lesen(z)) {
        if (!Beginnt(z, kSprungziel))
            continue;
        bool ok = false;
        const std::string gefunden = registrieren(
            z, krv::kErrScriptSoughtLabelNoColon, krv::kErrScriptSoughtLabelTooLong, krv::kErrScriptSoughtLabelTwice,
            krv::kErrScriptSoughtTooManyLabels, krv::kErrScriptSoughtLabelAtEnd, label, t3, ok);
        if (!ok)
            return false;
        if (gefunden == label)
            return true;
    }
    e_.m_nAktuelleZeile = bedingungsZeile;
    Fehler(krv::kErrScriptJumpLabelNotFound, 54, label, t3, line);
    return false;
}

Leser::Ende Leser::Testausgabe(const std::string&, std::string& line)
{
    std::string text;
    for (;;) {
        if (!Lesen(line))
            return Ende::Dateiende;
        if (!Beginnt(line, kZeileTestausgabe))
            break;
        if (!e_.m_nTestausgabe)
            continue;
        if (!HatDoppelpunkt(line)) {
            Fehler(krv::kErrLineNoColonOrField, 2, {}, {}, line);
            return Ende::Stopp;
        }
        if (Variablen().empty()) {
            Fehler(krv::kErrNoVariableOrBlockLineOrToolType, 11, {}, {}, line);
            return Ende::Stopp;
        }
        if (!Zuweisung(line, nullptr, 0, false))
            return Ende::Stopp;
        text += Wert(line) + Format("%9.3f", Variablen()[0].m_dWert) + '\n';
    }
    if (e_.m_nTestausgabe)
        PostAfxMessageBox(text, 0);
    return line.empty() ? Ende::Weiter : Ende::Zeile;
}

// ---- "Anzahl Basiselement Parameter" -----------------------------------------

Leser::Ende Leser::BasisParameter(const std::string& kopf, std::string& line)
{
    static constexpr ZaehlFehler kFehler = {krv::kErrScriptParameterCountNoColon, krv::kErrScriptParameterCountMismatch,
                                            krv::kErrScriptTooManyDefinitions, krv::kErrScriptTooFewDefinitions};
    return BasisDefinitionen(kopf, line, kFehler, &Leser::HauptPosition);
}

bool Leser::HauptPosition(const std::string& line, const CParameterEintrag& p)
{
    int code = p.m_nAchse;
    if (e_.m_bGespiegelt && (code == 0 || code == 2))
        code = 2 - code;
    if (p.m_nEinheit != 2) {
        Fehler(krv::kErrScriptPositionNotLength, 6, Format("%d", p.m_nEinheit), {}, line);
        return false;
    }
    const Zuordnung z = AchseUndVorzeichen(e_.m_nSeite, e_.m_nSpiegelachse, code % 10);
    const int axis = z.achse;
    const double v = p.m_dWert * z.vz;
    const int k = axis == 20 ? 0 : axis == 22 ? 1 : axis == 24 ? 2 : -1;
    if (code >= 10 || k < 0) {
        Fehler(krv::kErrScriptPositionAxisNotXyz, 85, Format("%d", p.m_nAchse), Format("%d", axis), line);
        return false;
    }
    const double off = static_cast<size_t>(k) < Offset().size() ? Offset()[static_cast<size_t>(k)].m_dWert : 0.0;
    // Read only: the side table stays shared with the entry's copies.
    Koordinate(e_, axis) = v + off + e_.m_T[1].Lesen().at(static_cast<size_t>(k)).m_dWert;
    return true;
}

Leser::Ende Leser::BasisDefinitionen(const std::string& kopf, std::string& line, const ZaehlFehler& nr,
                                     PositionsRegel position)
{
    if (!HatDoppelpunkt(kopf)) {
        Fehler(nr.ohneDoppelpunkt, 2, {}, {}, kopf);
        return Ende::Stopp;
    }
    const std::string_view value = WertOhneKopie(kopf);
    const int size = static_cast<int>(Basis().size());
    if (Atoi(value) != size && (value.empty() || value[0] != '?')) {
        Fehler(nr.anzahl, 11, std::string(value), Format("%d", size), kopf);
        return Ende::Stopp;
    }
    // A check against an absolute source makes a negative value positive: a
    // second read of the lines would check the changed value.
    if (kopfWiederholbar_)
        for (const CParameterEintrag& p : Basis())
            if (std::signbit(p.m_dWert) && p.m_nEinheit >= 1 && p.m_nEinheit <= 4) {
                kopfWiederholbar_ = false;
                break;
            }
    // The definition lines, most of a script, are read where the script
    // keeps them; line takes a copy only of what goes on in it: a block
    // group's head (its parser reads on in line), the line that ends the
    // section or stops the run, and at the file's end the last line read.
    int i = 0;
    bool eof = true;
    const std::string* zuletzt = nullptr;  // the last line read when line does not hold it
    while (const std::string* zeile = LesenOhneKopie()) {
        zuletzt = zeile;
        // A line the script keeps a definition form for starts with the
        // definition keyword, so it is no block group's head either.
        const krv::DefinitionsForm* form = cursor_.GeleseneDefinitionsForm();
        if (form == nullptr) {
            if (Beginnt(*zeile, kBlockAnfang)) {
                kopfWiederholbar_ = false;
                Kopieren(line, *zeile);
                zuletzt = nullptr;
                e_.m_Umgebung.m_nAktuellerIndex = i;
                if (BasisBlockParser(line, i) != 0)
                    return Ende::Stopp;
                continue;
            }
            if (!Beginnt(*zeile, kDefinition)) {
                Kopieren(line, *zeile);
                eof = false;
                break;
            }
        }
        if (i >= size) {
            Kopieren(line, *zeile);
            Fehler(nr.zuViele, 12, Format("%d", size));
            return Ende::Stopp;
        }
        CParameterEintrag& p = Basis()[static_cast<size_t>(i)];
        if (!Definition(*zeile, form, p) || (i < 3 && !(this->*position)(*zeile, p))) {
            Kopieren(line, *zeile);
            return Ende::Stopp;
        }
        ++i;
        if (i >= 3 && !DefinitionsfolgePruefen(i, size, zuletzt)) {
            Kopieren(line, *zuletzt);
            return Ende::Stopp;
        }
    }
    if (eof && zuletzt != nullptr)
        Kopieren(line, *zuletzt);
    if (i < size) {
        Fehler(nr.zuWenige, 12, Format("%d", size), {}, eof ? std::string() : line);
        return Ende::Stopp;
    }
    basisBenannt_ = true;
    return AbschnittsEnde(eof, line);
}

bool Leser::DefinitionsfolgePruefen(int& i, int size, const std::string*& zuletzt)
{
    // The lines are read as LesenOhneKopie reads them (cursor and line
    // count), from the snapshot held here: the check of one line changes
    // neither the snapshot nor the base table.
    const krv::GeleseneZeilen* skript = cursor_.Skript();
    if (skript == nullptr)
        return true;
    const size_t ende = std::min(skript->zeilen.size(), skript->definitionen.size());
    const size_t pos = cursor_.Position();
    if (pos >= ende || i >= size)
        return true;
    const size_t anzahl = std::min(ende - pos, static_cast<size_t>(size - i));
    size_t gelesen = 0;
    const bool ok = krv::DefinitionenPruefen(Basis().data() + i, anzahl, skript->zeilen.data() + pos,
                                             skript->definitionen.data() + pos, e_.m_nSeite, e_.m_FehlerInfo,
                                             e_.m_nAktuelleZeile, gelesen);
    if (gelesen > 0) {
        cursor_.SetPosition(pos + gelesen);
        zuletzt = &skript->zeilen[pos + gelesen - 1];
    }
    if (!ok) {
        i += static_cast<int>(gelesen) - 1;
        return ZeileGescheitert();
    }
    i += static_cast<int>(gelesen);
    return true;
}

int Leser::BlockGruppeLesen(std::string& line, const BlockGruppenFehler& nr, std::vector<CBasisEintragBlock>& blocks,
                            bool positions)
{
    auto fehler = [&](ErrorNumber number, int kind) {
        e_.m_nStatus = 3;
        CFehlerDaten& d = e_.m_FehlerInfo.m_FehlerDaten;
        d.m_nFehlerNr = number;
        d.m_nGruppe = kind;
        d.m_nZeile = e_.m_nAktuelleZeile;
        d.m_strText1.clear();
        d.m_strText3.clear();
        Melden();
        return 1;
    };
    if (!Beginnt(line, kBlockAnfang))
        return fehler(nr.ohneAnfang, 122);
    if (!HatDoppelpunkt(line))
        return fehler(nr.anzahl, 2);
    const int n = Atoi(WertOhneKopie(line));
    if (n < 0 || n > 1000)
        return fehler(nr.anzahl, 2);
    blocks.assign(static_cast<size_t>(n), CBasisEintragBlock());
    for (int b = 0; b < n; ++b) {
        if (!Lesen(line))
            return fehler(nr.endeVorBlock, 122);
        if (!Beginnt(line, kBlockParameter))
            return fehler(nr.ohneBlockzeile, 122);
        const size_t c1 = line.find(':');
        const size_t c2 = c1 == std::string::npos ? c1 : line.find(':', c1 + 1);
        const size_t c3 = c2 == std::string::npos ? c2 : line.find(':', c2 + 1);
        if (c1 == std::string::npos)
            return fehler(nr.ohneDoppelpunkt, 2);
        if (c2 == std::string::npos)
            return fehler(nr.ohneZweiten, 2);
        const int k = Atoi(std::string_view(line).substr(c2 + 1));
        if (k < 0 || k >= n)
            return fehler(nr.nummer, 2);
        if (c3 == std::string::npos)
            return fehler(nr.ohneZeilenzahl, 2);
        const int m = Atoi(std::string_view(line).substr(c3 + 1));
        CBasisEintragBlock header(line.substr(c1 + 1, c2 - c1 - 1), k, m);
        if (positions)
            header.m_nDateiPosition = static_cast<int>(cursor_.Position());
        for (int l = 0; l < m; ++l) {
            std::string z;
            if (!Lesen(z))
                return fehler(nr.endeImBlock, 122);
            header.m_Zeilen.push_back(z);
        }
        CBasisEintragBlock& target = blocks[static_cast<size_t>(k)];
        // A later header of the same position takes its name and numbers and
        // appends its lines.
        target.m_strName = header.m_strName;
        target.m_nK = header.m_nK;
        target.m_nM = header.m_nM;
        target.m_nDateiPosition = header.m_nDateiPosition;
        target.m_Zeilen.insert(target.m_Zeilen.end(), header.m_Zeilen.begin(), header.m_Zeilen.end());
    }
    if (!Lesen(line))
        return fehler(nr.endeVorGruppenende, 122);
    if (!Beginnt(line, kBlockEnde))
        return fehler(nr.ohneGruppenende, 122);
    return 0;
}

int Leser::BasisBlockParser(std::string& line, int& i)
{
    std::vector<CBasisEintragBlock> blocks;
    if (BlockGruppeLesen(line, kBasisBlockFehler, blocks, false) != 0)
        return 1;
    const int size = static_cast<int>(Basis().size());
    while (i < size && Basis()[static_cast<size_t>(i)].m_nEinheit == 5) {
        const CBasisEintragBlock* blk =
            GewaehlterBlock(Basis()[static_cast<size_t>(i)], blocks, krv::kErrBlockSelectionOutOfRange,
                            krv::kErrBlockSelectionNameOrGraphicEmpty);
        if (blk == nullptr)
            return 1;
        for (const std::string& z : blk->m_Zeilen) {
            ++i;
            if (i >= size)
                return e_.SetFehler(3, krv::kErrScriptPastEndOrGraphicSideNoColon, 124), 1;
            if (!Definition(z, Basis()[static_cast<size_t>(i)]))
                return 1;
        }
        ++i;
    }
    return 0;
}

// ---- "Anzahl NC-Parameter" -------------------------------------------------

int Leser::Tiefenkorrektur(bool& korrigiert, double& gemerkt)
{
    korrigiert = false;
    if (e_.m_ToolData.m_AssignedPlace.m_nZusatz != 2)
        return 0;
    CToolData tool;
    if (!e_.m_ToolData.GetToolData(tool))
        return 0;
    const double overhang = tool.m_dLaenge1 - tool.m_dHalterLaenge - tool.m_dLaenge2;
    const int d = e_.GetTiefenParameterIndex();
    const int z = e_.GetTiefenBezugIndex();
    // The correction needs the depth parameters among the base parameters.
    if (d == -1 || z == -1 || d >= static_cast<int>(Basis().size()) || z >= static_cast<int>(Basis().size())) {
        Fehler(kErrTaskBusyOrTablesShort, 11, {}, Format("%d", static_cast<int>(Basis().size())));
        return 1;
    }
    gemerkt = Basis()[static_cast<size_t>(d)].m_dWert;
    Basis()[static_cast<size_t>(d)].m_dWert -= overhang;
    Basis()[static_cast<size_t>(z)].m_dWert -= overhang;
    const int a = MaschinenAchse(e_.m_nSeite, e_.m_nSpiegelachse, 4);
    const int s = Vorzeichen(e_.m_nSeite, e_.m_nSpiegelachse, 4);
    if (a != 20 && a != 22 && a != 24) {
        Fehler(kErrScriptPositionAxisNotXyz, 85, Format("%d", 4), Format("%d", a));
        return 1;
    }
    Koordinate(e_, a) -= s * overhang;
    korrigiert = true;
    return 0;
}

Leser::Ende Leser::NcParameter(const std::string& kopf, std::string& line)
{
    bool korrigiert = false;
    double gemerkt = 0.0;
    if (Tiefenkorrektur(korrigiert, gemerkt) != 0)
        return Ende::Stopp;
    if (e_.m_pBgDaten == nullptr) {
        Fehler(krv::kErrScriptNcBlockUnreadable, 8);
        return Ende::Stopp;
    }
    if (!HatDoppelpunkt(kopf)) {
        Fehler(krv::kErrScriptNcBlockUnreadable, 2, {}, {}, kopf);
        return Ende::Stopp;
    }
    const std::string_view value = WertOhneKopie(kopf);
    const bool frage = !value.empty() && value[0] == '?';
    // In "?" mode the table may hold up to 3000 parameters; it grows as they
    // are assigned and ends at the number assigned.
    const int n = frage ? 3000 : std::max(0, std::min(Atoi(value), 3000));
    ncGrenze_ = n;
    // The buffer is taken once: neither an assignment nor the block parser
    // shares or replaces it.
    CParameterArray& nc = NcVorbelegen(frage ? 0 : static_cast<size_t>(n));
    int j = 0;
    bool eof = false;
    // The lines are read where the script keeps them; only the block parser,
    // which reads on by itself, gets a copy of its first line.
    const bool gelesen = AbschnittLesenOhneKopie(line, eof, [&](const std::string& zeile) {
        if (zeile.empty())
            return Zeilenschritt::Weiter;
        if (frage && Beginnt(zeile, kBlockAnfang)) {
            line = zeile;
            return NcBlockParser(line, j) != 0 ? Zeilenschritt::Stopp : Zeilenschritt::Weiter;
        }
        if (!Beginnt(zeile, kZuweisung))
            return Zeilenschritt::Ende;
        if (j >= ncGrenze_) {
            Fehler(krv::kErrScriptNcTooManyAssignments, 13, Format("%d", ncGrenze_));
            return Zeilenschritt::Stopp;
        }
        if (j >= static_cast<int>(nc.size()))
            nc.resize(static_cast<size_t>(j) + 1);
        e_.m_Umgebung.m_nAktuellerIndex = j;
        CParameterEintrag& p = nc[static_cast<size_t>(j)];
        if (!Zuweisung(zeile, &p, 0, true))
            return Zeilenschritt::Stopp;
        const std::string* definition = LesenOhneKopie();
        if (definition == nullptr) {
            Fehler(krv::kErrScriptNcDefinitionAtEnd, 12);
            return Zeilenschritt::Stopp;
        }
        if (!Beginnt(*definition, kDefinition)) {
            Fehler(krv::kErrScriptNcDefinitionMissing, 2, {}, {}, *definition);
            return Zeilenschritt::Stopp;
        }
        if (!GeleseneDefinition(*definition, p))
            return Zeilenschritt::Stopp;
        ++j;
        return Zeilenschritt::Weiter;
    });
    if (!gelesen)
        return Ende::Stopp;
    if (j < ncGrenze_) {
        if (frage) {
            nc.resize(static_cast<size_t>(j));
        } else {
            Fehler(krv::kErrScriptNcTooFewAssignments, 13, Format("%d", ncGrenze_));
            return Ende::Stopp;
        }
    }
    if (korrigiert)
        Basis()[static_cast<size_t>(e_.GetTiefenParameterIndex())].m_dWert = gemerkt;
    return AbschnittsEnde(eof, line);
}

const CBasisEintragBlock* Leser::GewaehlterBlock(const CParameterEintrag& sel,
                                                 const std::vector<CBasisEintragBlock>& blocks, ErrorNumber ausserhalb,
                                                 ErrorNumber falscherName)
{
    const int v = static_cast<int>(sel.m_dWert);
    if (sel.m_nAchse != 30 || v < 0 || v >= static_cast<int>(blocks.size())) {
        e_.SetFehler(3, ausserhalb, 123);
        return nullptr;
    }
    const CBasisEintragBlock& blk = blocks[static_cast<size_t>(v)];
    if (blk.m_strName != sel.m_strName) {
        e_.SetFehler(3, falscherName, 123);
        return nullptr;
    }
    return &blk;
}

int Leser::NcBlockParser(std::string& line, int& j)
{
    std::vector<CBasisEintragBlock> blocks;
    if (BlockGruppeLesen(line, kNcBlockFehler, blocks, false) != 0)
        return 1;
    const int size = static_cast<int>(Basis().size());
    int steps = 0;
    for (int& i = blockIndex_; i < size; ++i) {
        const CParameterEintrag& sel = Basis()[static_cast<size_t>(i)];
        if (sel.m_nEinheit != 5)
            continue;
        if (++steps > size)
            return e_.SetFehler(3, krv::kErrScriptRepeatsWithoutEnd, 124), 1;
        const CBasisEintragBlock* gewaehlt =
            GewaehlterBlock(sel, blocks, krv::kErrGraphicBlockSelectionOutOfRange, krv::kErrGraphicBlockSelectionName);
        if (gewaehlt == nullptr)
            return 1;
        const CBasisEintragBlock& blk = *gewaehlt;
        for (auto it = blk.m_Zeilen.begin(); it != blk.m_Zeilen.end(); ++it) {
            if (!Beginnt(*it, kZuweisung))
                break;
            auto def = std::next(it);
            if (def == blk.m_Zeilen.end() || j >= ncGrenze_)
                break;
            if (j >= static_cast<int>(Nc().size()))
                Nc().resize(static_cast<size_t>(j) + 1);
            e_.m_Umgebung.m_nAktuellerIndex = j;
            CParameterEintrag& p = Nc()[static_cast<size_t>(j)];
            if (!Zuweisung(*it, &p, 0, true) || !Definition(*def, p))
                return 1;
            ++j;
            it = def;
        }
    }
    return 0;
}

// ---- Polygon, range, boxes, vectors ---------------------------------------

CParameterArray& Leser::NcVorbelegen(size_t n)
{
    // A buffer shared with a copy of the entry would be copied only to be
    // reset: it gets an empty table of its own instead.
    TabellenZeiger& zeiger = e_.m_Umgebung.Tabelle(ParameterTabellen::U);
    if (CParameterTabelle* eigene = zeiger.Eigene())
        eigene->GeteiltesLoslassen();
    CParameterArray& nc = *zeiger;
    if (nc.capacity() < n)
        nc.reserve(std::max(n, kKoordinatenRaum));
    ParameterTabelleVorbelegen(nc, n);
    return nc;
}

bool Leser::Koordinaten(std::string& line, size_t n, const KoordinatenFehler& nr, bool incremental, bool& eof)
{
    CParameterArray& nc = NcVorbelegen(n);
    size_t i = 0;
    const bool gelesen =
        AbschnittLesenMitFormen(line, eof, [&](const std::string& zeile, const krv::ZuweisungsForm* form) {
            if (!Beginnt(zeile, kZuweisung))
                return Zeilenschritt::Ende;
            if (i >= n) {
                Fehler(nr.zuViele, 13, Format("%d", static_cast<int>(n)));
                return Zeilenschritt::Stopp;
            }
            // As Koordinatenzuweisung, with the form in hand.
            e_.m_Umgebung.m_nAktuellerIndex = static_cast<int>(i);
            CParameterEintrag& p = nc[i];
            if (!Zuweisung(zeile, form, p, e_.m_nZuweisungsAchse, false) ||
                !Punktkonvertierung(p, nr.code, nr.einheit, incremental))
                return Zeilenschritt::Stopp;
            ++i;
            return Zeilenschritt::Weiter;
        });
    if (!gelesen)
        return false;
    if (i < n) {
        Fehler(nr.zuWenige, 13, Format("%d", static_cast<int>(n)));
        return false;
    }
    return true;
}

Leser::Ende Leser::Polygon(const std::string& kopf, std::string& line)
{
    e_.m_Verfahrpolygon.clear();
    if (e_.m_pBgDaten == nullptr) {
        Fehler(krv::kErrGeometryBlockUnreadable, 8);
        return Ende::Stopp;
    }
    const size_t c1 = kopf.find(':');
    if (c1 == std::string::npos || kopf.find(':', c1 + 1) == std::string::npos) {
        Fehler(krv::kErrGeometryBlockUnreadable, 2, {}, {}, kopf);
        return Ende::Stopp;
    }
    CParameterArray& nc = NcVorbelegen(3);
    CVektor punkt;
    int k = 0;
    bool eof = false;
    const bool gelesen = AbschnittLesenOhneKopie(line, eof, [&](const std::string& zeile) {
        if (!Beginnt(zeile, kZuweisung))
            return Zeilenschritt::Ende;
        CParameterEintrag* p = Koordinatenzuweisung(nc, zeile, static_cast<size_t>(k));
        if (p == nullptr || !Punktkonvertierung(*p, krv::kErrGeometryBadCode, krv::kErrGeometryNotLength))
            return Zeilenschritt::Stopp;
        if (++k < 3)
            return Zeilenschritt::Weiter;
        k = 0;
        for (const CParameterEintrag& q : nc) {
            if (q.m_nEinheit != 2) {
                Fehler(krv::kErrGeometryCoordinateNotLength, 22, {}, Format("%d", q.m_nEinheit));
                return Zeilenschritt::Stopp;
            }
            if (q.m_nAchse == 20 || q.m_nAchse == 22 || q.m_nAchse == 24)
                Komponente(punkt, q.m_nAchse) = q.m_dWert + Koordinate(e_, q.m_nAchse);
        }
        e_.m_Verfahrpolygon.push_back(punkt);
        return Zeilenschritt::Weiter;
    });
    if (!gelesen)
        return Ende::Stopp;
    if (k != 0) {
        Fehler(krv::kErrGeometryTooFewAssignments, 13, Format("%d", 3));
        return Ende::Stopp;
    }
    return AbschnittsEnde(eof, line);
}

Leser::Ende Leser::Bereich(const std::string&, std::string& line)
{
    e_.m_BereichA.Leeren();
    BasisBereich b;
    if (e_.m_pBgDaten == nullptr) {
        Fehler(krv::kErrGeometryBlockUnreadable, 8);
        return Ende::Stopp;
    }
    bool eof = false;
    if (!Koordinaten(line, 6,
                     {krv::kErrGeometryTooManyAssignments, krv::kErrGeometryTooManyOrBadAxis,
                      krv::kErrGeometryBadAxisOrNotLength, krv::kErrGeometryTooFewOrNotLength},
                     false, eof))
        return Ende::Stopp;
    while (!eof && line.empty())
        eof = !Lesen(line);
    if (eof) {
        Fehler(krv::kErrGeometryIncomplete, 2);
        return Ende::Stopp;
    }
    for (const CParameterEintrag& p : Nc()) {
        if (p.m_nEinheit != 2) {
            Fehler(krv::kErrRangeOrVectorNotLength, 22, {}, Format("%d", p.m_nEinheit));
            return Ende::Stopp;
        }
        if (p.m_nAchse == 20 || p.m_nAchse == 22 || p.m_nAchse == 24) {
            const double v = p.m_dWert + Koordinate(e_, p.m_nAchse);
            b.Erweitern((p.m_nAchse - 20) / 2, v);
        }
    }
    e_.m_BereichA = b;
    e_.m_VerfahrbereichMinRoh = b.m_Min;
    e_.m_VerfahrbereichMaxRoh = b.m_Max;
    if (!Beginnt(line, kStartEnde)) {
        Fehler(krv::kErrRangeWithoutStartEnd, 2, {}, {}, line);
        return Ende::Stopp;
    }
    if (!Koordinaten(line, 6,
                     {krv::kErrGeometryTooManyOrFirstLine, krv::kErrGeometryBadCode, krv::kErrGeometryNotLength,
                      krv::kErrGeometryTooFewAssignments},
                     false, eof))
        return Ende::Stopp;
    const CParameterArray& nc = Nc();
    for (size_t i = 0; i < 6; ++i) {
        const CParameterEintrag& p = nc[i];
        if (p.m_nEinheit != 2) {
            Fehler(krv::kErrGeometryCoordinateNotLength, 22, {}, Format("%d", p.m_nEinheit));
            return Ende::Stopp;
        }
        if (p.m_nAchse == 20 || p.m_nAchse == 22 || p.m_nAchse == 24)
            Komponente(i < 3 ? e_.m_Start : e_.m_Ende, p.m_nAchse) = p.m_dWert + Koordinate(e_, p.m_nAchse);
    }
    if (!AnfahrwegPruefen())
        return Ende::Stopp;
    return AbschnittsEnde(eof, line);
}

bool Leser::AnfahrwegPruefen()
{
    if (g_pGlobalMachineManager == nullptr) {
        Fehler(kErrMachineCheckFailed, 84);
        return false;
    }
    int result = 2;
    std::string text;
    if (e_.m_ToolData.m_AssignedPlace.IsValid())
        if (BasisEintragDienste* d = GetBasisEintragDienste())
            result = d->CheckApproach(e_, text);
    if (result == 0)
        return true;
    bool ok = false;
    if (result >= 3 && result <= 5) {
        static constexpr ErrorNumber kNr[] = {kErrApproachCollision, kErrApproachLeavesLimits,
                                              kErrTraverseRangeOutsideLimits};
        static constexpr int kKind[] = {130, 130, 101};
        static constexpr unsigned kText[] = {34676, 33845, 33846};
        if (!e_.m_ToolData.m_FoundPlace.IsValid()) {
            e_.m_ToolData.m_FoundPlace = e_.m_ToolData.m_AssignedPlace;
            e_.m_ToolData.m_nFoundValue = result;
        }
        e_.m_nStatus = 2;
        CFehlerDaten& d = e_.m_FehlerInfo.m_FehlerDaten;
        d.m_nFehlerNr = kNr[result - 3];
        d.m_nGruppe = kKind[result - 3];
        d.m_strText1 = g_pGlobalMachineManager->LoadText(kText[result - 3]);
        d.m_nZeile = e_.m_nAktuelleZeile;
        ok = true;
    } else {
        Fehler(krv::kErrMachineCheckFailed, 84, {}, Format("%d: %s", result, text.c_str()));
    }
    if (satz_.m_pArbeit && satz_.m_pArbeit->size() > 14)
        (*satz_.m_pArbeit)[14].m_dWert = 0.0;
    return ok;
}

Leser::Ende Leser::Quader(const std::string& kopf, std::string& line, bool freischnitt)
{
    if (e_.m_pBgDaten == nullptr) {
        Fehler(krv::kErrGeometryBlockUnreadable, 8);
        return Ende::Stopp;
    }
    if (!Beginnt(kopf, freischnitt ? kFreischnittquader : kFreiQuader)) {
        Fehler(krv::kErrGeometryBlockUnreadable, 2, {}, {}, kopf);
        return Ende::Stopp;
    }
    bool eof = false;
    if (!Koordinaten(line, 12,
                     {krv::kErrGeometryTooManyOrFirstLine, krv::kErrGeometryBadCode, krv::kErrGeometryNotLength,
                      krv::kErrGeometryTooFewAssignments},
                     true, eof))
        return Ende::Stopp;
    CVektor ecke, kante[3];
    const CParameterArray& nc = Nc();
    for (size_t k = 0; k < 12; ++k) {
        const CParameterEintrag& p = nc[k];
        if (p.m_nEinheit != 2) {
            Fehler(krv::kErrGeometryCoordinateNotLength, 22, {}, Format("%d", p.m_nEinheit));
            return Ende::Stopp;
        }
        if (k < 3) {
            if (p.m_nAchse == 20 || p.m_nAchse == 22 || p.m_nAchse == 24)
                Komponente(ecke, p.m_nAchse) = p.m_dWert + Koordinate(e_, p.m_nAchse);
        } else if (p.m_nAchse == 10 || p.m_nAchse == 12 || p.m_nAchse == 14) {
            Komponente(kante[(k - 3) / 3], p.m_nAchse) = p.m_dWert;
        }
    }
    CVektor n = kante[0];
    n.Kreuzprodukt(kante[1]);
    if (n.Skalarprodukt(kante[2]) < 0.0)
        kante[2] = kante[2] * -1.0;
    for (CVektor& v : kante) {
        const double len = v.Betrag();
        if (len > 0.0)
            v = v * ((len + 0.2) / len);
    }
    CKollQuader& box = freischnitt ? e_.Freischnittquader() : e_.FreiQuaderNachBearbeitung();
    box.AusEckeUndKantenErzeugen(ecke, kante[0], kante[1], kante[2]);
    (freischnitt ? e_.m_nFreischnittVolumen : e_.m_nFreiNachVolumen) = box.HatVolumen() ? 1 : 0;
    return AbschnittsEnde(eof, line);
}

Leser::Ende Leser::Vektor(const std::string& kopf, std::string& line, int which)
{
    // which: 0 direction, 1 reference, 2 plunge.
    static constexpr ErrorNumber kNoBg[] = {kErrGeometryBlockUnreadable, kErrRangeWithoutStartEnd,
                                            kErrGeometryBlockUnreadable};
    static constexpr ErrorNumber kKeyword[] = {kErrGeometryBlockUnreadable, kErrGeometryTooManyOrFirstLine,
                                               kErrGeometryBlockUnreadable};
    static constexpr ErrorNumber kTooMany[] = {kErrGeometryTooManyOrBadAxis, kErrGeometryTooManyAssignments,
                                               kErrGeometryTooManyOrBadAxis};
    static constexpr ErrorNumber kBadCode[] = {kErrGeometryBadAxisOrNotLength, kErrGeometryTooManyOrBadAxis,
                                               kErrGeometryBadAxisOrNotLength};
    static constexpr ErrorNumber kBadUnit[] = {kErrGeometryTooFewOrNotLength, kErrGeometryBadAxisOrNotLength,
                                               kErrGeometryTooFewOrNotLength};
    static constexpr ErrorNumber kTooFew[] = {kErrGeometryIncomplete, kErrGeometryTooFewOrNotLength,
                                              kErrGeometryIncomplete};
    static constexpr std::string_view kWords[] = {kRichtungsvektor, kReferenzvektor, kEintauchvektor};
    const size_t w = static_cast<size_t>(which);
    if (e_.m_pBgDaten == nullptr) {
        Fehler(kNoBg[w], 8);
        return Ende::Stopp;
    }
    if (!Beginnt(kopf, kWords[w])) {
        Fehler(kKeyword[w], 2, {}, {}, kopf);
        return Ende::Stopp;
    }
    bool eof = false;
    if (!Koordinaten(line, which == 0 ? 4 : 3, {kTooMany[w], kBadCode[w], kBadUnit[w], kTooFew[w]}, false, eof))
        return Ende::Stopp;
    CVektor& target = which == 0 ? e_.m_Richtung : which == 1 ? e_.m_Referenz : e_.m_Eintauch;
    const CParameterArray& nc = Nc();
    for (size_t k = 0; k < 3; ++k) {
        const CParameterEintrag& p = nc[k];
        if (p.m_nEinheit != 2) {
            Fehler(krv::kErrRangeOrVectorNotLength, 22, {}, Format("%d", p.m_nEinheit));
            return Ende::Stopp;
        }
        if (p.m_nAchse == 20 || p.m_nAchse == 22 || p.m_nAchse == 24)
            Komponente(target, p.m_nAchse) = p.m_dWert;
    }
    target.x = std::clamp(target.x, -1.0, 1.0);
    target.y = std::clamp(target.y, -1.0, 1.0);
    target.z = std::clamp(target.z, -1.0, 1.0);
    if (which == 0)
        e_.m_dRichtungswert = nc[3].m_dWert;
    return AbschnittsEnde(eof, line);
}

bool Leser::EndePruefen()
{
    CSaveMachine* proxy =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(e_.m_nMaschinenTyp) : nullptr;
    if (proxy != nullptr) {
        // The record is read where the stock snapshot keeps it; only without
        // a snapshot is it copied.
        const CToolPlace& place = e_.m_ToolData.m_AssignedPlace;
        if (const std::shared_ptr<const CToolStockManager> stocks = proxy->GetToolSnapshot()) {
            const CToolData* tool = stocks->FindToolData(place);
            if (tool != nullptr && tool->m_nWzTyp != 0)
                return true;
        } else {
            CToolData tool;
            if (proxy->GetToolData(place, tool) && tool.m_nWzTyp != 0)
                return true;
        }
    }
    Fehler(krv::kErrToolUnknownOrSourceLetterUnknown, 84, e_.m_FehlerInfo.m_FehlerDaten.m_strText1,
           e_.m_FehlerInfo.m_FehlerDaten.m_strText2, {});
    return false;
}

// ---- The main loop ---------------------------------------------------------

int Leser::Hauptlauf(int level)
{
    level_ = level;
    file_ = e_.SkriptVorbereiten(satz_);
    if (file_ == nullptr) {
        Fehler(krv::kErrSetUpBusyOrScriptMissing, 14, e_.GetBasiselementName());
        return 1;
    }
    SkriptSetzen(file_->Skript());
    if (e_.m_pBgDaten == nullptr) {
        Fehler(krv::kErrSetUpBusyOrScriptMissing, 8);
        return 1;
    }
    // Tables the reader addresses by index must be long enough.
    if (satz_.m_pBasis == nullptr || satz_.m_pSystem == nullptr || satz_.m_pOffset == nullptr ||
        satz_.m_pArbeit == nullptr || satz_.m_pSystem->size() < 36 || satz_.m_pOffset->size() < 3 ||
        satz_.m_pArbeit->size() < 15) {
        Fehler(krv::kErrTaskBusyOrTablesShort, 11, {},
               Format("%d", satz_.m_pSystem ? static_cast<int>(satz_.m_pSystem->size()) : 0));
        return 1;
    }
    const std::string* erste = LesenOhneKopie();
    if (erste == nullptr) {
        Fehler(krv::kErrGenerationBusyOrScriptEmpty, 2);
        return 1;
    }
    kopfWiederholbar_ = true;
    basisBenannt_ = false;
    Zeilenpuffer puffer;
    return Zeilenlauf(puffer.Text(), HauptSchluessel(), true, erste);
}

std::span<const Leser::Schluessel> Leser::HauptSchluessel()
{
    static constexpr Schluessel kTabelle[] = {
        {kTestausgabeEinAus, &Leser::TestOutputSwitch, kErrLineNoColonOrField},
        {kAnfangTestausgabe, &Leser::Testausgabe},
        {kAuswertungAbbrechen, &Leser::StopRun, kErrScriptStopLineNoColon},
        {kAuswertungBeenden, &Leser::FinishRun},
        {kSprungziel, &Leser::JumpLine},
        {kSprungbedingung, &Leser::JumpLine},
        {kBearbeitungsseite, &Leser::TopSide, kErrPlaceReportedOftenOrSideLine},
        {kZulSeiten, &Leser::AllowedSides},
        {kWeitereSeiten, &Leser::FurtherSides, kErrScriptFurtherSidesNoColon},
        {kZulSpiegelachsen, &Leser::MirrorAxes, kErrScriptMirrorAxesNoColon},
        {kAnzahlVariablen, &Leser::VariableCount, kErrScriptVariableCountNoColon},
        {kAnzahlBasis, &Leser::BasisParameter},
        {kNcUnterprogramm, &Leser::NcSubprogram, kErrScriptNcSubroutineNoColon},
        {kWerkzeugparameter, &Leser::ToolLine},
        {kVerfahrpolygon, &Leser::Polygon},
        {kVerfahrbereich, &Leser::Bereich},
        {kFreischnittquader, &Leser::ClearanceBox},
        {kFreiQuader, &Leser::FreeBoxAfter},
        {kAnzahlNc, &Leser::NcParameter},
        {kRichtungsvektor, &Leser::DirectionVector},
        {kReferenzvektor, &Leser::ReferenceVector},
        {kEintauchvektor, &Leser::PlungeVector},
        {kZuweisung, &Leser::AssignmentLine},
    };
    return kTabelle;
}

namespace {

using SchluesselIndex = krv::skript::SchluesselIndex<Leser::Zeilenhandler>;
// The row of each line of a snapshot in one pass's table; -1: none.
using Zeilenreihen = std::vector<std::int8_t>;

// The keyword rows of a snapshot's lines in one of the two passes' tables
// (art 0 main, 1 graphic), found once per thread and snapshot: every run of
// a script meets the same lines. An entry names its snapshot weakly, so a
// snapshot that is gone (and one made later at its address) is never taken
// for it. Null for a table too long for the rows.
std::shared_ptr<const Zeilenreihen> SchluesselZeilen(const std::shared_ptr<const krv::GeleseneZeilen>& skript,
                                                     size_t art, const SchluesselIndex& index)
{
    struct Eintrag {
        const krv::GeleseneZeilen* roh = nullptr;
        std::weak_ptr<const krv::GeleseneZeilen> skript;
        std::shared_ptr<const Zeilenreihen> reihen;
    };
    static constexpr size_t kEintraege = 16;
    struct Vorrat {
        std::array<Eintrag, kEintraege> eintraege;
        size_t naechster = 0;
    };
    thread_local std::array<Vorrat, 2> vorraete;
    const auto tabelle = index.Tabelle();
    if (tabelle.size() > 127)
        return nullptr;
    Vorrat& vorrat = vorraete[art];
    for (const Eintrag& e : vorrat.eintraege)
        if (e.roh == skript.get() && !e.skript.expired())
            return e.reihen;
    auto reihen = std::make_shared<Zeilenreihen>(skript->zeilen.size(), std::int8_t{-1});
    for (size_t i = 0; i < skript->zeilen.size(); ++i)
        if (const Leser::Schluessel* k = index.Finden(skript->zeilen[i]))
            (*reihen)[i] = static_cast<std::int8_t>(k - tabelle.data());
    Eintrag& e = vorrat.eintraege[vorrat.naechster];
    vorrat.naechster = (vorrat.naechster + 1) % kEintraege;
    e.roh = skript.get();
    e.skript = skript;
    e.reihen = reihen;
    return reihen;
}

}  // namespace

int Leser::Zeilenlauf(std::string& line, std::span<const Schluessel> tabelle, bool endePruefen,
                      const std::string* erste)
{
    // The two passes' tables are indexed once; any other is searched row by row.
    static const krv::skript::SchluesselIndex<Zeilenhandler> haupt(HauptSchluessel());
    static const krv::skript::SchluesselIndex<Zeilenhandler> graphik(GraphikSchluessel());
    // The rows of the main table whose lines keep kopfWiederholbar_, a bit each.
    static const std::uint64_t wiederholbar = [] {
        std::uint64_t bits = 0;
        const std::span<const Schluessel> t = HauptSchluessel();
        for (size_t i = 0; i < t.size() && i < 64; ++i)
            if (Wiederholbar(t[i].handler))
                bits |= std::uint64_t{1} << i;
        return bits;
    }();
    const krv::skript::SchluesselIndex<Zeilenhandler>* index =
        tabelle.data() == haupt.Tabelle().data() && tabelle.size() == haupt.Tabelle().size()       ? &haupt
        : tabelle.data() == graphik.Tabelle().data() && tabelle.size() == graphik.Tabelle().size() ? &graphik
                                                                                                   : nullptr;
    // A line where the snapshot keeps it has its row looked up once per
    // thread; a line in the buffer is searched.
    std::shared_ptr<const Zeilenreihen> reihen;
    std::uintptr_t zeilenAnfang = 0;
    std::uintptr_t zeilenBytes = 0;
    if (index != nullptr && skript_ != nullptr && cursor_.Skript() == skript_.get()) {
        reihen = SchluesselZeilen(skript_, index == &haupt ? 0 : 1, *index);
        zeilenAnfang = reinterpret_cast<std::uintptr_t>(skript_->zeilen.data());
        zeilenBytes = reihen != nullptr ? skript_->zeilen.size() * sizeof(std::string) : 0;
    }
    auto gehalten = [&](const std::string* z) {
        return reinterpret_cast<std::uintptr_t>(z) - zeilenAnfang < zeilenBytes;
    };
    auto finden = [&](const std::string* z) -> const Schluessel* {
        // A buffer that holds the text of the kept line last copied into it
        // has that line's row.
        if (z == &line && gehalten(kopieVon_) && kopieVon_->size() == line.size() &&
            std::char_traits<char>::compare(kopieVon_->data(), line.data(), line.size()) == 0)
            z = kopieVon_;
        if (gehalten(z)) {
            const int reihe = (*reihen)[(reinterpret_cast<std::uintptr_t>(z) - zeilenAnfang) / sizeof(std::string)];
            return reihe < 0 ? nullptr : &tabelle[static_cast<size_t>(reihe)];
        }
        return index != nullptr ? index->Finden(*z) : krv::skript::Finden(tabelle, *z);
    };
    // The current line: where the script keeps it, or in line once a handler
    // that reads on has taken it there.
    const std::string* zeile = erste != nullptr ? erste : &line;
    for (;;) {
        Ende r = Ende::Weiter;
        if (const Schluessel* k = finden(zeile)) {
            if (kopfWiederholbar_) {
                const size_t reihe = static_cast<size_t>(k - tabelle.data());
                if (index != &haupt || reihe >= 64 || ((wiederholbar >> reihe) & 1) == 0)
                    kopfWiederholbar_ = false;
            }
            // The colon mostly follows the keyword at once.
            if (k->ohneDoppelpunkt != kErrNone &&
                !(zeile->size() > k->wort.size() && (*zeile)[k->wort.size()] == ':') && !HatDoppelpunkt(*zeile)) {
                Fehler(k->ohneDoppelpunkt, 2, {}, {}, *zeile);
                return 1;
            }
            if (k->handler.pruefen != nullptr) {
                r = (this->*k->handler.pruefen)(*zeile);
            } else if (k->handler.abschnitt != nullptr) {
                r = (this->*k->handler.abschnitt)(*zeile, line);
            } else {
                if (zeile != &line) {
                    line = *zeile;
                    zeile = &line;
                }
                r = (this->*k->handler.lesen)(line);
            }
        }
        switch (r) {
        case Ende::Stopp: e_.m_nStatus = 3; return 1;
        case Ende::Abbruch: return 1;
        case Ende::Fertig:
        case Ende::Dateiende: return !endePruefen || EndePruefen() ? 0 : 1;
        case Ende::Zeile: zeile = &line; continue;
        case Ende::Weiter: break;
        }
        zeile = LesenOhneKopie();
        if (zeile == nullptr)
            return !endePruefen || EndePruefen() ? 0 : 1;
    }
}

bool Leser::Wiederholbar(const Zeilenhandler& h)
{
    // Each sets only what its line, the side and the base values give (the
    // definitions are watched in BasisDefinitionen); the tool line is the
    // one that asks.
    return h == Zeilenhandler(&Leser::TopSide) || h == Zeilenhandler(&Leser::AllowedSides) ||
           h == Zeilenhandler(&Leser::FurtherSides) || h == Zeilenhandler(&Leser::MirrorAxes) ||
           h == Zeilenhandler(&Leser::VariableCount) || h == Zeilenhandler(&Leser::NcSubprogram) ||
           h == Zeilenhandler(&Leser::BasisParameter) || h == Zeilenhandler(&Leser::ToolLine);
}

Leser::Ende Leser::TestOutputSwitch(const std::string& line)
{
    e_.m_nTestausgabe = Atoi(WertOhneKopie(line)) != 0;
    return Ende::Weiter;
}

Leser::Ende Leser::FinishRun(const std::string&)
{
    return Ende::Fertig;
}

Leser::Ende Leser::JumpLine(const std::string& line)
{
    return Sprung(line) ? Ende::Weiter : Ende::Stopp;
}

Leser::Ende Leser::AssignmentLine(const std::string& line)
{
    return Zuweisung(line, nullptr, 0, false) ? Ende::Weiter : Ende::Stopp;
}

Leser::Ende Leser::StopRun(const std::string& line)
{
    Fehler(krv::kErrScriptStopped, Atoi(WertOhneKopie(line)), {}, {}, line);
    return Ende::Abbruch;
}

Leser::Ende Leser::TopSide(const std::string& line)
{
    e_.m_nSeiteGelesen = 1;
    if (!Beginnt(WertOhneKopie(line), "oben")) {
        Fehler(krv::kErrScriptSideNotTop, 19, Wert(line), {}, line);
        return Ende::Abbruch;
    }
    return Ende::Weiter;
}

Leser::Ende Leser::AllowedSides(const std::string& line)
{
    if (e_.SeitenvektorenSetzen(e_.m_nSeite) != 0) {
        Fehler(krv::kErrScriptSideOutOfRange, 19, Wert(line), {}, line);
        return Ende::Abbruch;
    }
    return Ende::Weiter;
}

Leser::Ende Leser::FurtherSides(const std::string& line)
{
    *e_.m_pStrings[CBasisEintrag::kNameWeitereSeiten] = line;
    return Ende::Weiter;
}

Leser::Ende Leser::MirrorAxes(const std::string& line)
{
    e_.m_nEinheitenseite = Einheitenseite(e_.m_nSeite, e_.m_nSpiegelachse);
    if (e_.m_nEinheitenseite != 1 && e_.m_nEinheitenseite != 2) {
        Fehler(krv::kErrScriptSideMirrorNotAllowed, 100, {}, {}, line);
        return Ende::Abbruch;
    }
    auto setze = [&](size_t i, double v) {
        CParameterEintrag& p = System()[i];
        p.m_dWert = v;
        p.m_nEinheit = 4;
        p.m_nAchse = 30;
    };
    setze(10, e_.m_nSeite);
    setze(11, e_.m_nSpiegelachse);
    setze(30, e_.m_bGespiegelt ? 0.0 : 1.0);
    return Ende::Weiter;
}

Leser::Ende Leser::VariableCount(const std::string& line)
{
    Variablen().resize(static_cast<size_t>(std::clamp(Atoi(WertOhneKopie(line)), 0, 3000)));
    return Ende::Weiter;
}

Leser::Ende Leser::NcSubprogram(const std::string& line)
{
    *e_.m_pStrings[CBasisEintrag::kNameNcUnterprogramm] = RestOhneKopie(line);
    return Ende::Weiter;
}

Leser::Ende Leser::ToolLine(std::string& line)
{
    return Werkzeug(line, level_);
}

Leser::Ende Leser::ClearanceBox(const std::string& kopf, std::string& line)
{
    return Quader(kopf, line, true);
}

Leser::Ende Leser::FreeBoxAfter(const std::string& kopf, std::string& line)
{
    return Quader(kopf, line, false);
}

Leser::Ende Leser::DirectionVector(const std::string& kopf, std::string& line)
{
    return Vektor(kopf, line, 0);
}

Leser::Ende Leser::ReferenceVector(const std::string& kopf, std::string& line)
{
    return Vektor(kopf, line, 1);
}

Leser::Ende Leser::PlungeVector(const std::string& kopf, std::string& line)
{
    return Vektor(kopf, line, 2);
}

}  // namespace krv::basis

// ---- Entry operations of the main pass ---------------------------------------

CBasisFile* CBasisEintrag::SkriptVorbereiten(const BasisParameterSatz& satz)
{
    m_dPosX = m_dPosY = m_dPosZ = 0.0;
    // The requirement bounds back to their start; length 3, radius 3, angle,
    // the article number and the reach limit keep what the creator left.
    CToolData& lo = m_ToolData.m_ToolMin.Write();
    CToolData& hi = m_ToolData.m_ToolMax.Write();
    for (CToolData* t : {&lo, &hi}) {
        const double b = t == &lo ? -100000.0 : 100000.0;
        t->m_nWzTyp = t->m_nGewindeart = t->m_nRichtung = -1;
        t->m_dLaenge1 = t->m_dLaenge2 = t->m_dRadius1 = t->m_dRadius2 = t->m_dSchneidenbreite = b;
        t->m_dGewindegroesse = t->m_dHalterLaenge = t->m_dExtra10 = b;
        t->m_dVorschubBohren = t->m_dVorschubFraesen = t->m_dDrehzahl = t->m_dHalterRadius = t->m_dRadius4 = b;
        t->m_strZusatz.clear();
    }
    m_VerfahrbereichMinRoh = CVektor(100000.0, 100000.0, 100000.0);
    m_VerfahrbereichMaxRoh = CVektor(-100000.0, -100000.0, -100000.0);
    m_BereichC.Leeren();
    m_nTestausgabe = 0;
    m_FehlerInfo.m_FehlerDaten.m_strMeldung = GetBasiselementName();
    m_nAktuelleZeile = 0;
    m_Umgebung.m_pTabellen[3] = satz.m_pBasis;
    m_Umgebung.m_pTabellen[6] = satz.m_pSystem;
    m_Umgebung.m_pTabellen[0] = satz.m_pArbeit;
    m_Umgebung.m_pTabellen[7] = satz.m_pOffset;
    m_Umgebung.m_nAktuellerIndex = 0;
    m_Umgebung.m_nBOffset = 0;
    return krv::basis::SkriptSuchen(m_nMaschinenTyp, GetBasiselementName());
}

int CBasisEintrag::SkriptAuswerten(const BasisParameterSatz& satz, int level)
{
    krv::basis::Leser leser(*this, satz);
    int result = 1;
    try {
        result = leser.Hauptlauf(level);
    } catch (const std::exception&) {
        // An index the script drove out of a table: an orderly stop.
        leser.Fehler(krv::kErrTaskBusyOrTablesShort, 11);
        result = 1;
    }
    m_ToolData.ShareRequirement();
    // The caller's tables are not referenced beyond the run.
    m_Umgebung.m_pTabellen[0] = m_Umgebung.m_pTabellen[3] = m_Umgebung.m_pTabellen[6] = nullptr;
    m_Umgebung.m_pTabellen[7] = &m_T[7];
    return result;
}
