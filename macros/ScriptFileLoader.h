#pragma once
// Loading the script files that stay in memory for the life of the machine
// access object: the base-element and graphic-element scripts and the macro
// headers of the machine's System directory. The access object's
// LoadBasisElementFiles is built on this (through CScriptFileSet).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CBasisFile;
class CMakroListenElement;
class CFehlerDaten;

namespace krv {

class ProgressDialog;

// Status texts of the three loading phases (host texts).
inline constexpr unsigned kTextLadeGrafikelemente = 32952;
inline constexpr unsigned kTextLadeBasiselemente = 32953;
inline constexpr unsigned kTextLadeMakros = 32926;

// Replaces files by every "G000???" and then every "B000???" script of
// systemDir (each named after its file) and macros by the headers of the
// listable "M??????" files, in name order, reporting progress on the dialog
// (which may be null). A missing script is simply not there; false only when
// systemDir is no readable directory (nothing would load).
// notices gets a record for each macro file that is no readable file and for
// each base element that a macro calls and that is not there, each naming the
// file; the caller tells the host of them.
[[nodiscard]] bool LoadScriptFiles(const std::filesystem::path& systemDir,
                                   std::vector<std::unique_ptr<CBasisFile>>& files,
                                   std::vector<CMakroListenElement>& macros, ProgressDialog* dialog,
                                   std::vector<CFehlerDaten>& notices);

}  // namespace krv
