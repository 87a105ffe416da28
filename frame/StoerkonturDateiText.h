#pragma once
// CStoerkonturDateiText: the lines of a box file as read from disk, once.
// A box file's formulas depend on the variables of the caller (a clamp
// contour adds the clamped profile's sizes), so the lines are evaluated
// again for every contour; the file itself is read only once per set-up.
//
// The file may be saved in Windows-1252 or UTF-8 (with or without byte-order
// mark): the lines are Windows-1252 either way (KeyedTextAsCp1252).
// Lines end at "\r\n", "\n" or a lone "\r"; trailing blanks are removed.
// A file whose last line has no line end was cut short, and one without any
// line but blanks and comments holds no boxes: both are damaged.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RegularFile.h"

class CStoerkonturDateiText {
public:
    enum class Ergebnis { Gelesen, NichtGeoeffnet, Beschaedigt };

    CStoerkonturDateiText() = default;
    // The lines are views of the text it holds: not copied or moved.
    CStoerkonturDateiText(const CStoerkonturDateiText&) = delete;
    CStoerkonturDateiText& operator=(const CStoerkonturDateiText&) = delete;

    // One attempt to read the file at pfad.
    Ergebnis Laden(const std::filesystem::path& pfad);
    // The same from bytes already in memory (pfad names them in errors).
    Ergebnis AusBytes(const std::filesystem::path& pfad, const std::string& bytes);

    bool IstGelesen() const { return m_Ergebnis == Ergebnis::Gelesen; }
    Ergebnis GetErgebnis() const { return m_Ergebnis; }
    const std::filesystem::path& GetPfad() const { return m_Pfad; }
    // The text the lines were cut from: equal texts give equal lines.
    const std::string& GetText() const { return m_Text; }
    // Views of the text read, valid while it lives and is not read again.
    const std::vector<std::string_view>& GetZeilen() const { return m_Zeilen; }
    // Why the last Laden could not read the file (problem None after a read).
    const krv::FileReadError& GetGrund() const { return m_Grund; }
    // The line (from 1) at which the damage shows; 0 when the file has no line.
    int GetFehlerZeile() const { return m_nFehlerZeile; }

private:
    std::filesystem::path m_Pfad;
    std::string m_Text;  // the file's bytes in Windows-1252, which the lines show
    std::vector<std::string_view> m_Zeilen;
    Ergebnis m_Ergebnis = Ergebnis::NichtGeoeffnet;
    int m_nFehlerZeile = 0;
    krv::FileReadError m_Grund;
};
