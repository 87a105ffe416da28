// Reading a box file: the lines (read once, CStoerkonturDateiText) are
// walked by the grammar of the file, and every value is evaluated with the
// caller's variables.

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "foundation/VbScript.h"
#include "frame/FehlerDaten.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturDateiText.h"
#include "frame/StoerkonturVariable.h"
#include "platform/Text.h"

namespace {

std::atomic<long long> g_wartezeitMs{100};
constexpr int kOeffnenVersuche = 20;

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // The first letter tells most keys apart without a call.
    if (!prefix.empty() && (text.empty() || text[0] != prefix[0]))
        return false;
    return text.starts_with(prefix);
}

std::string HostText(unsigned id)
{
    krv::HostLink* link = krv::GetHostLink();
    return link ? link->LoadText(id) : std::string();
}

// The value of a key line: the text after the first '=' without leading blanks.
bool Wert(std::string_view zeile, std::string& wert)
{
    const size_t gleich = zeile.find('=');
    if (gleich == std::string_view::npos)
        return false;
    // Assigned in place: the caller's buffer serves line after line.
    size_t anfang = gleich + 1;
    while (anfang < zeile.size() && (zeile[anfang] == ' ' || zeile[anfang] == '\t'))
        ++anfang;
    wert.assign(zeile.substr(anfang));
    return true;
}

int TextNummer(const std::string& wert, std::initializer_list<std::pair<const char*, int>> tabelle)
{
    for (const auto& [text, nummer] : tabelle) {
        if (wert == text)
            return nummer;
    }
    return -1;
}

bool IstBezeichner(std::string_view name)
{
    if (name.empty())
        return false;
    auto buchstabe = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!buchstabe(name[0]))
        return false;
    for (char c : name) {
        if (!buchstabe(c) && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

// The preamble of a variable list with its compiled form. Box files are read
// many times with the same machine variables; the last few preambles are
// kept, so that their text is built and compiled once.
struct Vorspann {
    std::string text;
    krv::FormulaPrefix kompiliert;
    size_t anzahl = 0;  // the variables it was made of
};

// One "name = value" line per numeric machine variable, for the formulas.
// Only the first variable of a name counts (as in every other lookup; script
// names do not regard case), and a name that is no script identifier or a
// value that is not finite is left out, so one odd line cannot break every
// formula of the file.
// With basis, the preamble of the first basis->anzahl of the variables, the
// text begins with it (a variable's line depends on it and the ones before
// alone).
std::string VariablenVorspann(const CStoerkonturVariableArray* pVariablen, const Vorspann* basis)
{
    std::string vorspann;
    if (pVariablen == nullptr)
        return vorspann;
    const std::vector<CStoerkonturVariable>& variablen = pVariablen->Variablen();
    // A name that is no identifier is never written, and no other name
    // equals it but for case unless it is no identifier either (case maps
    // ASCII letters to ASCII letters and other bytes to other bytes): only
    // identifiers need telling apart, and those in ASCII. They are sorted by
    // a hash of the lowered name and then by position: of the names in a run
    // of one hash, one whose lowered name equals an earlier one's is not the
    // first of its name.
    auto klein = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; };
    std::vector<std::pair<std::uint64_t, size_t>> namen;
    namen.reserve(variablen.size());
    for (size_t i = 0; i < variablen.size(); ++i) {
        const std::string& name = variablen[i].m_strName;
        if (!IstBezeichner(name))
            continue;
        std::uint64_t hash = 14695981039346656037ull;
        for (char c : name)
            hash = (hash ^ static_cast<unsigned char>(klein(c))) * 1099511628211ull;
        namen.emplace_back(hash, i);
    }
    std::sort(namen.begin(), namen.end());
    auto gleich = [&](size_t a, size_t b) {
        const std::string& x = variablen[a].m_strName;
        const std::string& y = variablen[b].m_strName;
        if (x.size() != y.size())
            return false;
        for (size_t k = 0; k < x.size(); ++k) {
            if (klein(x[k]) != klein(y[k]))
                return false;
        }
        return true;
    };
    std::vector<char> erster(variablen.size(), 0);
    for (size_t anfang = 0; anfang < namen.size();) {
        size_t ende = anfang + 1;
        while (ende < namen.size() && namen[ende].first == namen[anfang].first)
            ++ende;
        for (size_t k = anfang; k < ende; ++k) {
            bool frueher = false;
            for (size_t m = anfang; m < k && !frueher; ++m)
                frueher = gleich(namen[m].second, namen[k].second);
            if (!frueher)
                erster[namen[k].second] = 1;
        }
        anfang = ende;
    }
    char zahl[400];  // the widest finite double in fixed notation with six decimals
    size_t ab = 0;
    if (basis != nullptr) {
        vorspann = basis->text;
        ab = basis->anzahl;
    }
    for (size_t i = ab; i < variablen.size(); ++i) {
        const CStoerkonturVariable& v = variablen[i];
        if (!erster[i] || !v.IstDouble())
            continue;
        const double wert = std::get<double>(v.m_Wert);
        if (!std::isfinite(wert))
            continue;
        // The text of "%f" in the C locale.
        const auto ende = std::to_chars(zahl, zahl + sizeof(zahl), wert, std::chars_format::fixed, 6).ptr;
        vorspann += v.m_strName;
        vorspann += " = ";
        vorspann.append(zahl, ende);
        vorspann += '\n';
    }
    return vorspann;
}

// Everything an evaluation can read of the variables: each one's name, kind
// and value, byte for byte; empty without variables. It is a sequence of one
// self-delimiting record per variable. The preamble depends on less of them
// (the names, the numbers' values): equal keys give equal preambles.
std::string VariablenSchluessel(const CStoerkonturVariableArray* pVariablen)
{
    std::string schluessel;
    if (pVariablen == nullptr)
        return schluessel;
    const CStoerkonturVariableArray& variablen = *pVariablen;
    size_t groesse = 0;
    for (const CStoerkonturVariable& v : variablen.Variablen())
        groesse += v.m_strName.size() + 2 * sizeof(size_t) + 1;
    schluessel.reserve(groesse);
    auto anhaengen = [&schluessel](const void* daten, size_t laenge) {
        schluessel.append(static_cast<const char*>(daten), laenge);
    };
    for (const CStoerkonturVariable& v : variablen.Variablen()) {
        const size_t laenge = v.m_strName.size();
        anhaengen(&laenge, sizeof(laenge));
        schluessel += v.m_strName;
        schluessel += static_cast<char>(v.m_Wert.index());
        if (const double* zahl = std::get_if<double>(&v.m_Wert)) {
            anhaengen(zahl, sizeof(*zahl));
            continue;
        }
        std::visit(
            [&](const auto& wert) {
                using T = std::decay_t<decltype(wert)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    const size_t n = wert.size();
                    anhaengen(&n, sizeof(n));
                    schluessel += wert;
                } else if constexpr (!std::is_same_v<T, std::monostate>) {
                    anhaengen(&wert, sizeof(wert));
                }
            },
            v.m_Wert);
    }
    return schluessel;
}

