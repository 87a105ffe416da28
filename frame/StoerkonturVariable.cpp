#include "frame/StoerkonturVariable.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "foundation/HostTexts.h"
#include "foundation/NumberText.h"
#include "foundation/Vektor.h"
#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "frame/MachineVariableRanges.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kRechenwerte = "Rechenwerte:";
constexpr std::string_view kVersionZeile = "Version Variablen-Datei";

std::string HostText(unsigned id)
{
    krv::HostLink* link = krv::GetHostLink();
    return link ? link->LoadText(id) : std::string();
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The cause word of a file that cannot be opened, as the file exception of the
// original platform named it.
std::string CauseWord(const std::filesystem::path& pfad)
{
    std::error_code ec;
    if (pfad.empty() || pfad.filename().empty())
        return "invalidFile";
    const std::filesystem::path parent = pfad.parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
        return "badPath";
    if (!std::filesystem::exists(pfad, ec))
        return "fileNotFound";
    if (std::filesystem::is_directory(pfad, ec))
        return "invalidFile";
    return "Error not defined";
}

// A rejected line: its number and text, and the file it is in.
void ZeilenFehler(std::vector<CFehlerDaten>& records, const std::filesystem::path& pfad, krv::ErrorNumber nummer,
                  int zeile, const std::string& text)
{
    CFehlerDaten& record = records.emplace_back();
    record.m_nFehlerNr = nummer;
    record.m_nGruppe = 2;
    record.m_nZeile = zeile;
    record.m_strText1 = pfad.string();
    record.m_strText3 = text;
}

// True when the sign at pos is the sign of a number's exponent: it follows an
// 'e' or 'E' that follows a run of digits and points which starts a number
// (at the term's start or after a blank or an operator), so "1e-3" and
// "A + 2.5E-2" keep their numbers while "X1e-3" is still a difference.
bool IsExponentSign(std::string_view term, size_t pos)
{
    if (pos < 2 || (term[pos - 1] != 'e' && term[pos - 1] != 'E'))
        return false;
    size_t begin = pos - 1;
    bool digit = false;
    while (begin > 0 && (IsDigit(term[begin - 1]) || term[begin - 1] == '.')) {
        digit = digit || IsDigit(term[begin - 1]);
        --begin;
    }
    if (!digit || begin == pos - 1)
        return false;
    if (begin == 0)
        return true;
    const char before = term[begin - 1];
    return before == ' ' || before == '\t' || before == '+' || before == '-';
}

}  // namespace

// ---- CStoerkonturVariable ----------------------------------------------

bool CStoerkonturVariable::IstZahl() const
{
    return !std::holds_alternative<std::monostate>(m_Wert) && !std::holds_alternative<std::string>(m_Wert);
}

bool CStoerkonturVariable::GetZahl(double& wert) const
{
    return std::visit(
        [&wert](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, std::string>) {
                return false;
            } else {
                wert = static_cast<double>(v);
                return true;
            }
        },
        m_Wert);
}

const std::string& CStoerkonturVariable::GetText() const
{
    static const std::string leer;
    const std::string* text = std::get_if<std::string>(&m_Wert);
    return text ? *text : leer;
}

// ---- CStoerkonturVariableArray -----------------------------------------

int CStoerkonturVariableArray::Add(const CStoerkonturVariable& variable)
{
    m_Variablen.push_back(variable);
    return GetSize() - 1;
}

int CStoerkonturVariableArray::Add(std::string name, double wert)
{
    m_Variablen.emplace_back(std::move(name), CStoerkonturVariable::Wert(wert));
    return GetSize() - 1;
}

int CStoerkonturVariableArray::Add(std::string name, std::string text)
{
    m_Variablen.emplace_back(std::move(name), CStoerkonturVariable::Wert(std::move(text)));
    return GetSize() - 1;
}

CStoerkonturVariable& CStoerkonturVariableArray::operator[](int i)
{
    krv::CheckIndex(i, m_Variablen.size(), "CStoerkonturVariableArray");
    return m_Variablen[static_cast<size_t>(i)];
}

