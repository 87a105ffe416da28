#pragma once
// A macro file or macro table file as the interpreter reads it: the lines
// (line ends and a trailing CR removed) read whole when it is opened, and a
// read position that jumps can set. A position is the index of the next line;
// the file is bounded in size and line count so that no input can exhaust
// memory.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "macros/ScriptCursor.h"
#include "macros/ZuweisungsForm.h"
#include "platform/PathFwd.h"

namespace krv {

class MakroDatei {
public:
    // Files larger than this or with more lines are refused as unreadable.
    static constexpr std::uintmax_t kMaxBytes = 4u * 1024u * 1024u;
    static constexpr std::size_t kMaxZeilen = 200000;

    // Reads the file (the name looked up without regard to case when the exact
    // one is missing), in Windows-1252 also when it was saved in UTF-8
    // (krv::KeyedTextAsCp1252); false (and no lines) when it cannot be read or is too
    // large. Files read before are taken from memory while their time stamp and
    // size stay the same.
    bool Oeffnen(const std::filesystem::path& pfad);
    // Takes the lines from memory (the fuzz target and tests use it).
    bool OeffnenAusText(const std::string& text);
    void Schliessen();
    bool IstOffen() const { return m_bOffen; }

    // The next line into zeile; false at the end (zeile unchanged).
    bool Lesen(std::string& zeile) { return m_Cursor.Naechste(zeile); }
    std::size_t GetPosition() const { return m_Cursor.Position(); }
    void SetPosition(std::size_t position)
    {
        m_Cursor.SetPosition(position < m_Cursor.Anzahl() ? position : m_Cursor.Anzahl());
    }
    bool AmEnde() const { return m_Cursor.AmEnde(); }
    // The lines as a shared snapshot (the base entries' tool reader walks them).
    std::shared_ptr<const std::vector<std::string>> Zeilen() const
    {
        return std::shared_ptr<const std::vector<std::string>>(m_Zeilen, &m_Zeilen->zeilen);
    }
    // The parsed form of the line last read when zeile is its text; null when
    // the file keeps none for it (the caller reads the line itself).
    const ZuweisungsForm* Form(const std::string& zeile) const { return m_Cursor.Form(zeile); }

private:
    // The lines with the parsed form of their assignment lines, made when
    // the file is read and shared, unchanged, by every reader of the file.
    std::shared_ptr<const GeleseneZeilen> m_Zeilen = LeereZeilen();
    static std::shared_ptr<const GeleseneZeilen> LeereZeilen();
    skript::Cursor m_Cursor{m_Zeilen};
    bool m_bOffen = false;
};

// True for a macro file name "M" and six digits.
bool IstMakroDateiName(const std::string& name);
// True for an empty table number or one of two digits.
bool IstTabellenNummer(const std::string& nummer);

}  // namespace krv
