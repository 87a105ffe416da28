#pragma once
// The picture of a part lying on a magazine place: the background (yellow
// for a part against the fixed stop, else white), the contact edges of the
// place as black bars, and the part's cross-section drawing in the area the
// bars leave. The clamping-place dialog and the allocation list draw it, each
// with its own bar layout.
//
// Sides: 1 a single place (the part rests against the left and the bottom
// edge); 3 and 4 the left and the right half of a double place, with the
// contact edge in the middle; the part of side 3 is drawn mirrored.

#include <QImage>

#include <string>

#include "platform/DeviceContext.h"

class CBgDaten;
class CProfilDaten;

namespace krv::ui {

// The bar layouts of the two pictures.
enum class PlaceBars {
    Dialog,  // 8 units: side 3 and 4 share the middle bar and a bottom bar across
    List,    // 4 units: side 3 has a bottom bar in the left half only
};

struct PlacePictureArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool mirrored = false;
    bool Empty() const { return right <= left || bottom <= top; }
};

// Draws background and bars into dc (its whole surface); answers the area
// that is left for the drawing.
PlacePictureArea DrawPlaceBackground(krv::DeviceContext& dc, int side, bool fixedStop, PlaceBars bars);

// Draws the part's cross-section drawing into area: the drawing of bg with
// the position values of profile, the name written into the position data
// as profileName (a copy: the part's data do not change). False when the
// drawing has no elements or the area is empty.
bool DrawPartSection(krv::DeviceContext& dc, const PlacePictureArea& area, const CBgDaten& bg,
                     const CProfilDaten& profile, const std::string& profileName);

// The name of the mirrored fix position of a profile name that begins with
// a number ("4711.01" -> "4711.08"); a name that does not begin with a number
// stays as it is. False when the name has no fix position or no mirrored
// counterpart.
bool MirroredProfileName(const std::string& name, std::string& out);

// The context's surface as an image for a picture control.
QImage ToImage(const krv::DeviceContext& dc);

}  // namespace krv::ui
