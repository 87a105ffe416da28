/*
 * Cuts script text into tokens on demand: Next skips blanks, apostrophe comments and joined lines,
 * then reads one token from the current position. The position and the line number are the state
 * its helpers share and move forward. Token text is a view into the script, so the script must
 * outlive its tokens. At the end of the text Next keeps returning End; text that forms no token
 * throws a ParseError with the current line.
 */
#include "foundation/FormulaLexer.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace krv::formula {

Token Lexer::Next()
{
    SkipBlanks();
    Token t;
    t.line = m_line;
    if (m_pos >= m_text.size())
        return t;
    const std::size_t start = m_pos;
    const char c = m_text[m_pos];
    // The token took its line before the count goes up, so an error raised at a line break names
    // the line that ends there. CR LF is one break; counting it twice would shift all later line
    // numbers.
    if (c == '\n' || c == '\r') {
        ++m_pos;
        if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
            ++m_pos;
        ++m_line;
        t.kind = Tok::Sep;
        return t;
    }
    if (c == ':') {
        ++m_pos;
        t.kind = Tok::Sep;
        return t;
    }
    if (IsAlpha(c)) {
        while (m_pos < m_text.size() && (IsAlpha(m_text[m_pos]) || IsDigit(m_text[m_pos]) || m_text[m_pos] == '_'))
            ++m_pos;
        t.kind = Tok::Ident;
        t.text = m_text.substr(start, m_pos - start);
        // Rem also ends a statement, so it yields a separator; a line break behind it yields a
        // second one, which the parser skips.
        if (EqualNoCase(t.text, "rem")) {  // a comment up to the line's end
            SkipToLineEnd();
            t.kind = Tok::Sep;
        }
        return t;
    }
    if (IsDigit(c) || (c == '.' && m_pos + 1 < m_text.size() && IsDigit(m_text[m_pos + 1])))
        return Number(t);
    if (c == '"')
        return String(t);
    ++m_pos;
    switch (c) {
    case '(': t.kind = Tok::LParen; return t;
    case ')': t.kind = Tok::RParen; return t;
    case ',': t.kind = Tok::Comma; return t;
    case '.': t.kind = Tok::Dot; return t;
    case '+': t.kind = Tok::Plus; return t;
    case '-': t.kind = Tok::Minus; return t;
    case '*': t.kind = Tok::Star; return t;
    case '/': t.kind = Tok::Slash; return t;
    case '\\': t.kind = Tok::Backslash; return t;
    case '^': t.kind = Tok::Caret; return t;
    case '=': t.kind = Tok::Eq; return t;
    // The two characters directly behind & decide: "a &half" is refused as a hex literal, while "a
    // & half" joins.
    case '&':
        if (m_pos + 1 < m_text.size() &&
            (m_text[m_pos] == 'h' || m_text[m_pos] == 'H' || m_text[m_pos] == 'o' || m_text[m_pos] == 'O') &&
            (IsAlpha(m_text[m_pos + 1]) || IsDigit(m_text[m_pos + 1])))
            throw ParseError{1032, "Invalid character", m_line};  // hex and octal literals are not supported
        t.kind = Tok::Amp;
        return t;
    case '<':
        if (m_pos < m_text.size() && m_text[m_pos] == '>') {
            ++m_pos;
            t.kind = Tok::Ne;
            return t;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '=') {
            ++m_pos;
            t.kind = Tok::Le;
            return t;
        }
        t.kind = Tok::Lt;
        return t;
    case '>':
        if (m_pos < m_text.size() && m_text[m_pos] == '=') {
            ++m_pos;
            t.kind = Tok::Ge;
            return t;
        }
        t.kind = Tok::Gt;
        return t;
    default: break;
    }
    throw ParseError{1032, "Invalid character", m_line};
}

void Lexer::SkipToLineEnd()
{
    while (m_pos < m_text.size() && m_text[m_pos] != '\n' && m_text[m_pos] != '\r')
        ++m_pos;
}

void Lexer::SkipBlanks()
{
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos];
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
            ++m_pos;
        } else if (c == '\'') {
            SkipToLineEnd();
        } else if (c == '_' && Continuation()) {
            continue;
        } else {
            break;
        }
    }
}

// Moves nothing unless a line break follows, so a stray "_" is left for Next to refuse. On success
// the line is counted but no separator is produced, which is what joins the statement. An
// underscore inside a name is consumed with the name and does not get here.
bool Lexer::Continuation()
{
    std::size_t p = m_pos + 1;
    while (p < m_text.size() && (m_text[p] == ' ' || m_text[p] == '\t'))
        ++p;
    if (p >= m_text.size() || (m_text[p] != '\n' && m_text[p] != '\r'))
        return false;
    if (m_text[p] == '\r' && p + 1 < m_text.size() && m_text[p + 1] == '\n')
        ++p;
    m_pos = p + 1;
    ++m_line;
    return true;
}

Token Lexer::Number(Token t)
{
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
        ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '.') {
        ++m_pos;
        while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
            ++m_pos;
    }
    // An exponent needs at least one digit: 1E-3 is read whole, while 1E- is a syntax error.
    if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
        std::size_t p = m_pos + 1;
        if (p < m_text.size() && (m_text[p] == '+' || m_text[p] == '-'))
            ++p;
        if (p >= m_text.size() || !IsDigit(m_text[p]))
            throw ParseError{1002, "Syntax error", m_line};
        while (p < m_text.size() && IsDigit(m_text[p]))
            ++p;
        m_pos = p;
    }
    std::string_view s = m_text.substr(start, m_pos - start);
    double d = 0;
    // from_chars ignores the locale, so the decimal sign is a point everywhere. A value too large
    // for a double, such as 1E999, is reported as Overflow.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d))
        throw ParseError{6, "Overflow", m_line};
    t.kind = Tok::Number;
    t.num = d;
    t.text = s;
    return t;
}

Token Lexer::String(Token t)
{
    const std::size_t start = ++m_pos;
    while (true) {
        if (m_pos >= m_text.size() || m_text[m_pos] == '\n' || m_text[m_pos] == '\r')
            throw ParseError{1033, "Unterminated string constant", m_line};
        // A doubled quote is stepped over as a pair so that it does not end the string: "a""b"
        // gives the text a""b.
        if (m_text[m_pos] == '"') {
            if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
                m_pos += 2;
                continue;
            }
            break;
        }
        ++m_pos;
    }
    t.kind = Tok::String;
    t.text = m_text.substr(start, m_pos - start);  // still with doubled quotes
    ++m_pos;
    return t;
}

}  // namespace krv::formula
