#pragma once
// What every notch generator shares: the zero-point corner of the notch
// coordinate systems, the universal notch macro ("M000960", nine
// parameters), the old-style macro record that names the machine macro, the
// fitting of the contour's ends to an angled bar end, and the correction of
// the reference point by the profile's reference point.
//
// Notch flags: bit value 1 the notch lies at the bar's end (high X), bit
// value 2 it lies at the other edge of the face.

#include <string>

#include "foundation/Vektor.h"

class CBarElement;
class CNewMacro;
class CNotchCurve;

// Corner 0..3 and right-hand switch of the zero point from the flags.
void KlinkungEckeErmitteln(int flags, int& corner, bool& rightHandSwitch);
// Replaces the macro's old-style record: the macro name, the system directory
// of the macro's machine type, the table number and no separating cut.
void KlinkungMakroDatenSetzen(CNewMacro& macro, const std::string& macroName, int tableIndex);
// The universal notch: nine parameters (p1 .. p6 and the reference point in
// the macro's zero-point system), record "M000960" with table 1, name
// "Universal-Klinkung"; always true.
bool UniversalKlinkungSetzen(CNewMacro& macro, double p1, double p2, double p3, double p4, double p5, double p6,
                             const CVektor& referencePoint);
// Moves the contour's first start and last end along X onto an angled bar end
// (sides 1 to 4, more than 2 degrees off square); always true.
bool KlinkungSchraegschnittAnpassen(int flags, int side, CNotchCurve& contour, const CBarElement& bar);
// Adds the profile's reference point of the side, turned by the notch angle,
// to the point (sides 1 to 6).
void KlinkungPunktKorrigieren(CVektor& point, const CBarElement& bar, int side, int notchReferenceValue,
                              double notchAngle);
// The dimensions a to e of the universal notch of kinds 3 and 4 read from a
// line contour (Typ3's reading); false when a needed element is no line or
// the contour is empty.
bool UniversalKlinkungMasse(const CNotchCurve& contour, double& a, double& b, double& c, double& d, double& e);
