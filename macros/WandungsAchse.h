#pragma once
// Geometry of the machining axis used by the wall detection: the swivel
// angles that turn an entry's side direction and reference vectors into the
// frame of the wall hit test, and the removal of points that lie inside a
// turned box.

#include <vector>

#include "foundation/Vektor.h"

class CBasisEintrag;

// Angles A, B, C (degrees) of the axis given by the direction D and the
// reference R (R is first made square to D when it is not within 0.001
// degrees of it); always true.
bool KoordinatensystemErmitteln(const CVektor& direction, const CVektor& reference, double& a, double& b, double& c);
// The same for an entry's side direction and side reference vector.
bool KoordinatensystemErmitteln(const CBasisEintrag& entry, double& a, double& b, double& c);

// Removes every point that, moved by offset and turned about Z by c, about Y
// by b and about X by a, lies inside the box from (0, 0, 0) to extent
// (1e-5 tolerance on every side).
void PunkteImQuaderEntfernen(std::vector<CVektor>& points, const CVektor& offset, const CVektor& extent, double a,
                             double b, double c);
