#pragma once
// Notch curves for the notch tests: a polyline of straight elements through
// the points, on a side with a direction into the material.

#include <initializer_list>

#include "macros/NotchCurve.h"

namespace macrotest {

inline CNotchCurve Lines(std::initializer_list<CVektor> points, int seite = 1, CVektor b = CVektor(0, 0, -80))
{
    CNotchCurve k;
    k.Seite = seite;
    k.VektorB = b;
    const CVektor* prev = nullptr;
    for (const CVektor& p : points) {
        if (prev != nullptr)
            k.Add(CCurveElement(*prev, p));
        prev = &p;
    }
    return k;
}

// The polyline on side 1 with the direction b.
inline CNotchCurve Lines(std::initializer_list<CVektor> points, CVektor b)
{
    return Lines(points, 1, b);
}

}  // namespace macrotest
