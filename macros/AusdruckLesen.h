#pragma once
// The lexical pieces of script expressions, shared by the evaluator that
// walks the text and the one that reads it once into a program: characters,
// operators, functions, table indexes and numbers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Text.h"

namespace krv::ausdruck::lesen {

inline constexpr double kGradZuRad = 0.017453292522222223;  // pi taken as 3.141592654
inline constexpr double kRadZuGrad = 57.29577950560105;
inline constexpr double kNull = 1e-9;
inline constexpr int kEbeneFunktion = 5;
inline constexpr int kEbeneKlammer = 6;
// Parentheses and functions nest by recursion; deeper nesting than any
// script writes is refused instead of running out of stack.
inline constexpr int kMaxTiefe = 200;

inline bool IstLeer(char c)
{
    return c == ' ' || c == '\t';
}

inline bool IstOperatorzeichen(char c)
{
    switch (c) {
    case '+':
    case '-':
    case '/':
    case '*':
    case '<':
    case '>':
    case '!':
    case '=':
    case '?':
    case ':':
    case '(':
    case ')': return true;
    default: return false;
    }
}

inline bool IstZiffer(char c)
{
    return c >= '0' && c <= '9';
}

enum class Op {
    Mal,
    Durch,
    Plus,
    Minus,
    Kleiner,
    Groesser,
    KleinerGleich,
    GroesserGleich,
    Gleich,
    Ungleich,
    Frage,
    Doppelpunkt,
    Unbekannt
};

inline int Vorrang(Op op)
{
    switch (op) {
    case Op::Mal:
    case Op::Durch: return 4;
    case Op::Plus:
    case Op::Minus: return 3;
    case Op::Kleiner:
    case Op::Groesser:
    case Op::KleinerGleich:
    case Op::GroesserGleich:
    case Op::Gleich:
    case Op::Ungleich: return 2;
    case Op::Frage:
    case Op::Doppelpunkt: return 1;
    case Op::Unbekannt: break;
    }
    return 0;
}

// The operator at pos: one character, or two when the second is "=".
inline Op OperatorLesen(std::string_view text, std::size_t pos, std::size_t& laenge)
{
    const char c = text[pos];
    const bool gleich = pos + 1 < text.size() && text[pos + 1] == '=';
    laenge = gleich ? 2 : 1;
    switch (c) {
    case '*': return gleich ? Op::Unbekannt : Op::Mal;
    case '/': return gleich ? Op::Unbekannt : Op::Durch;
    case '+': return gleich ? Op::Unbekannt : Op::Plus;
    case '-': return gleich ? Op::Unbekannt : Op::Minus;
    case '<': return gleich ? Op::KleinerGleich : Op::Kleiner;
    case '>': return gleich ? Op::GroesserGleich : Op::Groesser;
    case '=': return gleich ? Op::Gleich : Op::Unbekannt;
    case '!': return gleich ? Op::Ungleich : Op::Unbekannt;
    case '?': return gleich ? Op::Unbekannt : Op::Frage;
    case ':': return gleich ? Op::Unbekannt : Op::Doppelpunkt;
    default: break;
    }
    laenge = 1;
    return Op::Unbekannt;
}

// The operator as error text: its character and its second character ("="
// or a blank).
inline std::string OperatorText(std::string_view text, std::size_t pos)
{
    std::string s(1, text[pos]);
    s += pos + 1 < text.size() && text[pos + 1] == '=' ? '=' : ' ';
    return s;
}

inline void BlanksUeberspringen(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && IstLeer(text[pos]))
        ++pos;
}

// The blanks and the sign before an operand; false when the text ends before
// the operand.
inline bool VorzeichenLesen(std::string_view text, std::size_t& pos, bool& negativ)
{
    BlanksUeberspringen(text, pos);
    if (pos >= text.size())
        return false;
    negativ = text[pos] == '-';
    if (negativ || text[pos] == '+')
        ++pos;
    return pos < text.size();
}

