#pragma once
// Bar files: the name forms of a bar ("STAB_S"/"STAB_E" + number) and the
// line-oriented bar text file. A bar text file holds keyed lines ("key:
// value", the key matched case-sensitively as a prefix): the bar's counts,
// lengths, offsets and flags, optional group-preset blocks after
// "Spannvorgaben benutzen", then "Anzahl Teilabschnitte" and one block per
// section ending with "Ende Teilabschnitt".

#include <filesystem>
#include <string>

#include "frame/ErrorResult.h"

class CStab;
class CHWQFehlerInfo;

// Kind 1 for a name beginning with "STAB_S", 2 for "STAB_E" (without regard
// to case), else false; number = the decimal value from the first digit on
// (0 and false without digit).
bool StabDateiNameZerlegen(const std::string& fileName, int& kind, int& number);

// Reads a bar text file into the bar. Errors (3001 cannot open, 3005
// malformed line or wrong section count, 3006 malformed Y offset or rest
// length 0, 3007 malformed Z offset or group preset) come back with the
// failure and go into fehler too, whose location text is the path.
// found: the file's type as a look-up that does not follow a final link found
// it, when one did (a regular file is then opened without a look of its own).
krv::Outcome StabDateiLesen(CStab& bar, const std::filesystem::path& path, CHWQFehlerInfo& fehler,
                            std::filesystem::file_type found = std::filesystem::file_type::none);
