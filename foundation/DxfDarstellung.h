#pragma once
// Display of DXF drawings: the fixed DXF colour numbers, the palette and
// reference size (DxfMassstabSetzen), and the view transform that fits a
// drawing into a view under one of eight orientations (four rotations, each
// optionally mirrored) and sets a device context's mapping
// (DxfDarstellungTransformieren).
//
// The manager's display values (display length, the seven display colours
// and the DXF directory) reach the foundation through krv::DxfViewHost, which
// the module frame installs; without one the display length is 0, the
// colours are black and the directory is empty.

#include <array>
#include <cstdint>
#include <string>

#include "foundation/DxfDaten.h"
#include "foundation/DxfGraphikAttribute.h"

namespace krv {

class DeviceContext;

class DxfViewHost {
public:
    virtual ~DxfViewHost();
    // The manager's display length (CGlobalMachineManager::GetAnzeigeLaenge).
    virtual double DisplayLength() = 0;
    // The manager's seven display colours (COLORREF), in the manager's order.
    virtual std::array<uint32_t, 7> DisplayColours() = 0;
    // The manager's DXF directory of profile sections (GetDirectoryDxf).
    virtual std::string DirectoryDxf() = 0;
};

// Installs the host (nullptr removes it); the caller keeps it alive while installed.
void SetDxfViewHost(DxfViewHost* host);
DxfViewHost* GetDxfViewHost();

// The values through the installed host, or the defaults above.
double DxfDisplayLength();
std::array<uint32_t, 7> DxfDisplayColours();
std::string DxfDirectory();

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