const CStoerkonturVariable& CStoerkonturVariableArray::operator[](int i) const
{
    krv::CheckIndex(i, m_Variablen.size(), "CStoerkonturVariableArray");
    return m_Variablen[static_cast<size_t>(i)];
}

const CStoerkonturVariable* CStoerkonturVariableArray::Suchen(std::string_view name) const
{
    for (const CStoerkonturVariable& v : m_Variablen) {
        if (v.m_strName == name)
            return &v;
    }
    return nullptr;
}

bool CStoerkonturVariableArray::GetWert(double* pWert, const std::string& ausdruck, int meldung) const
{
    if (BerechneVariablenAusdruck(pWert, ausdruck, this))
        return true;
    if (meldung == 1)
        PostAfxMessageBox(krv::Replace(HostText(krv::kTextVariableFehlt), "%1", ausdruck), krv::kMbIconExclamation);
    return false;
}

bool CStoerkonturVariableArray::GetSpindelversatzOhneNummer(CVektor* pSpindel, CVektor* pSchwenk) const
{
    const char* namen[6] = {"Spindelversatz_X", "Spindelversatz_Y", "Spindelversatz_Z",
                            "Schwenkversatz_X", "Schwenkversatz_Y", "Schwenkversatz_Z"};
    double* ziele[6] = {&pSpindel->x, &pSpindel->y, &pSpindel->z, &pSchwenk->x, &pSchwenk->y, &pSchwenk->z};
    bool alle = true;
    for (int i = 0; i < 6; ++i) {
        double wert = 0.0;
        if (GetWert(&wert, namen[i], 0))
            *ziele[i] = wert;
        else
            alle = false;
    }
    return alle;
}

bool CStoerkonturVariableArray::GetSpindelversatz(int einheit, CVektor* pSpindel, CVektor* pSchwenk) const
{
    if (pSpindel == nullptr || pSchwenk == nullptr)
        return false;
    if (einheit == 0 && GetSpindelversatzOhneNummer(pSpindel, pSchwenk))
        return true;
    const char* muster[6] = {"Spindelversatz_%d_X", "Spindelversatz_%d_Y", "Spindelversatz_%d_Z",
                             "Schwenkversatz_%d_X", "Schwenkversatz_%d_Y", "Schwenkversatz_%d_Z"};
    double* ziele[6] = {&pSpindel->x, &pSpindel->y, &pSpindel->z, &pSchwenk->x, &pSchwenk->y, &pSchwenk->z};
    for (int i = 0; i < 6; ++i) {
        double wert = 0.0;
        if (!GetWert(&wert, krv::Format(muster[i], einheit + 1), 0))
            return false;
        *ziele[i] = wert;
    }
    return true;
}

// ---- Reading -----------------------------------------------------------