std::shared_ptr<const Vorspann> VorspannFuer(const CStoerkonturVariableArray* pVariablen)
{
    constexpr size_t kBehalten = 8;
    static std::mutex sperre;
    // Made once and never destroyed, as the kept evaluations: files may still
    // be read while the program ends, and nothing of it needs freeing then.
    static auto* const behalten = new std::deque<std::pair<std::string, std::shared_ptr<const Vorspann>>>();
    auto& zuletzt = *behalten;
    std::string schluessel = VariablenSchluessel(pVariablen);
    // A kept key that begins this one is that of the list's first variables.
    std::shared_ptr<const Vorspann> basis;
    size_t basisLaenge = 0;
    {
        std::lock_guard<std::mutex> lock(sperre);
        for (const auto& [s, vorspann] : zuletzt) {
            if (s == schluessel)
                return vorspann;
            if (s.size() < schluessel.size() && s.size() > basisLaenge && schluessel.starts_with(s)) {
                basis = vorspann;
                basisLaenge = s.size();
            }
        }
    }
    auto neu = std::make_shared<Vorspann>();
    neu->text = VariablenVorspann(pVariablen, basis.get());
    neu->anzahl = pVariablen != nullptr ? pVariablen->Variablen().size() : 0;
    neu->kompiliert = CVbScript::PreparePrefix(neu->text);
    // A preamble that could not be compiled is tried again at the next read.
    if (neu->kompiliert.IsPrepared()) {
        std::lock_guard<std::mutex> lock(sperre);
        zuletzt.emplace_front(std::move(schluessel), neu);
        if (zuletzt.size() > kBehalten)
            zuletzt.pop_back();
    }
    return neu;
}

// A successful evaluation of a box text on a new file object, kept with all
// it was a function of: the text's path and bytes (which give its lines),
// the variables, the caller and the state asked for. The host's summary and
// the module's set-up evaluate the same files with the same variables.
struct Ablage {
    std::filesystem::path pfad;
    std::string text;
    bool mitVariablen = false;
    std::string variablen;
    int aufrufer = 0;
    bool mitZustand = false;
    std::string zustand;
    CStoerkonturDatei datei;  // the object as the evaluation left it
    std::string fehlerGrund;

    bool Passt(const CStoerkonturDateiText& gelesen, const CStoerkonturVariableArray* pVariablen,
               const std::string& schluessel, int fuerAufrufer, const std::string* pZustand) const
    {
        return aufrufer == fuerAufrufer && mitZustand == (pZustand != nullptr) &&
               (pZustand == nullptr || zustand == *pZustand) && mitVariablen == (pVariablen != nullptr) &&
               variablen == schluessel && gelesen.GetText() == text && pfad == gelesen.GetPfad();
    }
};

std::mutex g_AblageSperre;

// Made once and never destroyed: files may still be evaluated while the
// program ends.
std::deque<std::shared_ptr<const Ablage>>& Abgelegt()
{
    static auto* const abgelegt = new std::deque<std::shared_ptr<const Ablage>>();
    return *abgelegt;
}

const std::pair<std::string_view, int> kSonderSchluessel[] = {
    {"Index A-Achs Quader", kSonderAAchse},
    {"Index A1-Achs Quader", kSonderA1Achse},
    {"Index A2-Achs Quader", kSonderA2Achse},
    {"Index B-Achs Quader", kSonderBAchse},
    {"Index C-Achs Quader", kSonderCAchse},
    {"Index WZW Quader", kSonderWZW},
    {"Index Spr\xFChk\xFChl-Quader", kSonderSpruehkuehl},
    {"Index Spr\xFCh-Gabel-Quader", kSonderSpruehGabel},
    {"Index Messanschlag-Quader", kSonderMessanschlag},
    {"Index vertikale Spannbr\xFC"
     "cke",
     kSonderVertikaleSpannbruecke},
    {"Index Maschinenbett-Quader", kSonderMaschinenbett},
};

