#pragma once
// The list of macros a user may choose from: one element per macro file
// "M??????" of the script directory, with the macro's name and the machining
// sides and mirror axes on which it may be used, as its file head writes them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"

// Macro file head keys (Windows-1252).
inline constexpr std::string_view kMakroKopfName = "Macro-Name";
inline constexpr std::string_view kMakroKopfSeiten = "zul\xE4ssige Bearbeitungsseiten";
inline constexpr std::string_view kMakroKopfSpiegelachsen = "zul\xE4ssige Spiegelachsen";

class CMakroListenElement : public CObject {
public:
    CMakroListenElement() = default;
    CMakroListenElement(const CMakroListenElement&) = default;
    CMakroListenElement& operator=(const CMakroListenElement&) = default;
    ~CMakroListenElement() override = default;

    // Fills the element from the head of the macro file at pfad: the file
    // name (always), then "Macro-Name" (text after the first colon, up to the
    // next one), "zul\xE4ssige Bearbeitungsseiten" and "zul\xE4ssige
    // Spiegelachsen" (text after the first colon, as written; reading stops
    // there). False when the path's last separator is its first character,
    // the version check's conversion fails, the file cannot be opened, or one
    // of those lines has no colon; the fields filled before stay.
    [[nodiscard]] bool ReadMacroHeader(const std::string& pfad);
    // The same from the file's lines already read (line ends removed);
    // m_strDateiName is left as it is.
    [[nodiscard]] bool KopfAusZeilen(const std::vector<std::string>& zeilen);

    std::string m_strDateiName;  // e.g. M000120
    std::string m_strMakroName;
    std::string m_strSeiten;         // allowed machining sides, as written
    std::string m_strSpiegelachsen;  // allowed mirror axes, as written
};

// Whether a macro file belongs in the list: every macro number but 642, 645
// and 646 (the separating and finishing cuts). The number is the leading
// digits after the first character of the name (none: 0).
bool IstMakroListenfaehig(std::string_view dateiName);
