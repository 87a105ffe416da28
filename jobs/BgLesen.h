#pragma once
// Reading the BG file of a section into its part machining data, as bar
// preparation asks for it (read mode, evaluation on or off).
//
// Stand-in: the BG file reader of the part machining data (BG text files,
// the conversion of CAM XML bars into machine entries) is not in this
// folder yet. Until it is, a CAM XML BG ("<name>.xml") gives its header
// only, without machine entries, and a BG text file cannot be read (error
// 3001 in the record).

#include <filesystem>
#include <string>

class CBgDaten;
class CBgKopfdaten;
class CBarElement;
class CXmlBarElement;
class CHWQFehlerInfo;

namespace krv {

// 0 when the BG file at path (or path with ".xml") was read.
int BgDateiLesen(CBgDaten& bg, const std::filesystem::path& path, int readMode, bool evaluate,
                 bool useAllRotations, CHWQFehlerInfo& fehler);
// The header of the CAM XML bar at path (no profile, planes or macros).
bool BarKopfLesen(const std::filesystem::path& path, CXmlBarElement& bar, std::string& message);
// The header values of a CAM XML bar.
void KopfdatenAusBarElement(const CBarElement& bar, CBgKopfdaten& header);

}  // namespace krv
