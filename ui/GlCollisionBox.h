#pragma once
// The solid bodies of interference boxes in the 3-D views: one CKollQuader
// drawn as the body its description names (rounded box, cylinder, cone,
// chamfered polygon prism, body of revolution, or the tool of a tool place),
// with the primitives of GlRoundBodies.h and GlPrisms.h.
//
// Machine coordinates (x, y, z) are view coordinates (-y, z, -x): machine Z
// points up in the view. A turn about machine C is +C about the view's Y axis,
// about B -B about its X axis, about A -A about its Z axis.

#include <functional>

class CKollQuader;
class CToolData_3D;
class CToolPlace;

// Body kinds that the code building the spindle boxes sets (the box files
// give 1, 2, 4 and 5).
inline constexpr int kKoerperKegel3D = 3;
inline constexpr int kKoerperWerkzeugKontur3D = 6;
inline constexpr int kKoerperWerkzeugArt3D = 7;

// The 3-D shapes of the tool of a place, as the views keep them; null when
// there are none.
using ToolShapeLookup = std::function<const CToolData_3D*(const CToolPlace&)>;

// Draws one box at its insertion point, turned by the axes it turns with.
// The caller has set the view's transparency and blending.
void DrawCollisionBox(const CKollQuader& box, float alpha, const ToolShapeLookup& tools = {});
// The body alone in the box's insertion frame (turned by A, B, C).
void DrawCollisionBoxBody(const CKollQuader& box, double a, double b, double c, float alpha,
                          const ToolShapeLookup& tools = {});