enum class Art { Zahl, Drehung, Farbe, Radius, Flag, Ganzzahl, Auswahl, Punkt, PunkteEnde };
struct Schluessel {
    std::string_view text;
    Art art;
    int feld;
};
const Schluessel kSchluessel[] = {
    {"Einf\xFCgvektor X-Achse", Art::Zahl, 0},
    {"Einf\xFCgvektor Y-Achse", Art::Zahl, 1},
    {"Einf\xFCgvektor Z-Achse", Art::Zahl, 2},
    {"Einf\xFCgdrehung A-Achse", Art::Drehung, 0},
    {"Einf\xFCgdrehung B-Achse", Art::Drehung, 1},
    {"Einf\xFCgdrehung C-Achse", Art::Drehung, 2},
    {"Ausdehnvektor X-Achse", Art::Zahl, 3},
    {"Ausdehnvektor Y-Achse", Art::Zahl, 4},
    {"Ausdehnvektor Z-Achse", Art::Zahl, 5},
    {"Offsetvektor X-Achse", Art::Zahl, 6},
    {"Offsetvektor Y-Achse", Art::Zahl, 7},
    {"Offsetvektor Z-Achse", Art::Zahl, 8},
    {"Vektor-Fase X-Achse", Art::Zahl, 9},
    {"Vektor-Fase Y-Achse", Art::Zahl, 10},
    {"Vektor-Fase Z-Achse", Art::Zahl, 11},
    {"Farbanteil-Rot", Art::Farbe, 0},
    {"Farbanteil-Gr\xFCn", Art::Farbe, 1},
    {"Farbanteil-Blau", Art::Farbe, 2},
    {"Rechteck Eckenradius 3-D-K\xF6rper", Art::Radius, 0},
    {"A-Achse drehen aktiv", Art::Flag, 0},
    {"B-Achse drehen aktiv", Art::Flag, 1},
    {"C-Achse drehen aktiv", Art::Flag, 2},
    {"X_Achse verschieben aktiv", Art::Flag, 3},
    {"Y_Achse verschieben aktiv", Art::Flag, 4},
    {"Z_Achse verschieben aktiv", Art::Flag, 5},
    {"Anzeige aktiv", Art::Flag, 6},
    {"Indedx Bezugsquader", Art::Ganzzahl, 0},
    {"Index Quadergruppe", Art::Ganzzahl, 1},
    {"Anzahl Polygonpunkte", Art::Ganzzahl, 2},
    {"Quader Typ", Art::Auswahl, 0},
    {"Ausrichtung 3-D-K\xF6rper", Art::Auswahl, 2},
    {"3-D-K\xF6rper", Art::Auswahl, 1},
    {"Fasen-Lage", Art::Auswahl, 3},
    {"Polygonpunkt", Art::Punkt, 0},
    {"Ende Polygonpunkte", Art::PunkteEnde, 0},
};

const Schluessel* QuaderSchluessel(std::string_view zeile)
{
    // The keys of each first byte, in the order of the table: a line is
    // compared with the few keys that can start it.
    static const std::array<std::vector<const Schluessel*>, 256> kNachErstemByte = [] {
        std::array<std::vector<const Schluessel*>, 256> tabelle;
        for (const Schluessel& k : kSchluessel)
            tabelle[static_cast<unsigned char>(k.text[0])].push_back(&k);
        return tabelle;
    }();
    if (zeile.empty())
        return nullptr;
    for (const Schluessel* k : kNachErstemByte[static_cast<unsigned char>(zeile[0])]) {
        if (zeile.starts_with(k->text))
            return k;
    }
    return nullptr;
}

}  // namespace

// The state of one read: the lines, the position, the formula preamble, the
// compounds and the numbering of the boxes.
struct CStoerkonturDatei::Leser {
    const std::vector<std::string_view>* zeilen = nullptr;
    size_t pos = 0;
    const CStoerkonturVariableArray* pVariablen = nullptr;
    std::shared_ptr<const Vorspann> vorspann;  // found at the first formula
    std::vector<CStoerkonturVerbund> verbunde;
    const std::string* pZustand = nullptr;
    bool listeBegonnen = false;
    int naechsteNummer = 0;
    bool ausdehnungGegeben = false;  // the last box block gave an "Ausdehnvektor" key

    bool Ende() const { return pos >= zeilen->size(); }
    std::string_view Zeile() const { return (*zeilen)[pos]; }
    bool NamensModus() const { return pZustand != nullptr && !pZustand->empty(); }
};

void CStoerkonturDatei::SetOeffnenWartezeit(std::chrono::milliseconds wartezeit)
{
    g_wartezeitMs = wartezeit.count();
}

