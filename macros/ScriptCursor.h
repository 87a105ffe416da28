#pragma once
// What every script reader of the macros shares: the keyword test, the
// colon fields of a line and a cursor over a script's line snapshot. Macro
// files, macro tables, base-element and graphic scripts are all lines of the
// form "keyword : value : value ...".

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "macros/ZuweisungsForm.h"

namespace krv::skript {

// True when the line starts with the keyword (an empty keyword starts every
// line). Lines are tried against many keywords in turn: the first character
// rules most of them out without a compare call, and the test is small
// enough to be inlined where it is made.
[[gnu::always_inline]] inline bool Beginnt(std::string_view line, std::string_view keyword)
{
    if (keyword.empty())
        return true;
    return line.size() >= keyword.size() && line.front() == keyword.front() &&
           std::char_traits<char>::compare(line.data() + 1, keyword.data() + 1, keyword.size() - 1) == 0;
}

inline bool HatDoppelpunkt(std::string_view line)
{
    return line.find(':') != std::string_view::npos;
}

// The whole rest after the first colon, where the line keeps it; empty
// without one.
inline std::string_view RestOhneKopie(std::string_view line)
{
    const size_t c = line.find(':');
    return c == std::string_view::npos ? std::string_view() : line.substr(c + 1);
}

// The same rest as a text of its own.
inline std::string Rest(std::string_view line)
{
    return std::string(RestOhneKopie(line));
}

// The text up to its first colon (all of it without one).
inline std::string BisDoppelpunkt(std::string_view text)
{
    return std::string(text.substr(0, text.find(':')));
}

// The value: after the first colon, up to the next colon, where the line
// keeps it; empty without a colon.
inline std::string_view WertOhneKopie(std::string_view line)
{
    const std::string_view rest = RestOhneKopie(line);
    return rest.substr(0, rest.find(':'));
}

// The same value as a text of its own.
inline std::string Wert(std::string_view line)
{
    return std::string(WertOhneKopie(line));
}

// A cursor over one script's line snapshot: the index of the next line.
// Each reader has its own, so runs on several threads never share a read
// position.
class Cursor {
public:
    using Lines = std::vector<std::string>;

    Cursor() = default;
    explicit Cursor(std::shared_ptr<const Lines> lines) : m_pLines(std::move(lines)) {}
    // Over a snapshot that keeps the parsed assignment lines.
    explicit Cursor(std::shared_ptr<const krv::GeleseneZeilen> skript)
        : m_pLines(skript, skript ? &skript->zeilen : nullptr), m_pSkript(skript.get())
    {}
    // The next line into line; false at the end (line unchanged).
    bool Naechste(std::string& line)
    {
        const std::string* next = NaechsteZeile();
        if (next == nullptr)
            return false;
        line = *next;
        return true;
    }
    // The next line where the snapshot keeps it (valid while the cursor
    // holds the snapshot); null at the end.
    const std::string* NaechsteZeile()
    {
        if (!m_pLines || m_nPos >= m_pLines->size())
            return nullptr;
        return &(*m_pLines)[m_nPos++];
    }
    void ZumAnfang() { m_nPos = 0; }
    size_t Position() const { return m_nPos; }
    void SetPosition(size_t pos) { m_nPos = pos; }
    size_t Anzahl() const { return m_pLines ? m_pLines->size() : 0; }
    bool AmEnde() const { return m_nPos >= Anzahl(); }
    const Lines* Zeilen() const { return m_pLines.get(); }
    // The snapshot with the parsed lines; null over plain lines.
    const krv::GeleseneZeilen* Skript() const { return m_pSkript; }
    // The parsed form of the line last read when line is its text; null when
    // the snapshot keeps none for it.
    const krv::ZuweisungsForm* Form(const std::string& line) const
    {
        return m_pSkript && m_nPos > 0 ? m_pSkript->Form(m_nPos - 1, line) : nullptr;
    }
    // The same for a definition line.
    const krv::DefinitionsForm* DefinitionsForm(const std::string& line) const
    {
        return m_pSkript && m_nPos > 0 ? m_pSkript->Definition(m_nPos - 1, line) : nullptr;
    }
    // The definition form of the line last read, for a caller that holds
    // its text as read (no compare).
    const krv::DefinitionsForm* GeleseneDefinitionsForm() const
    {
        return m_pSkript && m_nPos > 0 ? m_pSkript->Definition(m_nPos - 1) : nullptr;
    }

private:
    std::shared_ptr<const Lines> m_pLines;
    const krv::GeleseneZeilen* m_pSkript = nullptr;  // kept alive by m_pLines
    size_t m_nPos = 0;
};

}  // namespace krv::skript