// The file's bytes into variablen; every record to tell, in order, goes to
// records: on false the last one is the failure.
static bool VariablenAuswerten(CStoerkonturVariableArray& variablen, const std::filesystem::path& pfad,
                               std::string bytes, std::vector<CFehlerDaten>& records)
{
    // In Windows-1252, also when the file was saved in UTF-8.
    const std::string text = krv::KeyedTextAsCp1252(std::move(bytes));
    const std::vector<std::string> zeilen = krv::SplitTextLines(text);
    const bool letzteEndet = text.empty() || text.back() == '\n';

    bool rechenwerte = false;
    bool versionOderWert = false;
    int zeilenNr = 0;
    for (const std::string& gelesen : zeilen) {
        ++zeilenNr;
        const std::string_view zeile = krv::TrimmedView(gelesen, kBlanks);
        if (zeile.empty() || StartsWith(zeile, "/*"))
            continue;
        // Every line of the file ends with its line end: a last line without
        // one is a file cut short, maybe in the middle of a number.
        if (static_cast<size_t>(zeilenNr) == zeilen.size() && !letzteEndet) {
            ZeilenFehler(records, pfad,
                         StartsWith(zeile, kVersionZeile) ? krv::kErrVariablesVersionLine : krv::kErrVariablesLine,
                         zeilenNr, gelesen);
            return false;
        }
        versionOderWert = true;
        if (StartsWith(zeile, kRechenwerte)) {
            rechenwerte = true;
            continue;
        }
        if (StartsWith(zeile, kVersionZeile)) {
            const size_t gleich = zeile.find('=');
            if (gleich == std::string::npos) {
                ZeilenFehler(records, pfad, krv::kErrVariablesVersionLine, zeilenNr, gelesen);
                return false;
            }
            // The version is a number of the versions that exist: a damaged
            // one would be taken for a file to upgrade.
            std::string version(zeile.substr(gleich + 1));
            version.erase(std::min(version.find(';'), version.size()));
            const std::optional<double> nummer = krv::ReadFiniteNumber(version);
            if (!nummer || !krv::kSystemDataVersionRange.Contains(*nummer)) {
                ZeilenFehler(
                    records, pfad, krv::kErrVariablesLine, zeilenNr,
                    krv::ValueRangeText(kVersionZeile, krv::Trim(version, kBlanks), krv::kSystemDataVersionRange));
                return false;
            }
            continue;
        }

        const size_t gleich = zeile.find('=');
        if (gleich == std::string::npos) {
            ZeilenFehler(records, pfad, krv::kErrVariablesLine, zeilenNr, gelesen);
            return false;
        }
        std::string name(krv::TrimmedRightView(zeile.substr(0, gleich), kBlanks));
        const std::string_view rechts = krv::TrimmedLeftView(zeile.substr(gleich + 1), kBlanks);
        std::string wert(krv::TrimmedRightView(rechts.substr(0, rechts.find(';')), kBlanks));

        // A variable the module uses as a number must be one within its range.
        const krv::ValueRange* bereich = krv::FindMachineVariableRange(name);
        auto ausserhalb = [&](double zahl) {
            if (bereich == nullptr || bereich->Contains(zahl))
                return false;
            ZeilenFehler(records, pfad, krv::kErrVariablesLine, zeilenNr, krv::ValueRangeText(name, wert, *bereich));
            return true;
        };

        if (rechenwerte) {
            double ergebnis = 0.0;
            if (!BerechneVariablenAusdruck(&ergebnis, wert, &variablen)) {
                ZeilenFehler(records, pfad, krv::kErrVariablesLine, zeilenNr, gelesen);
                return false;
            }
            if (ausserhalb(ergebnis))
                return false;
            variablen.Add(std::move(name), ergebnis);
            continue;
        }

        const size_t quote = wert.find('"');
        const bool zahlAnfang =
            !wert.empty() && (IsDigit(wert[0]) || wert[0] == '.' || wert[0] == '+' || wert[0] == '-');
        if (bereich != nullptr && (quote != std::string::npos || !zahlAnfang)) {
            // "nan", "abc" or a quoted text where a number belongs.
            ZeilenFehler(records, pfad, krv::kErrVariablesLine, zeilenNr, krv::ValueRangeText(name, wert, *bereich));
            return false;
        }
        if (quote != std::string::npos) {
            const size_t ende = wert.find('"', quote + 1);
            if (ende == std::string::npos) {
                ZeilenFehler(records, pfad, krv::kErrVariablesLine, zeilenNr, gelesen);
                variablen.Add(std::move(name), std::string());
            } else {
                variablen.Add(std::move(name), wert.substr(quote + 1, ende - quote - 1));
            }
        } else if (zahlAnfang) {
            // A variable the module uses is a number as a whole (a trailing
            // "/*" comment aside): "3a5" is a damaged line, not 3. Others keep
            // the number the value starts with ("-12.5mm"); no value is
            // infinite or "1e400".
            std::optional<double> zahl;
            if (bereich != nullptr)
                zahl = krv::ReadFiniteNumber(std::string_view(wert).substr(0, wert.find("/*")));
            else if (const double atof = krv::Atof(wert); std::isfinite(atof))
                zahl = atof;
            if (!zahl) {
                ZeilenFehler(records, pfad, krv::kErrVariablesLine, zeilenNr,
                             bereich != nullptr ? krv::ValueRangeText(name, wert, *bereich) : gelesen);
                return false;
            }
            if (ausserhalb(*zahl))
                return false;
            variablen.Add(std::move(name), *zahl);
        } else {
            variablen.Add(std::move(name), std::move(wert));
        }
    }
    // An empty file, or one of comments only, is no variables file.
    if (!versionOderWert) {
        ZeilenFehler(records, pfad, krv::kErrVariablesVersionLine, zeilenNr, std::string());
        return false;
    }
    return true;
}

