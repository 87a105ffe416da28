#pragma once
// CTriangle: three corners, as the tessellation delivers them.

#include "foundation/ValueArray.h"
#include "foundation/Vektor.h"

class CTriangle {
public:
    CVektor m_Punkte[3];

    CTriangle() = default;
    CTriangle(const CVektor& p1, const CVektor& p2, const CVektor& p3) : m_Punkte{p1, p2, p3} {}

    // Corner 0..2; other indexes throw krv::RangeError.
    CVektor& Punkt(int i)
    {
        if (i < 0 || i > 2)
            krv::ThrowRange("CTriangle: corner index out of range");
        return m_Punkte[i];
    }
    const CVektor& Punkt(int i) const
    {
        if (i < 0 || i > 2)
            krv::ThrowRange("CTriangle: corner index out of range");
        return m_Punkte[i];
    }
};

using CTriangleArray = CValueArray<CTriangle>;
// The name under which the tool shapes keep their cap triangles.
using CTringleArray = CTriangleArray;
