#pragma once
// Reading the BG file of a section into its part machining data, as bar
// preparation asks for it (read mode, evaluation on or off), and turning a
// CAM XML bar into the BG: header, profile, programming planes, its macros
// and loose basic elements as converted macros, converted at the evaluate
// level the read mode selects.

#include <filesystem>
#include <string>

#include "frame/ErrorResult.h"

class CBgDaten;
class CBgKopfdaten;
class CBarElement;
class CConvertBarElement;
class CXmlBarElement;

namespace krv {

// The header of the CAM XML bar at path (no profile, planes or macros). A
// failure's first text says why: 3009 (naming the file as its message) when
// the file cannot be loaded, else the header reader's record.
// found as for BgAusXmlDateiLesen.
[[nodiscard]] Outcome BarKopfLesen(const std::filesystem::path& path, CXmlBarElement& bar,
                                   std::filesystem::file_type found = std::filesystem::file_type::none);
// The header values of a CAM XML bar (the bar's ID is set from its BG name).
void KopfdatenAusBarElement(CBarElement& bar, CBgKopfdaten& header);

// Reads the CAM XML bar file into the BG and evaluates it at level 0..3
// (BgAusBarAuswerten). A failure is 3009 naming the file as its message,
// with the reader's message as first text, when the file cannot be read, a
// machining lies outside the part or the bar cannot be placed on the BG.
// found is the file's type as a look-up that does not follow a final link
// told it: a regular file is opened without asking its type again.
[[nodiscard]] Outcome BgAusXmlDateiLesen(CBgDaten& bg, const std::filesystem::path& path, int level,
                                         bool useProfileType, int profileType,
                                         std::filesystem::file_type found = std::filesystem::file_type::none);
// The bar into the BG: header, profile with the bar's length and fix
// position, planes, one converted macro per macro and per loose basic
// element (each on the BG's plane of its own plane's identifier), then each
// converted at the level (a failing one shows in its state). False at the
// first macro or element without a plane among the BG's planes; the macros
// added before stay. The bar's planes, its profile (when the BG's copy of
// it would be the same), and the basic elements that its macros'
// conversions take, are taken over by the BG: the bar is left without
// planes, maybe without profile, its macros without those elements.
bool BgAusBarAuswerten(CConvertBarElement& bar, CBgDaten& bg, int level);

}  // namespace krv