krv::Outcome CStoerkonturDatei::DateiLesen(const CStoerkonturVariableArray* pVariablen,
                                           const std::filesystem::path& pfad, int aufrufer, const std::string* pZustand)
{
    CStoerkonturDateiText text;
    bool offen = false;
    // Only a file that is there but cannot be opened now (held by another
    // program) is tried again; a missing file, a folder, a FIFO or a file far
    // too large stays so, and is reported at once.
    for (int versuch = 0; versuch < kOeffnenVersuche && !offen; ++versuch) {
        offen = text.Laden(pfad) != CStoerkonturDateiText::Ergebnis::NichtGeoeffnet;
        if (offen || text.GetGrund().problem != krv::FileProblem::Unreadable)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(g_wartezeitMs.load()));
    }
    if (!offen) {
        m_EinfuegQuader.clear();
        m_nAufrufer = aufrufer;
        std::string meldung = krv::Replace(HostText(33861), "%1", pfad.string());
        if (!text.GetGrund().message.empty())
            meldung += (meldung.empty() ? "" : "\n") + text.GetGrund().message;
        return krv::Outcome::Box(krv::kErrBoxFileRead, std::move(meldung), krv::kMbIconExclamation);
    }
    return DateiAuswerten(text, pVariablen, aufrufer, pZustand);
}

bool CStoerkonturDatei::WieNeu() const
{
    static const CStoerkonturDatei* const wieNeu = new CStoerkonturDatei();
    const CStoerkonturDatei& neu = *wieNeu;
    return m_bGelesen == neu.m_bGelesen && m_dVersion == neu.m_dVersion && m_nDateiTyp == neu.m_nDateiTyp &&
           m_strBeschreibung == neu.m_strBeschreibung && m_nSpindelTyp == neu.m_nSpindelTyp &&
           m_strSpindelHersteller == neu.m_strSpindelHersteller && m_dWzDrehungA == neu.m_dWzDrehungA &&
           m_dWzDrehungB == neu.m_dWzDrehungB && m_dWzDrehungC == neu.m_dWzDrehungC &&
           m_SonderQuader == neu.m_SonderQuader && m_EinfuegQuader.empty() && m_Quader.empty() && m_strZeile.empty() &&
           m_nZeilenZaehler == neu.m_nZeilenZaehler;
}

krv::Outcome CStoerkonturDatei::DateiAuswerten(const CStoerkonturDateiText& text,
                                               const CStoerkonturVariableArray* pVariablen, int aufrufer,
                                               const std::string* pZustand)
{
    // Only a whole text evaluated on a new object can be taken from a kept
    // evaluation: every other one reads fields that earlier reads left.
    if (!text.IstGelesen() || !WieNeu())
        return Auswerten(text, pVariablen, aufrufer, pZustand);
    const std::string schluessel = VariablenSchluessel(pVariablen);
    {
        std::lock_guard<std::mutex> lock(g_AblageSperre);
        for (const std::shared_ptr<const Ablage>& ablage : Abgelegt()) {
            if (ablage->Passt(text, pVariablen, schluessel, aufrufer, pZustand)) {
                *this = ablage->datei;
                m_strFehlerGrund = ablage->fehlerGrund;
                return {};
            }
        }
    }
    krv::Outcome ergebnis = Auswerten(text, pVariablen, aufrufer, pZustand);
    if (!ergebnis.ok())
        return ergebnis;
    auto ablage = std::make_shared<Ablage>();
    ablage->pfad = text.GetPfad();
    ablage->text = text.GetText();
    ablage->mitVariablen = pVariablen != nullptr;
    ablage->variablen = schluessel;
    ablage->aufrufer = aufrufer;
    ablage->mitZustand = pZustand != nullptr;
    if (pZustand != nullptr)
        ablage->zustand = *pZustand;
    ablage->datei = *this;
    ablage->fehlerGrund = m_strFehlerGrund;
    constexpr size_t kBehalten = 4;
    std::lock_guard<std::mutex> lock(g_AblageSperre);
    std::deque<std::shared_ptr<const Ablage>>& abgelegt = Abgelegt();
    abgelegt.push_front(std::move(ablage));
    if (abgelegt.size() > kBehalten)
        abgelegt.pop_back();
    return ergebnis;
}

