#pragma once
// The steps that all profile-file readers and writers share: finding and
// opening the file, the envelope and collision keys, the orientation, the
// polygons, and replacing the file in one step when written.

#include <filesystem>
#include <string>

class CContourPolygons;
class CProfileDataCommon;
class CProfileDataFile;
class CProfilDaten;
class CVektor;
class CVektorArray;

namespace profildatei {

// A number of the file truncated to an integer: toward zero; NaN and values
// outside the int range give INT_MIN, as the x86 conversion does.
int ZahlZuInt(double v);

// Opens the profile file for reading. An argument with a separator is the
// path itself, a bare name is a file of the profile folder; a name never
// leads out of that folder, and a path with ".." is refused. Sets the
// profile's name; false after recording the error when the file cannot be read.
bool OeffnenLesen(CProfileDataFile& datei, CProfilDaten& profil, const std::string& pfadOderName);

// The key stands at the start of the current line; a matched key needs its
// colon (a syntax error without it, and false).
bool Schluessel(CProfileDataFile& datei, const char* key, std::string& wert);

// Reads the point lines of a polygon; false (syntax error) when the file
// ends or a line is not a point line.
bool PunkteLesen(CProfileDataFile& datei, int anzahl, CVektorArray& punkte);

// How a key of the current line was read: not one of these keys, read, or
// read with an error that ends the reading.
enum class Gelesen { Nein, Ja, Abbruch };

// The height and width keys of the envelope or collision section; minimum
// and maximum are null outside a section. Maxima beyond the machine's range
// end the reading.
Gelesen KurvenSchluesselLesen(CProfileDataFile& datei, const CProfilDaten& profil, const char* keyMinHoehe,
                              const char* keyMaxHoehe, std::string& wert, CVektor* minimum, CVektor* maximum);

// The curve section the reading is in.
enum class KurvenAbschnitt { Keiner, Huelle, Kollision };

// The keys at the head of a profile file and in its curve sections: the
// version (the profile's file version), the profile type (the common data's
// description), the section headers (which set abschnitt) and the height and
// width keys of the section's curve (the envelope or collision minimum and
// maximum). Nein when the current line holds none of them; a version or type
// without value records a syntax error and is Nein too.
Gelesen KopfUndKurvenLesen(CProfileDataFile& datei, CProfilDaten& profil, KurvenAbschnitt& abschnitt,
                           CVektor& huelleMin, CVektor& huelleMax, CVektor& kollisionMin, CVektor& kollisionMax,
                           std::string& wert);

// The envelope polygon and contour keys; a polygon that is cut short ends the reading.
Gelesen PolygonSchluesselLesen(CProfileDataFile& datei, CProfilDaten& profil, std::string& wert);

// The drawing orientation ("/" for mirrored, then 0, 90, 180 or 270
// degrees); false for another angle.
bool BearbDarstLesen(const std::string& wert, CProfileDataCommon& common);

// The temporary file and the profile file in the folder (the profile folder
// when empty); false when the name is not one plain file name.
bool SchreibZiel(const std::string& verzeichnis, const std::string& name, std::filesystem::path& temp,
                 std::filesystem::path& ziel);

// Version 12.0, profile type, envelope and collision curve.
void KopfSchreiben(CProfileDataFile& datei, const std::string& profiltyp, const CVektor& huelleMin,
                   const CVektor& huelleMax, const CVektor& kollisionMin, const CVektor& kollisionMax);
void BearbDarstSchreiben(CProfileDataFile& datei, const CProfileDataCommon& common);
void HauptlageSchreiben(CProfileDataFile& datei, const CProfilDaten& profil);
// A blank line, then the envelope polygon.
void HuellPolygonSchreiben(CProfileDataFile& datei, const CContourPolygons& konturen);
void KonturPolygoneSchreiben(CProfileDataFile& datei, const CContourPolygons& konturen);

// The written temporary file replaces the profile file in one step: readers
// see the old file or the new one, and a failed rename keeps the old one.
// 0 when done, 1 otherwise.
int DateiErsetzen(const std::filesystem::path& temp, const std::filesystem::path& ziel);

}  // namespace profildatei
