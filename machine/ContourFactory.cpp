/*
 * Keeps one process-wide pointer to the installed contour factory and forwards creation and type
 * questions to it.
 */
#include "machine/ContourFactory.h"

#include <atomic>

#include "machine/ContourClamp.h"
#include "machine/UnitContour.h"

namespace {
// Whoever installs a factory must keep it alive until it is replaced or set to null.
std::atomic<krv::ContourFactory*> g_factory{nullptr};
}

krv::ContourFactory::~ContourFactory() = default;

krv::ContourFactory* krv::GetContourFactory()
{
    return g_factory.load();
}

void krv::SetContourFactory(ContourFactory* factory)
{
    g_factory.store(factory);
}

std::unique_ptr<CUnitContour> krv::NewModelUnitContour()
{
    // Loaded once, so the null test and the call use the same pointer even if another thread swaps
    // it.
    ContourFactory* factory = GetContourFactory();
    return factory != nullptr ? factory->NewUnitContour() : nullptr;
}

std::unique_ptr<CContourClamp> krv::NewModelClampContour()
{
    ContourFactory* factory = GetContourFactory();
    return factory != nullptr ? factory->NewClampContour() : nullptr;
}

bool krv::IsModelUnitContour(const CUnitContour& contour)
{
    ContourFactory* factory = GetContourFactory();
    return factory != nullptr && factory->IsModelUnitContour(contour);
}
