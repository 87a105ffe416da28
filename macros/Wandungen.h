#pragma once
// The walls of the profile that a machining passes through along its axis,
// from the section polygons of its swept area with the profile's cross-
// section, and the outline steps that tessellate swept-area polygons with
// the profile's contours.

#include <memory>
#include <vector>

#include "camdata/Wandung.h"
#include "foundation/Vektor.h"
#include "foundation/VektorArray.h"

class CBasisEintrag;
class CGraphikElement;
class CProfile;

// Walls from section polygons, sorted along the axis turned by the angles
// (degrees); a polygon thinner than 0.1 mm across gives none. Always true.
bool BuildWallsFromSections(CWandungArray& walls, const std::vector<CVektorArray>& polygons, CVektor origin,
                            double angle1, double angle2, double angle3);

// The outline of the swept-area polygons for a kind 1..11: every polygon made
// clockwise; kinds 1..6 keep where they overlap the profile section (winding
// rule abs-geq-two), kinds 7..11 the swept area alone (rule negative);
// boundary-only with tolerance 0.05. A result contour whose signed area is
// below minArea (when it is above 0) is left out; the kept ones are closed
// (last point = first) and appended to out. False for another kind or
// without a first polygon of three points.
bool SweptAreaAusPolygonen(const CProfile* profilSchnitt, std::vector<CVektorArray> polygone, int kind, double minArea,
                           std::vector<CVektorArray>& out);

// Unites polygons (open point lists) into their outline: each fed counter-
// clockwise, winding rule positive, boundary-only, tolerance 0.2. False when
// nothing results; the polygons are then left as they were.
bool SweptAreaVereinigen(std::vector<CVektorArray>& polygone);

// Merges neighbouring walls whose gap (along the axis turned back by the
// angles) is below the limit: the first grows by the second's thickness plus
// the gap when that is positive, the second goes.
void WandungenPaarweiseZusammenfassen(CWandungArray& walls, double grenze, double a, double b, double c);
// The gap between walls i and j along the turned-back axis.
double WandungsAbstand(const CWandung& i, const CWandung& j, double a, double b, double c);
// Of the walls that the entry's WandungenAusSchnittflaechen finds in the
// shared outline: whether there is one (hatWand) and the first one's position,
// without the walls being copied. False where that call fails.
bool ErsteWandungsPosition(const CBasisEintrag& e, const std::shared_ptr<const std::vector<CVektorArray>>& polygone,
                           double a, double b, double c, const CGraphikElement* element, bool& hatWand,
                           CVektor& position);
