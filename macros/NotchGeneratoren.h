#pragma once
// The notch generators whose result is a universal notch ("M000960"): kinds 3
// and 4 (KlinkungErzeugenTyp3), the 7-element variant of the second access
// operation (KlinkungErzeugenTyp4), the comb of kind 8 (one universal notch
// per gap) and kind 10 ("M000670" on an added macro plus a universal notch).
// Each takes the notch macro of the host, the bar planes, the notch flags, the
// work side, the notch contour (a CNotchCurve in bar coordinates) and the bar,
// and answers true when the macro has been made into the notch; a generator
// that makes no geometry answers false, so that the standard notch runs.

class CBarElement;
class CCoordinateSystem;
class CCoordinateSystem_pArray;
class CCurve;
class CNewMacro;
class CNotchCurve;

// Places the macro's origin and zero-point systems on the notched face and
// moves its basic elements into them. False before any change when the base
// system, the side plane or the profile is missing.
bool KlinkungKoordinatensystemeSetzen(CNewMacro& macro, int side, int flags, const CCoordinateSystem_pArray& planes,
                                      const CBarElement& bar);
// The notch reference value of the macro: its reference corner code, taken
// from the outermost macro of its parent chain.
int KlinkungBezugswert(const CNewMacro& macro);

bool KlinkungErzeugenTyp3(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                          CNotchCurve& contour, CBarElement& bar);
bool KlinkungErzeugenTyp4(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                          CNotchCurve& contour, CBarElement& bar);
bool KlinkungErzeugenTyp8(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                          CNotchCurve& contour, CBarElement& bar);
bool KlinkungErzeugenTyp10(CNewMacro& macro, const CCoordinateSystem_pArray& planes, int flags, int side,
                           CNotchCurve& contour, CBarElement& bar);

namespace krv {
// Fills the generator slots of the machine access object's notch table with
// the generators above and those of NotchStandard.h (null pointers and
// contours that are no notch contours answer false); ClearNotchGenerators
// empties those slots again.
void InstallNotchGenerators();
void ClearNotchGenerators();
}  // namespace krv
