#pragma once
// The BG text file: the text form of a part machining in the job directory,
// named like the BG ("BG??????.??"). Lines end in CR LF or LF; bytes are
// Windows-1252. A key is recognised when the line begins with it
// (case-sensitive, only the key's length compared); its value is the text
// after the first ':'; a number is the whole value (blanks around it),
// finite and within the range its use allows, else the line is an error that
// names the key and the value.
//
// Header section, every line tested against the keys in this order:
//   "Bg-Datei-Version"       version (the angles below count only above 8.0)
//   "Info-Daten", "Schnittlage Endseiten"
//   "Winkel Anfang-Ansicht", "Winkel Ende-Ansicht", "Winkel Anfang-Draufsicht",
//   "Winkel Ende-Draufsicht" (degrees)
//   "Positionsnummer", "Auftragsnummer"
//   "Soll-Anzahl", "Ist-Anzahl"  stored "%03d"
//   "Profill\x84nge" in 1/1000 mm before version 2.0, "Profill\xE4nge" in mm
//                            from 2.0 on; stored "%6.1f"
//   "Profiltyp"              article '.' fix position, at most 10 characters,
//                            only after the length
//   "Einseiteiger Nullpunkt", "gesperrte Makros vorhanden"
//   "Spannvorgaben benutzen" then the group blocks:
//        "Vorgaben fuer Gruppe:" n   (n = 1, 2, 3 ... in order)
//        for 1 < n <= machining groups of the machine:
//        "Spannbockvorgabe:" position ... "Ende Vorgaben fuer Gruppe"
//      the line that ends the blocks is tested against the keys below only
//   "Festanschlag", "Spannen im Leerbereich"
//   "vorhandene Bearbeitungsseiten"  side words oben rechts unten links anfang ende
//   "Macro-Aufruf" / "Makro-Gruppe"  end of the header
//
// Macro groups, one per macro call:
//   ["Makro-Gruppe:" text [":" number, required above version 10.0]]
//   "Macro-Aufruf:" description ":" name (7 characters + 2-character table number)
//   "Bearbeitungsseite:" side word ":" angle (0 90 180 270, or 0..3)
//   ["Makro gesperrt:" n] ["Trennschnitt-Makro" ...]
//   "Spiegelachsen:" X-Achse Y-Achse Z-Achse
//   "Anzahl Macro-Parameter:" n
//   n lines "Parameter Zuweisung:..." (before version 2.0 in the old form)
//
// The reading itself is done by CBgDaten (BgKopfdatenLesen, MakroGruppeLesen,
// BgTextEinlesen); this header holds the keys and the small helpers.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/ErrorTable.h"
#include "foundation/NumberText.h"

class CHWQFehlerInfo;

namespace krv::bgtext {

inline constexpr std::string_view kVersion = "Bg-Datei-Version";
inline constexpr std::string_view kInfo = "Info-Daten";
inline constexpr std::string_view kSchnittlage = "Schnittlage Endseiten";
inline constexpr std::string_view kWinkelAnfangAnsicht = "Winkel Anfang-Ansicht";
inline constexpr std::string_view kWinkelEndeAnsicht = "Winkel Ende-Ansicht";
inline constexpr std::string_view kWinkelAnfangDraufsicht = "Winkel Anfang-Draufsicht";
inline constexpr std::string_view kWinkelEndeDraufsicht = "Winkel Ende-Draufsicht";
inline constexpr std::string_view kPositionsnummer = "Positionsnummer";
inline constexpr std::string_view kAuftragsnummer = "Auftragsnummer";
inline constexpr std::string_view kSollAnzahl = "Soll-Anzahl";
inline constexpr std::string_view kIstAnzahl = "Ist-Anzahl";
inline constexpr std::string_view kLaengeAlt = "Profill\x84nge";  // code page 850, before version 2.0
inline constexpr std::string_view kLaenge = "Profill\xE4nge";
inline constexpr std::string_view kProfiltyp = "Profiltyp";
inline constexpr std::string_view kEinseitigerNullpunkt = "Einseiteiger Nullpunkt";
inline constexpr std::string_view kGesperrteMakros = "gesperrte Makros vorhanden";
inline constexpr std::string_view kSpannvorgaben = "Spannvorgaben benutzen";
inline constexpr std::string_view kGruppe = "Vorgaben fuer Gruppe";
inline constexpr std::string_view kGruppeEnde = "Ende Vorgaben fuer Gruppe";
inline constexpr std::string_view kSpannbock = "Spannbockvorgabe";
inline constexpr std::string_view kFestanschlag = "Festanschlag";
inline constexpr std::string_view kLeerbereich = "Spannen im Leerbereich";
inline constexpr std::string_view kSeiten = "vorhandene Bearbeitungsseiten";
inline constexpr std::string_view kMakroAufruf = "Macro-Aufruf";
inline constexpr std::string_view kMakroGruppe = "Makro-Gruppe";
inline constexpr std::string_view kBearbeitungsseite = "Bearbeitungsseite";
inline constexpr std::string_view kGesperrt = "Makro gesperrt";
inline constexpr std::string_view kTrennschnitt = "Trennschnitt-Makro";
inline constexpr std::string_view kSpiegelachsen = "Spiegelachsen";
inline constexpr std::string_view kParameterAnzahl = "Anzahl Macro-Parameter";
inline constexpr std::string_view kZuweisung = "Parameter Zuweisung";

inline bool BeginntMit(std::string_view zeile, std::string_view schluessel)
{
    return zeile.substr(0, schluessel.size()) == schluessel;
}

// Field k (from 1) of a line: the text after the k-th ':' up to the next ':'
// or the line end; false when the line has fewer than k ':'.
bool Feld(std::string_view zeile, int k, std::string& feld);
// The whole text after the first ':'; false without ':'.
bool Wert(std::string_view zeile, std::string& wert);
// The error record of a reader of the file: number, kind and line number,
// the line as fourth text and an optional second text; the first text (the
// file) stays.
void Fehler(CHWQFehlerInfo& info, krv::ErrorNumber nummer, int art, int zeilenNr, const std::string& zeile,
            const std::string& text2 = {});
// Whether a name may be a BG name joined into the job directory: a bare file
// name of the form "BG??????.??".
bool IstBgName(std::string_view name);
// Why a line of a BG text file is damaged, or empty when it is not: a line
// that holds a NUL byte (no text file does), or the start of a macro-call key
// and nothing more (a file cut in its "Macro-Aufruf" or "Makro-Gruppe"
// line). Such a line would otherwise be passed over as a line of no key, and
// the part would lose the call without a word.
std::string BeschaedigteZeile(std::string_view zeile);
// The line as it can be shown: a NUL byte as "\0".
std::string SichtbareZeile(std::string_view zeile);

// The whole value as a finite number within the range, or nothing ("14x50",
// "nan", "1e400", a word or an empty value).
std::optional<double> ZahlImBereich(std::string_view wert, const krv::ValueRange& bereich);
// The whole value as a whole number within the range, or nothing.
std::optional<int> GanzzahlImBereich(std::string_view wert, const krv::ValueRange& bereich);
// The first number of an assignment's expression that is no plain decimal
// number ("1e400", "14x50", "12.5.3"), or empty when there is none. The
// expression reader takes such a text as the digits at its start.
std::string FalscheZahlImAusdruck(std::string_view ausdruck);

}  // namespace krv::bgtext
