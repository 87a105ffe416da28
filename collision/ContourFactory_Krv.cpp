// This model's interference contours for the machine: the spindle contour of
// its machining unit and its clamp-block contour. Installed when the library
// that holds the contours is loaded, as the machine's profile lookup and
// machine lock are, so that every program that links the collision check
// (the module and the test programs) builds its machines with them.

#include "collision/ContourClamp_Krv.h"
#include "collision/ContourSpindel_Krv.h"
#include "machine/ContourFactory.h"

namespace {

class ContourFactory_Krv final : public krv::ContourFactory {
public:
    std::unique_ptr<CUnitContour> NewUnitContour() override { return std::make_unique<CContourSpindel_Krv>(); }
    std::unique_ptr<CContourClamp> NewClampContour() override { return std::make_unique<CContourClamp_Krv>(); }
    bool IsModelUnitContour(const CUnitContour& contour) override
    {
        return dynamic_cast<const CContourSpindel_Krv*>(&contour) != nullptr;
    }
};

ContourFactory_Krv g_Factory;

struct Install {
    Install() { krv::SetContourFactory(&g_Factory); }
    ~Install() { krv::SetContourFactory(nullptr); }
} g_Install;

}  // namespace
