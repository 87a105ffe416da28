#pragma once
// The notch generators with machine macros of their own: the standard notch
// ("M000966", kind 2 and the fallback of every other kind), which carries the
// notch contour into the notch element as its tool contour, the shapes of
// kinds 6 ("M000961") and 9 ("M000963"), and the table-driven kinds 5
// ("M000964") and 7 ("M000965") that pick the macro table file whose values
// fit the notch.

#include <string>
#include <vector>

class CCoordinateSystem;
class CCoordinateSystem_pArray;
class CBarElement;
class CNewMacro;
class CNotchCurve;
class CVektor;

bool KlinkungErzeugenStandard(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                              CNotchCurve& contour, CBarElement& bar);
bool KlinkungErzeugenTyp6(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                          CNotchCurve& contour, CBarElement& bar);
bool KlinkungErzeugenTyp5(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                          CNotchCurve& contour, CBarElement& bar);
bool KlinkungErzeugenTyp7(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                          CNotchCurve& contour, CBarElement& bar);
// Flags and side may be turned to the opposite face, and the contour reversed.
bool KlinkungErzeugenTyp9(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int& flags, int& side,
                          CNotchCurve& contour, CBarElement& bar);
// Lays the contour flat on the face of the work side, writes it into the
// macro's notch element as its tool contour and gives the far corner F (main
// system; it starts from the value passed in) and the extent along the
// contour. False when a plane is missing or the macro's first basic element
// is no notch element.
bool KlinkungKonturUebertragen(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int side,
                               const CNotchCurve& contour, CVektor& farCorner, double& extent);

// One check of a macro table search: in compare mode the table value must lie
// within the tolerance of the value; in read mode the value is read.
struct CCheckTableValue {
    bool compare = false;
    double value = 0.0;
    double tolerance = 0.0;
};
using CCheckTableValueArray = std::vector<CCheckTableValue>;

// The table files "T" + the macro number + "." + two characters in the
// system directory of the machine type, in name order: check i reads the
// line "N<i+1>:<value>" (the value divided by 10). The number of the first
// file that passes every check, or -1.
int MakroTabelleSuchen(const std::string& macroName, CCheckTableValueArray& checks, int machineType);