krv::Outcome CStoerkonturDatei::Auswerten(const CStoerkonturDateiText& text,
                                          const CStoerkonturVariableArray* pVariablen, int aufrufer,
                                          const std::string* pZustand)
{
    m_EinfuegQuader.clear();
    m_nAufrufer = aufrufer;
    m_strFehlerGrund.clear();
    const std::filesystem::path& pfad = text.GetPfad();
    if (!text.IstGelesen()) {
        m_bGelesen = false;
        m_nZeilenZaehler = text.GetFehlerZeile();
        m_strZeile =
            m_nZeilenZaehler > 0 ? text.GetZeilen()[static_cast<size_t>(m_nZeilenZaehler - 1)] : std::string_view();
        return Fehler(pfad);
    }

    Leser leser;
    leser.zeilen = &text.GetZeilen();
    leser.pZustand = pZustand;
    leser.pVariablen = pVariablen;
    m_nZeilenZaehler = 0;

    bool ok = true;
    bool kopf = true;
    while (ok && !leser.Ende()) {
        const std::string_view zeile = leser.Zeile();
        m_strZeile = zeile;
        m_nZeilenZaehler = static_cast<int>(leser.pos) + 1;
        const bool kommentar = StartsWith(zeile, "/*");
        if (kopf && (zeile.empty() || kommentar)) {
            if (kommentar && zeile.find("Version") != std::string::npos) {
                size_t zeichen = zeile.find('=');
                if (zeichen == std::string::npos)
                    zeichen = zeile.find(':');
                if (zeichen != std::string::npos) {
                    m_dVersion = krv::Atof(std::string_view(zeile).substr(zeichen + 1));
                    kopf = false;
                }
            }
            ++leser.pos;
            continue;
        }
        kopf = false;
        if (zeile.empty() || kommentar) {
            ++leser.pos;
            continue;
        }
        if (StartsWith(zeile, "Anfang Verbund")) {
            ok = VerbundLesen(leser);
            continue;
        }
        std::string wert;
        if (StartsWith(zeile, "Zustand")) {
            ok = Wert(zeile, wert) && ZustandLesen(leser);
            continue;
        }

        if (StartsWith(zeile, "Typ Quader-Datei")) {
            if ((ok = Wert(zeile, wert))) {
                const int typ = TextNummer(wert, {{"Spindel Quader-Datei", kQuaderDateiSpindel},
                                                  {"Spannbock Quader-Datei", kQuaderDateiSpannbock},
                                                  {"Winkelkopf Quader-Datei", kQuaderDateiWinkelkopf},
                                                  {"Magazin Quader-Datei", kQuaderDateiMagazin}});
                if (typ > 0)
                    m_nDateiTyp = typ;
            }
        } else if (StartsWith(zeile, "Typ Spindel")) {
            if ((ok = Wert(zeile, wert))) {
                const int typ = TextNummer(wert, {{"Gabel-Spindel AB-Achse", 1},
                                                  {"Gabel-Spindel BC-Achse", 2},
                                                  {"Gabel-Spindel AC-Achse", 3},
                                                  {"Spindel A-Achse", 4},
                                                  {"Spindel B-Achse", 5},
                                                  {"Spindel C-Achse", 6},
                                                  {"Revolver-Spindel B-Achse", 7},
                                                  {"Mehrfachspindel mit Rahmen", 8},
                                                  {"Spindel mit X-Schieber", 9},
                                                  {"Spindel mit Y-Schieber", 10},
                                                  {"Spindel mit Z-Schieber", 11},
                                                  {"Kardanische-Spindel AB-Achse", 12},
                                                  {"Kardanische-Spindel AC-Achse", 13},
                                                  {"Kardanische-Spindel BC-Achse", 14}});
                if (typ > 0)
                    m_nSpindelTyp = typ;
            }
        } else if (StartsWith(zeile, "Spindelhersteller")) {
            if ((ok = Wert(zeile, wert)))
                m_strSpindelHersteller = wert;
        } else if (StartsWith(zeile, "Anzahl Zust\xE4nde")) {
            ok = Wert(zeile, wert) && (pZustand != nullptr || krv::Atoi(wert) == 1);
        } else if (StartsWith(zeile, "Anzahl Quadergruppen")) {
            ok = Wert(zeile, wert) && krv::Atoi(wert) == 1;
        } else if (StartsWith(zeile, "Index Einf\xFCgquader Aufnahme")) {
            if ((ok = Wert(zeile, wert)))
                m_EinfuegQuader.push_back(krv::Atoi(wert));
        } else if (StartsWith(zeile, "Wz-Drehung A-Achse") || StartsWith(zeile, "Wz-Drehung B-Achse") ||
                   StartsWith(zeile, "Wz-Drehung C-Achse")) {
            double zahl = 0.0;
            ok = Wert(zeile, wert) && WertBerechnen(leser, wert, zahl);
            if (ok) {
                const double gerundet = static_cast<double>(static_cast<float>(zahl));
                const char achse = zeile[std::string_view("Wz-Drehung ").size()];
                (achse == 'A' ? m_dWzDrehungA : achse == 'B' ? m_dWzDrehungB : m_dWzDrehungC) = gerundet;
            }
        } else {
            // The special box indexes; any other line is ignored.
            for (const auto& [text, slot] : kSonderSchluessel) {
                if (StartsWith(zeile, text)) {
                    if ((ok = Wert(zeile, wert)))
                        m_SonderQuader[static_cast<size_t>(slot)] = krv::Atoi(wert);
                    break;
                }
            }
        }
        ++leser.pos;
    }

    if (ok) {
        const int anzahl = static_cast<int>(m_Quader.size());
        for (int index : m_SonderQuader) {
            if (index != -1 && (index < 0 || index >= anzahl))
                ok = false;
        }
        if (m_nDateiTyp == kQuaderDateiSpindel) {
            if (m_EinfuegQuader.empty())
                ok = false;
            for (int index : m_EinfuegQuader) {
                if (index < 0 || index >= anzahl)
                    ok = false;
            }
        }
    }

    // A file that gives no box at all (a state that is not there, or a file
    // cut short before its first box) describes nothing to check against.
    if (ok && (!leser.listeBegonnen || m_Quader.empty())) {
        m_nZeilenZaehler = static_cast<int>(leser.zeilen->size());
        ok = false;
    }

    if (m_pScript)
        m_pScript->ReleaseEngine();
    m_bGelesen = ok;
    if (!ok)
        return Fehler(pfad);
    return {};
}

krv::Outcome CStoerkonturDatei::Fehler(const std::filesystem::path& pfad) const
{
    CFehlerDaten record;
    record.m_nFehlerNr = krv::kErrBoxFileRead;
    record.m_nGruppe = 2;
    record.m_strMeldung = pfad.string();
    record.m_nZeile = m_nZeilenZaehler;
    record.m_strText1 = m_strFehlerGrund;
    return krv::Outcome(std::move(record));
}

