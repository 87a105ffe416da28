#pragma once
// CContourClamp: the interference contour of one clamp block (clamping unit).
//
// Only what the machine model and the clamping units use is here: creation by
// runtime class and copying. Building it from the clamp box file comes with
// the collision subsystem.

#include "collision/Stoerkontur.h"

class CContourClamp : public CStoerkontur {
    DECLARE_DYNCREATE(CContourClamp)

public:
    CContourClamp() = default;
    CContourClamp(const CContourClamp& other) = default;
    CContourClamp& operator=(const CContourClamp& other) = default;
    ~CContourClamp() override = default;
};
