#pragma once
// Reading the BG file of a section into its part machining data, as bar
// preparation asks for it (read mode, evaluation on or off).
//
// Stand-in: the BG file reader of the part machining data is not in this
// folder yet; until it is, reading answers 1 with error 3001 in the BG's
// error record, so that a preparation reports the part it could not read.

#include <filesystem>

class CBgDaten;
class CHWQFehlerInfo;

namespace krv {

// 0 when the BG file at path was read (and evaluated when evaluate is set).
int BgDateiLesen(CBgDaten& bg, const std::filesystem::path& path, int readMode, bool evaluate,
                 bool useAllRotations, CHWQFehlerInfo& fehler);

}  // namespace krv
