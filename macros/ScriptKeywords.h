#pragma once
// The keywords of the macro, macro-table, base-element and graphic scripts
// (Windows-1252 bytes), and the table a reader dispatches a line through:
// each keyword with its handler and the error number of a line of it that
// lacks its colon.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/ErrorTable.h"
#include "macros/ScriptCursor.h"

namespace krv::skript {

inline constexpr std::string_view kTestausgabeEinAus = "Testausgabe Ein/Aus";
inline constexpr std::string_view kAnfangTestausgabe = "Anfang Testausgabe";
inline constexpr std::string_view kZeileTestausgabe = "Zeile Testausgabe";
inline constexpr std::string_view kMacroName = "Macro-Name";
inline constexpr std::string_view kAuswertungAbbrechen = "Auswertung abbrechen";
inline constexpr std::string_view kAuswertungBeenden = "Auswertung beenden";
inline constexpr std::string_view kSprungziel = "Sprungziel";
inline constexpr std::string_view kSprungbedingung = "Sprungbedingung";
inline constexpr std::string_view kBearbeitungsseite = "Bearbeitungsseite";
inline constexpr std::string_view kZulSeiten = "zul\xE4ssige Bearbeitungsseiten";
inline constexpr std::string_view kWeitereSeiten = "weitere Bearbeitungsseiten";
inline constexpr std::string_view kZulSpiegelachsen = "zul\xE4ssige Spiegelachsen";
inline constexpr std::string_view kAnzahlVariablen = "Anzahl Variablen-Parameter";
inline constexpr std::string_view kAnzahlMakroParameter = "Anzahl Macro-Parameter";
inline constexpr std::string_view kAnzahlBasis = "Anzahl Basiselement Parameter";
inline constexpr std::string_view kAnzahlEintraege = "Anzahl Eintraege";
inline constexpr std::string_view kNcUnterprogramm = "NC-Unterprogramm";
inline constexpr std::string_view kWerkzeugparameter = "Werkzeugparameter";
inline constexpr std::string_view kVerfahrpolygon = "Verfahrpolygon";
inline constexpr std::string_view kVerfahrbereich = "Verfahrbereich";
inline constexpr std::string_view kStartEnde = "Start-End-Position";
inline constexpr std::string_view kFreischnittquader = "Freischnittquader";
inline constexpr std::string_view kFreiQuader = "Frei-Quader nach Bearbeitung";
inline constexpr std::string_view kAnzahlNc = "Anzahl NC-Parameter";
inline constexpr std::string_view kRichtungsvektor = "Richtungsvektor";
inline constexpr std::string_view kReferenzvektor = "Referenzvektor X-Relativ";
inline constexpr std::string_view kEintauchvektor = "Vektor Eintauchrichtung";
inline constexpr std::string_view kZuweisung = "Parameter Zuweisung";
inline constexpr std::string_view kDefinition = "Parameter Definition";
inline constexpr std::string_view kBlockAnfang = "Parameter Block Anfang";
inline constexpr std::string_view kBlockParameter = "Block Parameter";
inline constexpr std::string_view kBlockEnde = "Parameter Block Ende";
inline constexpr std::string_view kWzTyp = "WZ-Typ";
inline constexpr std::string_view kGraphikelementaufruf = "Graphikelementaufruf";
inline constexpr std::string_view kMakroNullpunkt = "Macro-Nullpunkt";
inline constexpr std::string_view kBasiselementTestaufruf = "BasiselementTestaufruf";
inline constexpr std::string_view kBasiselementaufruf = "Basiselementaufruf";
// The attribute lines of a macro step.
inline constexpr std::string_view kVorgabeAnfahrseite = "Vorgabe Anfahrseite";
inline constexpr std::string_view kWerkzeugvorgabe = "Werkzeugvorgabe";
inline constexpr std::string_view kBearbeitungseinheit = "Bearbeitungseinheit";
inline constexpr std::string_view kSpiegelachsen = "Spiegelachsen";
inline constexpr std::string_view kSprungWennNichtBearbeitbar = "Sprung wenn nicht Bearbeitbar";
inline constexpr std::string_view kReihenfolge = "Reihenfolge";

// One row of a reader's keyword table. Handler is the reader's own
// (usually a member-function pointer); ohneDoppelpunkt the error a line of
// this keyword without a colon gets, kErrNone where the handler checks the
// line itself.
template <class Handler>
struct Schluessel {
    std::string_view wort;
    Handler handler;
    ErrorNumber ohneDoppelpunkt = kErrNone;
};

// The row whose keyword starts the line; null when none does. The keywords
// of one table are no prefixes of each other, so the order of the rows does
// not decide which one a line gets.
template <class Handler>
const Schluessel<Handler>* Finden(std::span<const Schluessel<Handler>> tabelle, std::string_view line)
{
    for (const Schluessel<Handler>& s : tabelle)
        if (Beginnt(line, s.wort))
            return &s;
    return nullptr;
}

// A table's rows grouped by the first byte of their keywords, so that a line
// is tried only against the rows that can start it. Finden gives what the
// table's Finden gives: the first such row in the table's order. A table
// with an empty keyword (which starts every line) is searched row by row.
template <class Handler>
class SchluesselIndex {
public:
    explicit SchluesselIndex(std::span<const Schluessel<Handler>> tabelle) : tabelle_(tabelle)
    {
        std::array<std::size_t, 257> anzahl{};
        for (const Schluessel<Handler>& s : tabelle) {
            if (s.wort.empty())
                leer_ = true;
            else
                ++anzahl[static_cast<unsigned char>(s.wort.front()) + 1];
        }
        for (std::size_t c = 1; c < anzahl.size(); ++c)
            anzahl[c] += anzahl[c - 1];
        anfang_ = anzahl;
        zeilen_.resize(anzahl.back());
        for (const Schluessel<Handler>& s : tabelle)
            if (!s.wort.empty()) {
                Zeile& z = zeilen_[anzahl[static_cast<unsigned char>(s.wort.front())]++];
                z.s = &s;
                const std::size_t n = std::min<std::size_t>(s.wort.size(), sizeof(std::uint64_t));
                std::memcpy(&z.kopf, s.wort.data(), n);
                unsigned char maske[sizeof(std::uint64_t)] = {};
                std::memset(maske, 0xFF, n);
                std::memcpy(&z.maske, maske, sizeof(maske));
                // The bytes after the first eight as whole words, the last
                // one ending with the keyword (it may overlap the one before).
                const std::size_t laenge = s.wort.size();
                if (laenge > sizeof(std::uint64_t) && laenge <= kWortLaenge) {
                    for (std::size_t a = sizeof(std::uint64_t); a < laenge; a += sizeof(std::uint64_t)) {
                        const std::size_t b = std::min(a, laenge - sizeof(std::uint64_t));
                        z.ab[z.worte] = static_cast<std::uint8_t>(b);
                        std::memcpy(&z.wort[z.worte], s.wort.data() + b, sizeof(std::uint64_t));
                        ++z.worte;
                    }
                }
            }
    }

