#pragma once
// The two directions of the bar conversion that start from the part
// machining data of a BG: a text BG's macro calls turned into converted
// macros on the programming planes of its profile, and the CAM bar built
// from a BG (to be written as CAM XML).

class CBgDaten;
class CConvertBarElement;

namespace krv {

// Turns each macro call of a text BG into a converted macro that embeds the
// call (the BG's list then points at the embedded call). The header gives
// the bar whose planes are rebuilt from the BG's profile and become the BG's
// planes. False, with nothing changed, when the BG already holds converted
// macros, its header cannot be read as a bar or it has no profile.
bool ConvertBgMacros(CBgDaten& bg);

// Fills bar from the BG: header, planes, profile and identifier, then one
// macro per converted macro (a wrapped basic element goes back onto the bar
// as a loose basic element on its plane). Throws CXml_Exception (empty
// message, location of the failing check) when the header cannot be read,
// a wrapper holds sub-macros or not one or two elements, a plane or base
// system is missing, or an element cannot be moved onto its plane. A
// converted macro whose origin has no reference system is left out.
void BarAusBgDaten(const CBgDaten& bg, CConvertBarElement& bar);

}  // namespace krv
