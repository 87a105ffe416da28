#pragma once
// The formula interpreter's lexer: cuts a script into tokens. Blanks, comments
// (' and Rem) and line continuations (" _" at the end of a line) are skipped;
// line breaks and ":" are separators. Hex, octal and date literals are parse
// errors.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/FormulaProgram.h"

namespace krv::formula {

enum class Tok : std::uint8_t {
    End,
    Sep,
    Number,
    String,
    Ident,
    LParen,
    RParen,
    Comma,
    Dot,
    Plus,
    Minus,
    Star,
    Slash,
    Backslash,
    Caret,
    Amp,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
};

struct Token {
    Tok kind = Tok::End;
    std::string_view text;
    double num = 0;
    int line = 0;
};

inline bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

class Lexer {
public:
    Lexer(std::string_view text, int firstLine) : m_text(text), m_line(firstLine) {}

    Token Next();

private:
    void SkipToLineEnd();
    void SkipBlanks();
    // "_" followed by blanks and a line break joins the next line.
    bool Continuation();
    Token Number(Token t);
    Token String(Token t);

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line;
};

}  // namespace krv::formula
