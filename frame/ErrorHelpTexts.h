#pragma once
// The error help texts "Fehlerhilfstexte.txt" of the machine path, which the
// access object's LoadFehlerhilfstexte keeps in memory, sorted by number.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace krv {

inline constexpr const char* kFehlerhilfstexteDatei = "Fehlerhilfstexte.txt";

// The help line shown when the help file is missing (host text).
inline constexpr unsigned kTextKeineFehlerhilfe = 35179;

// Replaces lines by the lines of the help file at path that do not begin with
// "/*" (the host text 35179 alone when the file cannot be opened), sorted by
// their error numbers.
void LoadErrorHelpTexts(const std::filesystem::path& path, std::vector<std::string>& lines);

// The error number of a help line: the integer value of the five characters
// from its first decimal digit; 0 without a digit.
int ErrorHelpNumber(std::string_view line);

}  // namespace krv
