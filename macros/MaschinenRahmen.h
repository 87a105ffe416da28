#pragma once
// The machine frame of a machining side: how a relative axis of a side turned
// by a rotation code lies on the machine axes, the side's "R" factors, and the
// conversion of a parameter from the side's frame into machine axes.

#include <string>

#include "foundation/Vektor.h"

class CParameterEintrag;
class CHWQFehlerInfo;

namespace krv {

// A machine axis (0 X, 1 Y, 2 Z) with a sign (+1 or -1).
struct MaschinenAchse {
    int achse = 0;
    int vorzeichen = 1;
};

// The machine axis of relative axis relAchse (0 X, 1 Y, 2 Z) on side 1..6
// turned by rotation code 0..3. RangeError outside these ranges.
MaschinenAchse RelativeAchseAufMaschine(int seite, int drehung, int relAchse);

// The side's "R" factor for machine axis 0..2 (+1 or -1). RangeError outside.
int RFaktor(int seite, int maschinenAchse);

// What the conversion reads of the base entry.
struct RahmenDaten {
    int seite = 1;    // machining side 1..6
    int drehung = 0;  // rotation code 0..3
    bool gespiegelt = false;
    bool camKonvertiert = false;
    CVektor bezugspunkt;  // reference point of the entry
};

// Converts the parameter from the side's frame into machine axes, as the
// definition line asks (its source field). 0, or 1 with the error in fehler
// (number, kind, texts; fourth text the line). The parameter may be partly
// changed on failure.
int ParameterInMaschinenrahmen(CParameterEintrag& parameter, const std::string& zeile, const RahmenDaten& rahmen,
                               CHWQFehlerInfo& fehler);

}  // namespace krv