namespace {

// The last read into an empty list that did not fail: the path, the file's
// bytes, and the variables and records the read made of them. Such a read
// depends on nothing but the path and the bytes (besides fixed tables, only
// the file's own values feed its formulas), so a read that finds the same
// bytes at the same path takes that result instead of evaluating them again:
// host and module both read the file at every start. The file is read and
// compared at every call, so a change on disk is always evaluated.
struct VariablenStand {
    std::filesystem::path pfad;
    std::string bytes;
    CStoerkonturVariableArray variablen;
    std::vector<CFehlerDaten> records;
};

std::mutex g_VariablenStandSperre;

// Made once and never destroyed: a read may still run while the program ends.
VariablenStand& LetzterVariablenStand()
{
    static VariablenStand* const stand = new VariablenStand();
    return *stand;
}

}  // namespace

// Reads the file into variablen; every record to tell, in order, goes to
// records: on false the last one is the failure.
static bool VariablenLesen(CStoerkonturVariableArray& variablen, const std::filesystem::path& pfad,
                           std::vector<CFehlerDaten>& records)
{
    // Read whole, within the bound of keyed text files.
    krv::FileReadError grund;
    std::optional<std::string> bytes = krv::ReadFileBytes(pfad, krv::kKeyedTextLimit, &grund);
    if (!bytes) {
        CFehlerDaten& record = records.emplace_back();
        record.m_nFehlerNr = krv::kErrVariablesFileOpen;
        record.m_nGruppe = 1;
        record.m_strText1 = grund.message;
        record.m_strText2 = CauseWord(pfad);
        record.m_strText3 = pfad.string();
        return false;
    }
    const bool leer = variablen.IsEmpty();
    if (leer) {
        std::lock_guard<std::mutex> lock(g_VariablenStandSperre);
        const VariablenStand& stand = LetzterVariablenStand();
        if (stand.pfad.native() == pfad.native() && stand.bytes == *bytes) {
            variablen = stand.variablen;
            records.insert(records.end(), stand.records.begin(), stand.records.end());
            return true;
        }
    }
    const std::size_t vorher = records.size();
    if (!VariablenAuswerten(variablen, pfad, leer ? *bytes : std::move(*bytes), records))
        return false;
    if (leer) {
        std::lock_guard<std::mutex> lock(g_VariablenStandSperre);
        VariablenStand& stand = LetzterVariablenStand();
        stand.pfad = pfad;
        stand.bytes = std::move(*bytes);
        stand.variablen = variablen;
        stand.records.assign(records.begin() + static_cast<std::ptrdiff_t>(vorher), records.end());
    }
    return true;
}

