#pragma once
// Where the machine gets this model's interference contours: the spindle
// contour of a machining unit and the contour of a clamp block. The contour
// classes live with the collision check above the machine; the module
// installs their factory with SetContourFactory. Without one the machine's
// units and clamps get no contour.

#include <memory>

class CContourClamp;
class CUnitContour;

namespace krv {

class ContourFactory {
public:
    virtual ~ContourFactory();
    // This model's spindle contour of a machining unit.
    virtual std::unique_ptr<CUnitContour> NewUnitContour() = 0;
    // This model's clamp-block contour.
    virtual std::unique_ptr<CContourClamp> NewClampContour() = 0;
    // Whether the contour is this model's spindle contour (of its class or one
    // derived from it).
    virtual bool IsModelUnitContour(const CUnitContour& contour) = 0;
};

// The installed factory (not owned), or null.
ContourFactory* GetContourFactory();
void SetContourFactory(ContourFactory* factory);

// This model's contours from the installed factory; null without one.
std::unique_ptr<CUnitContour> NewModelUnitContour();
std::unique_ptr<CContourClamp> NewModelClampContour();
// False without a factory.
bool IsModelUnitContour(const CUnitContour& contour);

}  // namespace krv