void CStoerkonturDatei::Melden(const krv::Outcome& ergebnis)
{
    // The reader waited for the user's answer to its box; so does its caller.
    if (!ergebnis.ok() && ergebnis.told() == krv::Outcome::Told::AsBox)
        static_cast<void>(SendAfxMessageBox(ergebnis.error().m_strMeldung, ergebnis.boxStyle()));
    else
        krv::Report(ergebnis);
}

bool CStoerkonturDatei::VerbundLesen(Leser& leser)
{
    ++leser.pos;  // "Anfang Verbund"
    CStoerkonturVerbund verbund;
    int anzahl = -1;
    int naechste = 0;
    CKollQuader quader;
    bool ausdehnung = false;  // the work box has been given its extent
    std::string wert;
    while (!leser.Ende()) {
        const std::string_view zeile = leser.Zeile();
        m_nZeilenZaehler = static_cast<int>(leser.pos) + 1;
        if (StartsWith(zeile, "Ende Verbund")) {
            ++leser.pos;
            break;
        }
        if (StartsWith(zeile, "Anzahl Quader") && !StartsWith(zeile, "Anzahl Quadergruppen")) {
            if (!Wert(zeile, wert))
                return false;
            anzahl = krv::Atoi(wert);
        } else if (StartsWith(zeile, "Verbundbezeichnung")) {
            if (!Wert(zeile, wert))
                return false;
            verbund.m_strName = wert;
        } else if (StartsWith(zeile, "Quaderindex")) {
            if (!Wert(zeile, wert))
                return false;
            const int k = krv::Atoi(wert);
            // The count must come before the boxes; the numbering runs 0, 1, 2 ... below it.
            if (anzahl < 0 || k != naechste || k >= anzahl)
                return false;
            ++leser.pos;
            quader.Initialisieren();
            if (!QuaderLesen(leser, quader) || !AusdehnungBekannt(leser, ausdehnung))
                return false;
            if (quader.IndexBezugsquader < -1 || quader.IndexBezugsquader >= anzahl)
                return false;
            quader.QuaderNummer = k;
            verbund.m_Quader.push_back(quader);
            ++naechste;
            continue;
        }
        if (!AusserhalbKeinQuaderSchluessel(leser))
            return false;
        ++leser.pos;
    }
    if (naechste != anzahl)
        return false;
    leser.verbunde.push_back(std::move(verbund));
    return true;
}

bool CStoerkonturDatei::ZustandLesen(Leser& leser)
{
    ++leser.pos;  // "Zustand"
    bool gewaehlt = !leser.NamensModus();
    // "Anzahl Quader" of the state, and the boxes it gave: a state that
    // announces more boxes than it holds was cut short.
    int angesagt = -1;
    int eigene = 0;
    size_t anfang = 0;
    auto beginnen = [&]() {
        // A state that is read replaces the boxes of an earlier read; without
        // a state name all states of the file form one list.
        if (!leser.listeBegonnen || leser.NamensModus()) {
            m_Quader.clear();
            leser.naechsteNummer = 0;
            leser.listeBegonnen = true;
        }
        anfang = m_Quader.size();
    };
    // The count may or may not include the boxes of inserted compounds.
    auto vollstaendig = [&]() {
        return !gewaehlt || angesagt < 0 || angesagt == eigene ||
               angesagt == static_cast<int>(m_Quader.size() - anfang);
    };
    if (gewaehlt)
        beginnen();

    CKollQuader quader;
    bool ausdehnung = false;  // the work box has been given its extent
    CVektor einfuegOffset(0.0, 0.0, 0.0);
    int einfuegBezug = -1;
    std::string wert;
    while (!leser.Ende()) {
        const std::string_view zeile = leser.Zeile();
        m_nZeilenZaehler = static_cast<int>(leser.pos) + 1;
        if (StartsWith(zeile, "Zustand"))
            return vollstaendig();
        if (StartsWith(zeile, "Beschreibung")) {
            if (!Wert(zeile, wert))
                return false;
            if (!gewaehlt) {
                if (wert != *leser.pZustand) {
                    ++leser.pos;
                    continue;  // skipped up to the next state
                }
                gewaehlt = true;
                beginnen();
            }
            m_strBeschreibung = wert;
            ++leser.pos;
            continue;
        }
        if (!gewaehlt) {
            ++leser.pos;
            continue;
        }
        if (StartsWith(zeile, "Quaderindex")) {
            if (!Wert(zeile, wert))
                return false;
            const int k = krv::Atoi(wert);
            if (k != leser.naechsteNummer)
                return false;
            ++leser.pos;
            quader.Initialisieren();
            if (!QuaderLesen(leser, quader) || !AusdehnungBekannt(leser, ausdehnung))
                return false;
            quader.QuaderNummer = k;
            if (quader.IndexBezugsquader != -1) {
                int position = -1;
                for (size_t i = 0; i < m_Quader.size(); ++i) {
                    if (m_Quader[i].QuaderNummer == quader.IndexBezugsquader) {
                        position = static_cast<int>(i);
                        break;
                    }
                }
                if (position < 0)
                    return false;
                quader.IndexBezugsquader = position;
            }
            m_Quader.push_back(quader);
            ++leser.naechsteNummer;
            ++eigene;
            continue;
        }
        if (StartsWith(zeile, "Verbund einf\xFCgen")) {
            if (!Wert(zeile, wert))
                return false;
            const std::string name = wert;
            ++leser.pos;
            const char* folgeSchluessel[4] = {"Einf\xFCgvektor X-Achse", "Einf\xFCgvektor Y-Achse",
                                              "Einf\xFCgvektor Z-Achse", "Indedx Bezugsquader"};
            for (int j = 0; j < 4 && !leser.Ende(); ++j, ++leser.pos) {
                const std::string_view folge = leser.Zeile();
                if (!StartsWith(folge, folgeSchluessel[j]))
                    continue;
                if (!Wert(folge, wert))
                    return false;
                if (j == 3) {
                    einfuegBezug = krv::Atoi(wert);
                    continue;
                }
                double zahl = 0.0;
                if (!WertBerechnen(leser, wert, zahl))
                    return false;
                (j == 0 ? einfuegOffset.x : j == 1 ? einfuegOffset.y : einfuegOffset.z) = zahl;
            }
            const CStoerkonturVerbund* verbund = nullptr;
            for (const CStoerkonturVerbund& v : leser.verbunde) {
                if (v.m_strName == name) {
                    verbund = &v;
                    break;
                }
            }
            if (verbund == nullptr)
                return false;
            const int c = static_cast<int>(m_Quader.size());
            const int m = static_cast<int>(verbund->m_Quader.size());
            for (int& index : m_SonderQuader) {
                if (index != -1 && index >= c)
                    index += m;
            }
            for (int& index : m_EinfuegQuader) {
                if (index != -1 && index >= c)
                    index += m;
            }
            for (const CKollQuader& teil : verbund->m_Quader) {
                CKollQuader kopie(teil);
                kopie.QuaderNummer = -1;
                if (kopie.IndexBezugsquader == -1) {
                    if (einfuegBezug != -1)
                        kopie.IndexBezugsquader = einfuegBezug;
                    kopie.Einfuegvektor += einfuegOffset;
                } else {
                    kopie.IndexBezugsquader += c;
                }
                m_Quader.push_back(std::move(kopie));
            }
            continue;
        }
        if (StartsWith(zeile, "Anzahl Quader") && !StartsWith(zeile, "Anzahl Quadergruppen") && Wert(zeile, wert) &&
            !wert.empty() && wert.find_first_not_of("0123456789") == std::string::npos)
            angesagt = krv::Atoi(wert);
        if (!AusserhalbKeinQuaderSchluessel(leser))
            return false;
        ++leser.pos;  // any other line
    }
    if (gewaehlt && m_nDateiTyp == kQuaderDateiSpindel && m_EinfuegQuader.empty())
        return false;
    return vollstaendig();
}

