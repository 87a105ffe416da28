#pragma once
// Graphic elements of a base-element entry for the tests: one of a kind with
// its parameters' values in order.

#include <vector>

#include "macros/BasisEintragRecords.h"
#include "macros/ParameterEintrag.h"

namespace macrotest {

inline CGraphikElement GraphicElement(int kind, const std::vector<double>& values)
{
    CGraphikElement g;
    g.m_nTyp = kind;
    for (double v : values) {
        CParameterEintrag p;
        p.m_dWert = v;
        g.m_Parameter.push_back(p);
    }
    return g;
}

}  // namespace macrotest
