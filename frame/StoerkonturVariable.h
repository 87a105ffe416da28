#pragma once
// The machine variables: the named numeric and text values of the
// machine-variables file "SYSTEM_DATA.TXT", read once at machine set-up and
// afterwards only looked up (by name, as text, or as a small sum of numbers
// and names) from every thread.
//
// File grammar (every line trimmed of blanks and tabs first):
//   empty lines and lines beginning "/*" are skipped;
//   "Rechenwerte:" opens the section of computed values for the rest of the file;
//   "Version Variablen-Datei = 1.0" is the version line (needs an '=');
//   every other line is  name = value [; comment].
// Before "Rechenwerte:" a value is a quoted text, a number (it begins with a
// digit, '.', '+' or '-'; read with atof) or a plain text. After it a value
// is a term of BerechneVariablenAusdruck over the variables above it.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "platform/Object.h"
#include "platform/PathFwd.h"

class CVektor;

inline constexpr const char* kSystemDataFileName = "SYSTEM_DATA.TXT";
// Width to which FormatVariablenName pads a name.
inline constexpr int kVariablenNamenBreite = 42;

// One machine variable: a name and a number or a text.
class CStoerkonturVariable : public CObject {
public:
    // The reader produces double and text; callers that build arrays of their
    // own may add the other numeric kinds, which every lookup reads as numbers.
    using Wert = std::variant<std::monostate, double, float, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t,
                              int64_t, uint64_t, std::string>;

    CStoerkonturVariable() = default;
    CStoerkonturVariable(std::string name, Wert wert) : m_strName(std::move(name)), m_Wert(std::move(wert)) {}
    CStoerkonturVariable(const CStoerkonturVariable&) = default;
    CStoerkonturVariable& operator=(const CStoerkonturVariable&) = default;
    CStoerkonturVariable(CStoerkonturVariable&&) = default;
    CStoerkonturVariable& operator=(CStoerkonturVariable&&) = default;
    ~CStoerkonturVariable() override = default;

    // True for every numeric kind.
    bool IstZahl() const;
    // True only for a 64-bit float (the kind the file reader produces).
    bool IstDouble() const { return std::holds_alternative<double>(m_Wert); }
    bool IstText() const { return std::holds_alternative<std::string>(m_Wert); }
    // The value as a double when it is numeric.
    bool GetZahl(double& wert) const;
    // The text, or an empty string for a number.
    const std::string& GetText() const;

    std::string m_strName;  // left of the '=', trailing blanks removed; case matters
    Wert m_Wert;
};

// The machine variables in file order. Names need not be unique: every lookup
// takes the first variable of a name.
class CStoerkonturVariableArray : public CObject {
public:
    CStoerkonturVariableArray() = default;
    CStoerkonturVariableArray(const CStoerkonturVariableArray&) = default;
    CStoerkonturVariableArray& operator=(const CStoerkonturVariableArray&) = default;
    ~CStoerkonturVariableArray() override = default;

    int GetSize() const { return static_cast<int>(m_Variablen.size()); }
    bool IsEmpty() const { return m_Variablen.empty(); }
    void RemoveAll() { m_Variablen.clear(); }
    // Appends a copy; answers its index.
    int Add(const CStoerkonturVariable& variable);
    int Add(std::string name, double wert);
    int Add(std::string name, std::string text);
    // The variable at i; krv::RangeError outside 0..size-1.
    CStoerkonturVariable& operator[](int i);
    const CStoerkonturVariable& operator[](int i) const;
    const std::vector<CStoerkonturVariable>& Variablen() const { return m_Variablen; }

    // The first variable of exactly this name (case-sensitive), or null.
    const CStoerkonturVariable* Suchen(std::string_view name) const;

    // BerechneVariablenAusdruck on this array. When it fails and
    // meldung == 1, the host is asked to show its text 34547 with "%1"
    // replaced by the term (exclamation icon, OK button); other flags stay silent.
    bool GetWert(double* pWert, const std::string& ausdruck, int meldung) const;

    // Spindle and swivel offsets of machining unit (from 0). Unit 0 first tries
    // the names without number ("Spindelversatz_X" ... "Schwenkversatz_Z"),
    // then, like every other unit, the names "Spindelversatz_%d_X" ... with
    // unit + 1, stopping at the first missing one (coordinates read before it
    // keep their new values).
    bool GetSpindelversatz(int einheit, CVektor* pSpindelversatz, CVektor* pSchwenkversatz) const;
    bool GetSpindelversatzOhneNummer(CVektor* pSpindelversatz, CVektor* pSchwenkversatz) const;

private:
    std::vector<CStoerkonturVariable> m_Variablen;
};

// Reads the machine-variables file at path and appends its variables to
// variablen. True when the whole file was read; false when it cannot be opened
// (error record 33502, group 1, detail 2 a cause word, detail 3 the path) or a
// line was rejected (33500 for a version line without '=', 33501 for a
// variable line without '=' or a computed value that cannot be evaluated;
// group 2, line number from 1, the line in detail 3). The variables read before
// a failure stay in the array. A quoted value without closing quote reports
// 33501 as well but is stored as an empty text and reading goes on.
// The failure's record comes back; the records of lines that did not stop
// the reading are appended to notices. Nothing is posted: the caller reports
// the notices, then the failure.
krv::Outcome ReadMachineVariables(CStoerkonturVariableArray& variablen, const std::filesystem::path& pfad,
                                  std::vector<CFehlerDaten>& notices);
// ReadMachineVariables for a caller that reports at once: posts the notices
// and the failure's record; true when the whole file was read.
[[nodiscard]] bool LeseVariablenDatei(CStoerkonturVariableArray& variablen, const std::filesystem::path& pfad);

// Evaluates a term: numbers, names of numeric variables and their sums and
// differences ("A + 10 - B", "-A"). Splits at the last '+' (else the last
// '-') that is not the first character, so chains evaluate left to right; an
// operand may have one leading '-'; a number starts with a digit. A sign
// inside the exponent of a number ("1e-3") belongs to the number. Names are
// case-sensitive and must name a numeric variable; without an array only
// numbers evaluate. An empty term is 0. *pWert is set to 0 first; on false it
// holds 0 or a partial value and must not be used.
bool BerechneVariablenAusdruck(double* pWert, std::string_view ausdruck, const CStoerkonturVariableArray* pVariablen);

// The text of the first variable of that name (trimmed first); false, result
// untouched, when the variable is missing or numeric or there is no array.
bool GetVariablenText(std::string* pText, std::string_view name, const CStoerkonturVariableArray* pVariablen);

// The canonical start of a variable line: the name padded with blanks to 42
// characters (longer names unchanged), then " = ".
void FormatVariablenName(std::string* pZeile, std::string_view name);
std::string FormatVariablenName(std::string_view name);