bool CStoerkonturDatei::QuaderLesen(Leser& leser, CKollQuader& q)
{
    int punkte = 0;
    bool ok = true;
    std::string wert;
    leser.ausdehnungGegeben = false;
    while (!leser.Ende()) {
        const std::string_view zeile = leser.Zeile();
        if (zeile.empty())
            break;
        const Schluessel* s = QuaderSchluessel(zeile);
        if (s == nullptr)
            break;  // handled by the level above
        m_nZeilenZaehler = static_cast<int>(leser.pos) + 1;
        ++leser.pos;
        if (!Wert(zeile, wert))
            return false;
        if (s->art == Art::Zahl && s->feld >= 3 && s->feld <= 5)
            leser.ausdehnungGegeben = true;

        switch (s->art) {
        case Art::Zahl: {
            double zahl = 0.0;
            if (!WertBerechnen(leser, wert, zahl))
                return false;
            CVektor* vektoren[4] = {&q.Einfuegvektor, &q.Ausdehnvektor, &q.Offsetvektor, &q.VektorFase};
            CVektor& v = *vektoren[s->feld / 3];
            (s->feld % 3 == 0 ? v.x : s->feld % 3 == 1 ? v.y : v.z) = zahl;
            break;
        }
        case Art::Drehung: {
            double zahl = 0.0;
            if (!WertBerechnen(leser, wert, zahl))
                return false;
            const double gerundet = static_cast<double>(static_cast<float>(zahl));
            (s->feld == 0 ? q.Einfuegdrehung.A : s->feld == 1 ? q.Einfuegdrehung.B : q.Einfuegdrehung.C) = gerundet;
            break;
        }
        case Art::Farbe: {
            double zahl = 0.0;
            if (!WertBerechnen(leser, wert, zahl))
                return false;
            (s->feld == 0   ? q.FarbanteilRot
             : s->feld == 1 ? q.FarbanteilGruen
                            : q.FarbanteilBlau) = static_cast<float>(zahl);
            break;
        }
        case Art::Radius: {
            double zahl = 0.0;
            if (!WertBerechnen(leser, wert, zahl))
                return false;
            q.Eckenradius = static_cast<float>(zahl);
            break;
        }
        case Art::Flag: {
            int* flags[7] = {&q.ADrehenAktiv,      &q.BDrehenAktiv,      &q.CDrehenAktiv, &q.XVerschiebenAktiv,
                             &q.YVerschiebenAktiv, &q.ZVerschiebenAktiv, &q.AnzeigeAktiv};
            *flags[s->feld] = StartsWith(wert, "TRUE") ? 1 : 0;
            break;
        }
        case Art::Ganzzahl: {
            const int zahl = krv::Atoi(wert);
            if (s->feld == 0) {
                q.IndexBezugsquader = zahl;
            } else if (s->feld == 1) {
                if (zahl != 0)
                    return false;
                q.IndexQuadergruppe = zahl;
            } else {
                // A count that no block can hold is malformed input.
                if (zahl < 0 || zahl > 100000)
                    return false;
                q.PolygonpunkteAnlegen(zahl);
                punkte = 0;
            }
            break;
        }
        case Art::Auswahl: {
            if (s->feld == 0) {
                const int typ = TextNummer(wert, {{"Neutraler-Quader", kQuaderNeutral},
                                                  {"Neutraler-Spindel-Quader", kQuaderNeutralSpindel},
                                                  {"Neutraler-Maschinen-Quader", kQuaderNeutralMaschine},
                                                  {"Neutraler-Spannbock-Quader", kQuaderNeutralSpannbock},
                                                  {"Spindel-Quader", kQuaderSpindel},
                                                  {"Maschinen-Quader", kQuaderMaschine},
                                                  {"Spannbock-Quader", kQuaderSpannbock}});
                if (typ < 0)
                    return false;
                q.QuaderTyp = typ;
            } else if (s->feld == 1) {
                const int koerper = TextNummer(wert, {{"Rechteck 3-D", kKoerperRechteck3D},
                                                      {"Zylinder 3-D", kKoerperZylinder3D},
                                                      {"Polygon 3-D", kKoerperPolygon3D},
                                                      {"Rotation 3-D", kKoerperRotation3D}});
                if (koerper < 0)
                    return false;
                q.Koerper3D = koerper;
            } else if (s->feld == 2) {
                const int richtung = TextNummer(
                    wert, {{"Ausrichtung X-Achse", 1}, {"Ausrichtung Y-Achse", 2}, {"Ausrichtung Z-Achse", 3}});
                if (richtung > 0)
                    q.Ausrichtung3DKoerper = richtung;
            } else {
                const int lage =
                    TextNummer(wert, {{"Fase in X-Minus", 1}, {"Fase in X-Plus", 2}, {"Fase beidseitig", 3}});
                q.FasenLage = lage > 0 ? lage : 0;
            }
            break;
        }
        case Art::Punkt: {
            if (punkte >= q.GetAnzahlPolygonpunkte())
                return false;
            CVektor p(0.0, 0.0, 0.0);
            const char achsen[3] = {'X', 'Y', 'Z'};
            for (int a = 0; a < 3; ++a) {
                const size_t stelle = wert.find(achsen[a]);
                if (stelle == std::string::npos || stelle + 2 > wert.size())
                    continue;
                const double koordinate = krv::Atof(std::string_view(wert).substr(stelle + 2));
                (a == 0 ? p.x : a == 1 ? p.y : p.z) = koordinate;
            }
            q.Polygonpunkt(punkte++) = p;
            break;
        }
        case Art::PunkteEnde:
            if (punkte != q.GetAnzahlPolygonpunkte())
                ok = false;  // the block is still read to its end
            break;
        }
    }
    return ok;
}

