#pragma once
// Loading the files that stay in memory for the life of the machine access
// object: the base-element and graphic-element scripts and the macro headers
// of the machine's System directory, and the error help texts
// "Fehlerhilfstexte.txt" of the machine path. The access object's
// LoadBasisElementFiles and LoadFehlerhilfstexte are built on these.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CBasisFile;
class CMakroListenElement;

namespace krv {

class ProgressDialog;

inline constexpr const char* kFehlerhilfstexteDatei = "Fehlerhilfstexte.txt";

// Status texts of the three loading phases (host texts).
inline constexpr unsigned kTextLadeGrafikelemente = 32952;
inline constexpr unsigned kTextLadeBasiselemente = 32953;
inline constexpr unsigned kTextLadeMakros = 32926;
// The help line shown when the help file is missing.
inline constexpr unsigned kTextKeineFehlerhilfe = 35179;

// The status control of the dialog (1267) gets the host text of textNr
// followed by extra; nothing without a dialog or without that control.
void SetStatusText(ProgressDialog* dialog, unsigned textNr, const std::string& extra);

// Replaces files by every "G000???" and then every "B000???" script of
// systemDir (each named after its file) and macros by the headers of the
// listable "M??????" files, in name order, reporting progress on the dialog
// (which may be null). A missing script is simply not there; false only when
// systemDir is no readable directory (nothing would load).
bool LoadScriptFiles(const std::filesystem::path& systemDir, std::vector<std::unique_ptr<CBasisFile>>& files,
                     std::vector<CMakroListenElement>& macros, ProgressDialog* dialog);

// Replaces lines by the lines of the help file at path that do not begin with
// "/*" (the host text 35179 alone when the file cannot be opened), sorted by
// their error numbers.
void LoadErrorHelpTexts(const std::filesystem::path& path, std::vector<std::string>& lines);

// The error number of a help line: the integer value of the five characters
// from its first decimal digit; 0 without a digit.
int ErrorHelpNumber(std::string_view line);

}  // namespace krv