// The ':' of a choice "a ? b : c" after b, with the blanks around it; false
// when none follows (gefunden: the character found instead, if any).
inline bool WahlDoppelpunktLesen(std::string_view text, std::size_t& pos, std::string& gefunden)
{
    BlanksUeberspringen(text, pos);
    if (pos >= text.size() || text[pos] != ':') {
        gefunden = pos < text.size() ? std::string(1, text[pos]) : std::string();
        return false;
    }
    ++pos;
    BlanksUeberspringen(text, pos);
    return true;
}

// Skips what follows a parameter index or a number up to the next operator
// character.
inline void BisOperatorUeberspringen(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && !IstOperatorzeichen(text[pos]))
        ++pos;
}

enum class Funktion { Keine, Sin, Cos, Tan, Ars, Arc, Art, Srt, Sqr, Fra, Int, Abs };

inline Funktion FunktionLesen(std::string_view text, std::size_t pos)
{
    if (pos + 3 > text.size())
        return Funktion::Keine;
    const char a = text[pos], b = text[pos + 1], c = text[pos + 2];
    if (a < 'a' || a > 'z')
        return Funktion::Keine;
    struct Name {
        char n[4];
        Funktion f;
    };
    static constexpr Name kNamen[] = {{"sin", Funktion::Sin}, {"cos", Funktion::Cos}, {"tan", Funktion::Tan},
                                      {"ars", Funktion::Ars}, {"arc", Funktion::Arc}, {"art", Funktion::Art},
                                      {"srt", Funktion::Srt}, {"sqr", Funktion::Sqr}, {"fra", Funktion::Fra},
                                      {"int", Funktion::Int}, {"abs", Funktion::Abs}};
    for (const Name& n : kNamen)
        if (n.n[0] == a && n.n[1] == b && n.n[2] == c)
            return n.f;
    return Funktion::Keine;
}

// The start of an operand: its sign, its first character and the function
// it calls (pos past the function's name); gelesen false when the text ends
// before the operand.
struct OperandAnfang {
    bool gelesen = false;
    bool negativ = false;
    char zeichen = 0;
    Funktion funktion = Funktion::Keine;
};

inline OperandAnfang OperandAnfangLesen(std::string_view text, std::size_t& pos)
{
    OperandAnfang a;
    if (!VorzeichenLesen(text, pos, a.negativ))
        return a;
    a.gelesen = true;
    a.zeichen = text[pos];
    a.funktion = FunktionLesen(text, pos);
    if (a.funktion != Funktion::Keine)
        pos += 3;
    return a;
}

// An operand that is none of the known kinds, as error text: its first
// character and the digits after it.
inline std::string UnbekannterOperand(std::string_view text, std::size_t pos)
{
    std::size_t ende = pos + 1;
    while (ende < text.size() && IstZiffer(text[ende]))
        ++ende;
    return std::string(text.substr(pos, ende - pos));
}

// The decimal index after a table letter, read as atoi reads it (blanks
// and a sign allowed), clamped to the int range.
inline long long IndexLesen(std::string_view text, std::size_t& pos)
{
    std::size_t p = pos;
    while (p < text.size() && IstLeer(text[p]))
        ++p;
    bool negativ = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+'))
        negativ = text[p++] == '-';
    long long n = 0;
    bool ziffern = false;
    while (p < text.size() && IstZiffer(text[p])) {
        ziffern = true;
        if (n < 1'000'000'000'000LL)
            n = n * 10 + (text[p] - '0');
        ++p;
    }
    if (!ziffern)
        return 0;  // pos stays behind the letter
    pos = p;
    if (negativ)
        n = -n;
    if (n > INT32_MAX)
        n = INT32_MAX;
    if (n < INT32_MIN)
        n = INT32_MIN;
    return n;
}

// A number: the first 40 characters, read as a floating-point number when
// they contain a ".", else as an integer (clamped).
inline double ZahlLesen(std::string_view text, std::size_t pos)
{
    const std::string_view stueck = text.substr(pos, 40);
    if (stueck.find('.') != std::string_view::npos)
        return krv::Atof(stueck);
    return static_cast<double>(krv::Atoi(stueck));
}

}  // namespace krv::ausdruck::lesen