bool CStoerkonturDatei::AusdehnungBekannt(const Leser& leser, bool& bekannt)
{
    // Later boxes of a state or compound keep the extent of the box before;
    // the first one must give it, or the box would have no size.
    bekannt = bekannt || leser.ausdehnungGegeben;
    if (bekannt)
        return true;
    // A block cut off by a line that is no key of a box, with box keys after
    // it: that line is the fault.
    if (!leser.Ende() && !leser.Zeile().empty() && leser.pos + 1 < leser.zeilen->size() &&
        QuaderSchluessel((*leser.zeilen)[leser.pos + 1]) != nullptr) {
        m_strFehlerGrund = "\"" + std::string(leser.Zeile()) + "\" is no key of a box";
        m_nZeilenZaehler = static_cast<int>(leser.pos) + 1;
        return false;
    }
    m_strFehlerGrund = "the box gives no \"Ausdehnvektor X-Achse\", \"Ausdehnvektor Y-Achse\" or "
                       "\"Ausdehnvektor Z-Achse\"";
    return false;
}

bool CStoerkonturDatei::AusserhalbKeinQuaderSchluessel(const Leser& leser)
{
    // A box's keys stand in its block; one after the block has ended belongs
    // to a box whose block an unknown line cut off (a misspelt key, or a
    // file in another encoding): its values would be lost unseen.
    if (leser.pos == 0 || QuaderSchluessel(leser.Zeile()) == nullptr)
        return true;
    const std::string_view davor = (*leser.zeilen)[leser.pos - 1];
    if (davor.empty())
        return true;
    m_strFehlerGrund = "\"" + std::string(davor) + "\" is no key of a box";
    m_nZeilenZaehler = static_cast<int>(leser.pos);
    return false;
}

bool CStoerkonturDatei::WertBerechnen(Leser& leser, const std::string& text, double& wert)
{
    // A plain number (digits, points, blanks) needs no formula.
    const bool zahl =
        std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == ' '; });
    if (zahl) {
        wert = krv::Atof(text);
        return true;
    }
    if (!m_pScript)
        m_pScript = std::make_unique<CVbScript>();
    double ergebnis = 0.0;
    // Every formula of the file runs behind the same preamble: prepared once.
    if (!leser.vorspann)
        leser.vorspann = VorspannFuer(leser.pVariablen);
    const Vorspann& vorspann = *leser.vorspann;
    const bool ok = vorspann.kompiliert.IsPrepared()
                        ? m_pScript->EvaluateExpression(ergebnis, text, vorspann.kompiliert)
                        : m_pScript->EvaluateExpression(ergebnis, text, std::string_view(vorspann.text));
    if (!ok)
        return false;
    wert = ergebnis;
    return true;
}
