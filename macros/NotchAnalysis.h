#pragma once
// The notch analysis of the CAM notch import: from a notch basic element
// (data-set type 12) it builds the notch contour in bar coordinates, checks
// and repairs it against the faces of the bar, derives the work side and the
// notch flags (bit value 1: notch at the bar's end; bit value 2: other edge of
// the face) and classifies the notch into its kind (0 rejected, 1 no notch
// can be made, 2 standard, 3 to 10 the special kinds). Rejections are written
// to the error protocol "PT_WANDLUNG".

#include <string>

#include "camdata/TwinCoordinateSystem.h"
#include "macros/NotchCurve.h"

class CNewBasicElement;
class CTesselation;

// Notch kind, 0 when rejected. flags and side should start at -1.
int KlinkungAnalysieren(const CCoordinateSystem_pArray& planes, const CNewBasicElement& element, CNotchCurve& contour,
                        int& flags, int& side);
// The contour of the notch element in the main system; true when it has more
// than one element.
bool KlinkungKonturAusElement(const CNewBasicElement& element, CNotchCurve& contour);
// Lays the contour onto its face, snaps its ends, scales the notch vector to
// the face's depth and replaces the contour by the covered part of the face.
bool KlinkungPolygonAufbereiten(const CCoordinateSystem_pArray& planes, const CNewBasicElement& element,
                                CNotchCurve& contour, bool arcFlag);
// Work side and flags from the face and the contour's ends; false with text
// "Polygonseite falsch" on an end face.
bool PolygonseitePruefen(const CCoordinateSystem_pArray& planes, const CVektor& halfExtent, CNotchCurve& contour,
                         int& flags, int& side, std::string& text);
bool KlinkungVierkantAusrichten(bool& changed, const CCoordinateSystem_pArray& planes, CNotchCurve& contour, int side);
// Always true; fits end-face contours (sides 5 and 6) onto the face's corners.
bool KlinkungStirnseitePruefen(bool& changed, const CCoordinateSystem_pArray& planes, CNotchCurve& contour, int side);
bool KlinkungStirnseiteEinpassen(bool& changed, CNotchCurve& contour, const CVektor& start, const CVektor& end,
                                 const CCoordinateSystem_pArray& planes);
// Outline 0: the face's corners; outline 1: the contour's points; both in
// side-plane coordinates and counter-clockwise. True.
bool KlinkungKonturAusPunktlisten(const CNotchCurve& contour, const CCoordinateSystem_pArray& planes,
                                  CTesselation& tesselation);
// Steps 10 and 11 of the analysis: the kind by the shape of a prepared contour.
int KlinkungKlassifizieren(const CNotchCurve& contour, bool arcFlag);

// Face helpers in main-system coordinates of the bar.
namespace krv::notch {
// The bar's base system "Profil_Basis" (identifier type 2) among the planes; null when none.
const CCoordinateSystem* BaseSystem(const CCoordinateSystem_pArray& planes);
// The four corners of a side plane in main coordinates.
void FaceCorners(const CCoordinateSystem& plane, CVektor corners[4]);
// Index of the corner within tol of p (main coordinates), -1 none.
int NearCorner(const CCoordinateSystem& plane, const CVektor& p, double tol);
// True when v is perpendicular to axis within tol degrees.
bool IsPerpendicular(const CVektor& v, const CVektor& axis, double tolDegrees);
}  // namespace krv::notch
