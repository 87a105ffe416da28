#pragma once
// The machining outline of one graphic element of an entry in the plane of
// the profile's cross-section: the outline as DXF lines appended to a layer,
// the polygon that the tool centre travels (X and Y used) and the side from
// which the tool approaches (1, 2 or 3). The swept-area builder reads them.
//
// Parameters of the graphic element are already in drawing coordinates of
// the graphic pass; the entry's offset copy (entries 10, 11, 12) gives the
// far extents of the outer box, its system-parameter copy entry 19 the
// disc-cutter variant switch.

#include <vector>

#include "foundation/Vektor.h"

class CBasisEintrag;
class CDxfLayerElement;
class CGraphikElement;
class CToolData;

// True when an outline was produced. pointCount is set to 0 first; the
// approach code is written only by the types that define one. An element
// with fewer parameters than its type reads, or an entry without the offset
// entries, gives false and draws nothing.
bool BearbeitungsUmrissErzeugen(const CBasisEintrag& entry, CDxfLayerElement& layer, std::vector<CVektor>& toolPath,
                                int& pointCount, int& approach, double a, double b, double c,
                                const CGraphikElement& element, const CToolData* tool);
// One line of the outline, from (x1, y1) to (x2, y2).
struct UmrissLinie {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};
// The same outline as bare lines appended to lines (no DXF elements made).
bool BearbeitungsUmrissErzeugen(const CBasisEintrag& entry, std::vector<UmrissLinie>& lines,
                                std::vector<CVektor>& toolPath, int& pointCount, int& approach, double a, double b,
                                double c, const CGraphikElement& element, const CToolData* tool);
// The drawing position (u, v) of the element from its parameters k, k+1, k+2
// on the entry's machining side; false on a side outside 1..6 or when the
// parameters or offsets are missing.
bool ZeichenPositionErmitteln(const CBasisEintrag& entry, const CGraphikElement& element, double& u, double& v,
                              int k = 0);
// The bounding rectangle of an arc slot of that radius and width between the
// two angles (degrees, counter-clockwise from start to end); always true.
bool BogenUmriss(double radius, double width, double startAngle, double endAngle, CVektor& minimum, CVektor& maximum);