krv::Outcome ReadMachineVariables(CStoerkonturVariableArray& variablen, const std::filesystem::path& pfad,
                                  std::vector<CFehlerDaten>& notices)
{
    std::vector<CFehlerDaten> records;
    const bool read = VariablenLesen(variablen, pfad, records);
    std::optional<CFehlerDaten> failure;
    if (!read && !records.empty()) {
        failure = std::move(records.back());
        records.pop_back();
    }
    notices.insert(notices.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    if (read)
        return {};
    return krv::Outcome(failure.value_or(CFehlerDaten()));
}

bool LeseVariablenDatei(CStoerkonturVariableArray& variablen, const std::filesystem::path& pfad)
{
    std::vector<CFehlerDaten> notices;
    const krv::Outcome read = ReadMachineVariables(variablen, pfad, notices);
    for (const CFehlerDaten& notice : notices)
        krv::Report(notice);
    krv::Report(read);
    return read.ok();
}

// ---- Terms -------------------------------------------------------------

// One operand: a number or the name of a numeric variable, with at most one
// leading minus. Empty is 0.
static bool Operand(double* pWert, std::string_view text, const CStoerkonturVariableArray* pVariablen)
{
    std::string_view operand = krv::TrimmedView(text, kBlanks);
    *pWert = 0.0;
    if (operand.empty())
        return true;
    bool negativ = false;
    if (operand[0] == '-') {
        negativ = true;
        operand = krv::TrimmedView(operand.substr(1), kBlanks);
    }
    double wert = 0.0;
    if (!operand.empty() && IsDigit(operand[0])) {
        wert = krv::Atof(operand);
    } else {
        if (pVariablen == nullptr)
            return false;
        const CStoerkonturVariable* variable = pVariablen->Suchen(operand);
        if (variable == nullptr || !variable->GetZahl(wert))
            return false;
    }
    *pWert = negativ ? -wert : wert;
    return true;
}

// The next position from `from` on at which a term splits at sign c (a c at
// position 1 or later that is not an exponent sign), or the term's size.
static size_t NextSplit(std::string_view term, char c, size_t from)
{
    for (size_t i = std::max<size_t>(from, 1); i < term.size(); ++i) {
        if (term[i] == c && !IsExponentSign(term, i))
            return i;
    }
    return term.size();
}

// A term splits at its last '+' (else its last '-') into two terms that are
// evaluated alike, which makes a sum of differences evaluated from left to
// right. The same result comes from one pass: the term is cut at every '+',
// each part at every '-', and the parts are added and subtracted in order.
// Time grows with the length of the term; neither memory nor the stack does
// (the terms are evaluated for every box of every contour built).
static bool Berechnen(double* pWert, std::string_view ausdruck, const CStoerkonturVariableArray* pVariablen)
{
    const std::string_view ganz = krv::TrimmedView(ausdruck, kBlanks);
    *pWert = 0.0;
    if (ganz.empty())
        return true;
    double summe = 0.0;
    for (size_t anfang = 0; anfang <= ganz.size();) {
        const size_t plusEnde = NextSplit(ganz, '+', anfang);
        const std::string_view teil = krv::TrimmedView(ganz.substr(anfang, plusEnde - anfang), kBlanks);
        anfang = plusEnde + 1;
        double wert = 0.0;
        size_t von = 0;
        for (bool erster = true; von <= teil.size(); erster = false) {
            const size_t minusEnde = NextSplit(teil, '-', von);
            double operand = 0.0;
            if (!Operand(&operand, teil.substr(von, minusEnde - von), pVariablen))
                return false;
            wert = erster ? operand : wert - operand;
            von = minusEnde + 1;
        }
        summe += wert;
        *pWert = summe;
    }
    *pWert = summe;
    return true;
}

bool BerechneVariablenAusdruck(double* pWert, std::string_view ausdruck, const CStoerkonturVariableArray* pVariablen)
{
    double ergebnis = 0.0;
    if (pWert == nullptr)
        pWert = &ergebnis;
    return Berechnen(pWert, ausdruck, pVariablen);
}

bool GetVariablenText(std::string* pText, std::string_view name, const CStoerkonturVariableArray* pVariablen)
{
    if (pVariablen == nullptr || pVariablen->IsEmpty())
        return false;
    const CStoerkonturVariable* variable = pVariablen->Suchen(krv::Trim(name, kBlanks));
    if (variable == nullptr || !variable->IstText())
        return false;
    if (pText != nullptr)
        *pText = variable->GetText();
    return true;
}

void FormatVariablenName(std::string* pZeile, std::string_view name)
{
    if (pZeile != nullptr)
        *pZeile = FormatVariablenName(name);
}

std::string FormatVariablenName(std::string_view name)
{
    std::string zeile(name);
    if (zeile.size() < static_cast<size_t>(kVariablenNamenBreite))
        zeile.resize(kVariablenNamenBreite, ' ');
    zeile += " = ";
    return zeile;
}