    std::span<const Schluessel<Handler>> Tabelle() const { return tabelle_; }

    const Schluessel<Handler>* Finden(std::string_view line) const
    {
        if (leer_)
            return krv::skript::Finden(tabelle_, line);
        if (line.empty())
            return nullptr;
        const auto c = static_cast<unsigned char>(line.front());
        if (line.size() < sizeof(std::uint64_t)) {
            for (std::size_t i = anfang_[c]; i < anfang_[c + 1]; ++i)
                if (Beginnt(line, zeilen_[i].s->wort))
                    return zeilen_[i].s;
            return nullptr;
        }
        // Keywords of one first byte mostly differ within their first eight
        // bytes: those, compared at once, rule out the others. A keyword of
        // up to eight bytes is then found; a longer one is compared word by
        // word.
        std::uint64_t kopf = 0;
        std::memcpy(&kopf, line.data(), sizeof(kopf));
        for (std::size_t i = anfang_[c]; i < anfang_[c + 1]; ++i) {
            const Zeile& z = zeilen_[i];
            if (((kopf ^ z.kopf) & z.maske) != 0)
                continue;
            const std::size_t laenge = z.s->wort.size();
            if (laenge <= sizeof(std::uint64_t))
                return z.s;
            if (laenge > kWortLaenge) {
                if (Beginnt(line, z.s->wort))
                    return z.s;
                continue;
            }
            if (line.size() < laenge)
                continue;
            std::uint64_t unterschied = 0;
            for (std::size_t w = 0; w < z.worte; ++w) {
                std::uint64_t v = 0;
                std::memcpy(&v, line.data() + z.ab[w], sizeof(v));
                unterschied |= v ^ z.wort[w];
            }
            if (unterschied == 0)
                return z.s;
        }
        return nullptr;
    }

private:
    // Keywords up to this length are compared as words of eight bytes.
    static constexpr std::size_t kWortLaenge = 32;
    // A row with the first (up to) eight bytes of its keyword and the mask
    // of those bytes; for a keyword of 9..kWortLaenge bytes the words after
    // them and where in the keyword each starts.
    struct Zeile {
        const Schluessel<Handler>* s = nullptr;
        std::uint64_t kopf = 0;
        std::uint64_t maske = 0;
        std::uint64_t wort[kWortLaenge / sizeof(std::uint64_t) - 1] = {};
        std::uint8_t ab[kWortLaenge / sizeof(std::uint64_t) - 1] = {};
        std::uint8_t worte = 0;
    };
    std::span<const Schluessel<Handler>> tabelle_;
    bool leer_ = false;
    std::array<std::size_t, 257> anfang_{};  // rows of first byte c: anfang_[c] .. anfang_[c + 1]
    std::vector<Zeile> zeilen_;              // in table order within each first byte
};

}  // namespace krv::skript
