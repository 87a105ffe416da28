#pragma once
// Fix positions (clamping positions) of a profile: 0..3 are the rotations by
// 0, 90, 180 and 270 degrees, 5..8 the same rotations after mirroring; 4 is
// not a position. Mirrored pairs: 0/5, 1/8, 2/7, 3/6. A profile name ends in
// a point and the fix position in two digits ("%s.%02d").
//
// The DXF orientation index of a drawing is rotation / 90, plus 4 when mirrored.

#include <string>

class CContourPolygons;
class CVektor;
class CVektorArray;

// The mirrored counterpart of a fix position; -1 for values that are none.
int GespiegelteFixPos(int fixPos);

// Answers FALSE on success: out = article part + the mirrored fix position
// (".05" for 0, ".08" for 1, ...). TRUE (no counterpart) when the name has no
// point (out unchanged) or its suffix is no fix position (out = article part).
bool GetGespiegelteProfilLage(const std::string& name, std::string& out);

// Fix position t mirrored first when the flag is set, then turned by
// quarterTurns quarter turns within its group (0..3 or 5..8).
int UmrechnungLageTyp(int quarterTurns, bool mirrored, int t);

// The DXF orientation index (0..7) of rotation and mirror; a rotation that is
// not set (-1) counts as 0.
int DxfOrientierungsIndex(int rotation, bool mirror);

// Re-orients the polygons from (old rotation, old mirror) to (new rotation,
// new mirror). With the collision and envelope rectangles given, they turn
// along, become the rectangles of their bounds, and everything is moved so
// that the collision rectangle starts at the origin; width and height are
// exchanged on an odd number of quarter turns. Without rectangles the
// polygons' least bounds come to (ref.y, ref.z).
// 0 = done, 1 = the polygons hold no outer contour (nothing changed).
int KonturenNeuAusrichten(CContourPolygons& konturen, int alteRotation, bool alterSpiegel, int neueRotation,
                          bool neuerSpiegel, const CVektor& referenz, CVektorArray* kollision = nullptr,
                          CVektorArray* huelle = nullptr, double* breite = nullptr, double* hoehe = nullptr);
