#pragma once
// DxfDatenZeichnen: shows a DXF drawing in a device context with the display
// settings and view transform of DxfDarstellungTransformieren (mode 1), or,
// without a device context, turns it into line segments in view units
// (mode 5, into CDxfDaten::m_Segments).
//
// A profile section can be drawn over the profile's own DXF file (the
// background, read from the manager's DXF directory and named after the
// profile's DXF name), filled with the profile's colour and framed by the
// profile's two rectangles.

#include "foundation/DxfDaten.h"
#include "foundation/DxfGraphikAttribute.h"

namespace krv {
class DeviceContext;
}

inline constexpr int kDxfModusZeichnen = 1;  // draw into the device context
inline constexpr int kDxfModusSegmente = 5;  // collect line segments

// `relativ`: 1 = coordinates relative to the drawing's min X and min Y (every
// caller passes 1). The request's scale is written back when the routine
// fits the scale itself. The device context gets back the pen and brush it
// had. Blocks nest at most 16 levels deep (a block that inserts itself stops
// there). A background name that is not a bare file name is not read.
void DxfDatenZeichnen(CDxfDaten& daten, krv::DeviceContext* dc, CDxfGraphikAttribute& attribut, int relativ, int modus);
