#pragma once
// The bar conversion between the CAM model of a bar (CConvertBarElement, read
// from and written to the CAM XML bar file) and the part machining data of
// the jobs subsystem: the correspondence between the bar's fields and the BG
// header.

class CBarElement;
class CBgKopfdaten;

// Bar -> header: BG name "%s%5d.%2d" with blanks as "0", profile type
// "%s.0%1d", length "% 8.1f", counts "%03d", the start angles as 180 minus
// the angle, and the other fields copied; then the bar's ID from its BG name
// and the header's cut-position symbols. Always true.
bool WriteToBgKopfdaten(CBarElement& bar, CBgKopfdaten& header);
// Header -> bar: false (the bar unchanged) when the BG name cannot be parsed
// or the profile type has no "."; otherwise the fields as above in the other
// direction (the bar's name kept in the header is split off the front of
// the info text again; without one the information takes the whole info
// text) and the bar's ID.
bool ReadFromBgKopfdaten(CBarElement& bar, const CBgKopfdaten& header);
