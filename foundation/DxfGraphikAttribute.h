#pragma once
// CDxfGraphikAttribute: the request with which a DXF drawing is shown in a
// device context (DxfDarstellungTransformieren, DxfDatenZeichnen), and
// CProfilZeichenwerte, the block of drawing values of a profile that such a
// request points to.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Object.h"

// The drawing values that the profile data keeps for showing its section:
// profile length, two framing rectangles, margins, the shift of the profile's
// own DXF drawing, its DXF name and the fill colour. A plain block of values,
// all zero when constructed; the profile subsystem fills it, the DXF
// transform and drawing only read it.
struct CProfilZeichenwerte {
    static constexpr size_t kDxfNameLaenge = 50;  // characters at most

    double m_dProfilLaenge = 0.0;  // becomes the drawing's max Z and depth
    // First rectangle, corners (x1, y1) and (x2, y2), drawing units.
    double m_dRechteck1X1 = 0.0;
    double m_dRechteck1Y1 = 0.0;
    double m_dRechteck1X2 = 0.0;
    double m_dRechteck1Y2 = 0.0;
    // Second rectangle.
    double m_dRechteck2X1 = 0.0;
    double m_dRechteck2Y1 = 0.0;
    double m_dRechteck2X2 = 0.0;
    double m_dRechteck2Y2 = 0.0;
    // Margins: enlarge the drawing area and shift the drawing in the view.
    double m_dRandX = 0.0;
    double m_dRandY = 0.0;
    // Subtracted from min X and min Y of the profile's own DXF drawing.
    double m_dVerschiebungX = 0.0;
    double m_dVerschiebungY = 0.0;
    // Article number with a two-digit extension ("4711.07") whose digits give
    // the background drawing's rotation and mirroring; always NUL-terminated.
    std::array<char, kDxfNameLaenge + 1> m_szDxfName{};
    int m_nFuellfarbe = 0;  // DXF colour number 0..7 for filling the section

    // Copies at most 50 characters of the name (a longer one is cut).
    void SetDxfName(std::string_view name)
    {
        m_szDxfName.fill('\0');
        const size_t n = name.size() < kDxfNameLaenge ? name.size() : kDxfNameLaenge;
        if (n > 0)
            std::memcpy(m_szDxfName.data(), name.data(), n);
    }
    std::string GetDxfName() const { return std::string(m_szDxfName.data()); }
};

class CDxfGraphikAttribute : public CObject {
public:
    int m_nMapToRectangle = 0;   // 1 = map the drawing into the placement rectangle
    int m_nFitToBackground = 0;  // 1 = fit again after a profile background was read
    int m_nLeft = 0;             // placement rectangle, device units
    int m_nTop = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    int m_nMirrored = 0;
    int m_nRotation = 0;  // 0, 90, 180 or 270; other values: no rotation step
    int m_nPixelOriginX = 0;
    int m_nPixelOriginY = 0;
    int m_nScaleGiven = 0;                                // 1 = use m_dScale instead of the fitted scale
    double m_dScale = 1.0;                                // written back when the drawing routine fits it
    int m_nPlacementMode = 1;                             // 1, 2 (aligned to the right edge) or 3
    int m_nDrawRectangles = 0;                            // 1 = enlarge by and draw the profile's rectangles
    int m_nDrawBackground = 0;                            // 1 = draw the profile's own DXF file behind
    const CProfilZeichenwerte* m_pProfilWerte = nullptr;  // may be null
    int m_nSinglePen = 0;                                 // 1 = draw everything with the pen below
    int m_nPenStyle = 0;                                  // pen style (krv::kPenSolid ...)
    uint32_t m_PenColor = 0;                              // COLORREF
    uint32_t m_FillColor = 0xFFFFFF;                      // COLORREF of the brush selected while drawing

    CDxfGraphikAttribute() = default;
    CDxfGraphikAttribute(const CDxfGraphikAttribute&) = default;
    CDxfGraphikAttribute& operator=(const CDxfGraphikAttribute&) = default;
    ~CDxfGraphikAttribute() override = default;
};
