#pragma once
// Display of DXF drawings: the fixed DXF colour numbers, the palette and
// reference size (DxfMassstabSetzen), and the view transform that fits a
// drawing into a view under one of eight orientations (four rotations, each
// optionally mirrored) and sets a device context's mapping
// (DxfDarstellungTransformieren).
//
// The manager's display values reach the foundation through krv::DxfViewHost
// (DxfViewHost.h).

#include <array>
#include <cstdint>
#include <string>

#include "foundation/DxfGraphikAttribute.h"
#include "foundation/DxfViewHost.h"

class CDxfDaten;

namespace krv {

class DeviceContext;

// A double converted to int the way the x86 processor truncates: toward
// zero; NaN and values outside the int range give INT_MIN.
int DxfDoubleToInt(double value);

}  // namespace krv

// The COLORREF of a DXF colour number 0..7: 0 dark grey 0x303030, 1 red,
// 2 yellow, 3 green, 4 cyan, 5 blue, 6 magenta, 7 white. Any other number
// answers false and leaves rgb unchanged.
bool DxfFarbnummerZuRgb(int farbnummer, uint32_t& rgb);

// Sets the drawing's reference size and its palette: entry 0 black, entries 1
// to 7 the manager's display colours number 5, 6, 4, 7, 1, 2 and 3.
void DxfMassstabSetzen(CDxfDaten& daten, double referenzGroesse);

// Sets the drawing's display fields for the request (orientation, signs,
// offsets, width, height, depth and the fitted or given scale) and, when the
// request maps to its rectangle and a device context is given, the context's
// isotropic mapping for the placement mode. `offset` is an optional pair
// (X, Y) added to the view offsets.
void DxfDarstellungTransformieren(CDxfDaten& daten, krv::DeviceContext* dc, const CDxfGraphikAttribute& attribut,
                                  const double* offset = nullptr);
