#pragma once
// krv::BgMacroGroup: one macro group of a BG text file as the reader took it
// in: group text and number, description, macro file name and table number,
// side and rotation, lock and mirror bits, and the actual parameters after
// their assignment lines were evaluated.
//
// Stand-in: holds a BG's macro calls until the macro call class of the macro
// interpreter (CMakroEintrag) takes them over; the reader fills one record per
// group and marks the groups it could not read with status 3 and their error.

#include <string>

#include "frame/FehlerDaten.h"
#include "macros/ParameterEintrag.h"

namespace krv {

struct BgMacroGroup {
    std::string gruppenText;     // "Makro-Gruppe" text, empty without that line
    int gruppenNummer = 0;       // "Makro-Gruppe" number (version above 10.0)
    std::string beschreibung;    // descriptive macro name of line "Macro-Aufruf"
    std::string makroName;       // macro file name, at most 7 characters
    std::string tabellenNummer;  // characters 8 and 9 of the macro name
    int seite = 0;               // call side 1..6 as given in the file
    int drehung = 0;             // rotation code 0..3
    int platzierteSeite = 0;     // side after the BG's side table
    bool gesperrt = false;       // "Makro gesperrt" n != 0: not interpreted
    int spiegelBits = 0;         // 1 X, 2 Y, 4 Z
    int parameterAnzahl = 0;     // "Anzahl Macro-Parameter"
    CParameterArray parameter;   // actual parameters after the assignments
    int status = 0;              // 0 read, 3 failed
    CHWQFehlerInfo fehler;       // the error of a failed group
};

}  // namespace krv
