#pragma once
// Reading the BG file of a section into its part machining data, as bar
// preparation asks for it (read mode, evaluation on or off).
//
// The BG data's own reader (CBgDaten::BgDateiEinlesen) reads BG text files
// and, through the CAM services, CAM XML BGs. Stand-in: while no CAM
// services are installed, a CAM XML BG ("<name>.xml") gives its header only,
// without machine entries.

#include <filesystem>
#include <string>

class CBgDaten;
class CBgKopfdaten;
class CBarElement;
class CXmlBarElement;
class CHWQFehlerInfo;

namespace krv {

// 0 when the BG of that bare name was read from the job directory (with
// the profile's contour drawing when loadContour is set); else 1 with
// fehler filled.
int BgDateiLesen(CBgDaten& bg, const std::string& bgName, int readMode, bool loadContour, bool useAllRotations,
                 CHWQFehlerInfo& fehler);
// The header of the CAM XML bar at path (no profile, planes or macros).
bool BarKopfLesen(const std::filesystem::path& path, CXmlBarElement& bar, std::string& message);
// The header values of a CAM XML bar.
void KopfdatenAusBarElement(const CBarElement& bar, CBgKopfdaten& header);

}  // namespace krv
