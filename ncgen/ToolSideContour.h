#pragma once
// Tool side contours: for one path element of a machine entry, the points
// that the centre of the entry's tool takes at the corners of its path, first
// at the workpiece surface, then at the machining depth. The points are in
// the view frame: a workpiece point (x, y, z) is stored as (-y, z, -x).
//
// The machining view draws them, the NC program makes support points of them,
// and the 3-D tool drawing shares the geometry helpers below.
//
// Workpiece frame: X along the part, Y across, Z up. The element's own
// coordinates are mapped to it by the entry's machining side (1 to 6); the
// entry's offset table entries 10, 11 and 12 put the faces at X, Y and Z.

#include <vector>

#include "foundation/Vektor.h"
#include "machine/ToolData.h"

class CBasisEintrag;
class CGraphikElement;

// What a contour takes of the tool: R the radius of the cutting part, L its
// cutting length, R3 the third radius, O an offset along the tool axis.
struct ContourToolValues {
    CToolData tool;        // the tool record (defaults when none was found)
    bool hasTool = false;  // the entry's tool assignment gave a record
    double R = 0.0;
    double L = 0.0;
    double R3 = 0.0;
    double O = 0.0;
};

// Appends the element's contour at index n of the list (resized to n plus
// the new points) and advances n. False, with the list and n unchanged, when
// the entry has no tool values, its side is not 1 to 6, a parameter the
// kind reads is missing, or the geometry cannot be made. a, b, c are the
// swivel angles of the entry's machining axes (degrees).
bool BuildToolContour(const CBasisEintrag& entry, std::vector<CVektor>& points, int& n, double a, double b, double c,
                      const CGraphikElement& element);

// The tool values of the entry for the element: from its tool record (the
// second radius and cutting length when its place selects cutting edge 2),
// else for "Strecke" and "Kreisbogen" from the element's own parameters.
bool GetContourToolValues(const CBasisEintrag& entry, const CGraphikElement& element, ContourToolValues& out);

// The element point P_k from the parameters k, k+1, k+2 on the entry's side.
bool GetElementPoint(CVektor& out, const CBasisEintrag& entry, const CGraphikElement& element, int k);
// The two edge vectors of a notch ("Klinkschnitt").
bool GetNotchVectors(CVektor& u, CVektor& v, const CBasisEintrag& entry, const CGraphikElement& element);
// The two edge vectors of an angled cut.
bool GetAngledCutVectors(CVektor& u, CVektor& v, const CBasisEintrag& entry, const CGraphikElement& element);
// n = the part of u perpendicular to v (0 when u and v are parallel).
void GetPerpendicularPart(CVektor& n, const CVektor& v, const CVektor& u);
// The cut's depth vector along the axis of the entry's side, pointing out of
// the material; false when the cut plane contains that axis.
bool GetCutDepthVector(CVektor& g, const CVektor& v, const CVektor& u, double length, const CBasisEintrag& entry);
// The notch point of an AK notch; answers whether the notch lies on the far
// half (the entry's side code is neither 0 nor 1).
bool GetAkNotchPoint(CVektor& out, const CBasisEintrag& entry, const CGraphikElement& element);
// The four corners of an AK notch around its notch point for radius r.
bool GetAkNotchCorners(const CVektor& notch, CVektor& a1, CVektor& b1, CVektor& a2, CVektor& b2,
                       const CBasisEintrag& entry, const CGraphikElement& element, double r);
// s += m, m = the half vector h mapped to the entry's side.
bool GetStreckeMidpoint(CVektor& s, CVektor& m, const CVektor& h, const CBasisEintrag& entry);
