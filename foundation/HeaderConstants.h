#pragma once
// Names of the profile database: its tables and the machine types as the
// database spells them. The fix-position table of a machine type is
// cstrDbProfileFixpos followed directly by that type's cDbMashineString entry
// ("ProfileFixPos" + "ZT260" = "ProfileFixPosZT260").

#include <string>

// Machine-type names of the profile database, indexed 0..6 in this order.
inline constexpr int kDbMashineStringAnzahl = 7;
inline const std::string cDbMashineString[kDbMashineStringAnzahl] = {"NONE",  "FJD", "TQS", "TQS_LR",
                                                                     "ZT260", "YRK", "HWQ"};

inline const std::string cstrDbSeries = "Series";
inline const std::string cstrDbProfile = "Profile";
inline const std::string cstrDbProfileFixpos = "ProfileFixPos";
inline const std::string cstrDbContourPolygons = "ContourPolygons";

// The machine-type name at index; throws krv::RangeError outside 0..6.
const std::string& DbMaschinenName(int index);

// The fix-position table of a machine type, e.g. "ProfileFixPosYRK" for 5;
// throws krv::RangeError outside 0..6.
std::string DbFixPosTabelle(int index);
