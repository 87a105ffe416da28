#pragma once
// DXF elements for the drawing tests: a line and a block insert.

#include <memory>
#include <string>

#include "foundation/DxfDaten.h"

namespace dxftest {

inline CDxfLineElement MakeLine(double x1, double y1, double x2, double y2, int color = -1)
{
    CDxfLineElement l;
    l.m_dStartX = x1;
    l.m_dStartY = y1;
    l.m_dEndX = x2;
    l.m_dEndY = y2;
    l.m_nColor = color;
    return l;
}

inline CDxfElement InsertOf(const std::string& block, double x, double y, double sx = 1, double sy = 1)
{
    auto ins = std::make_unique<CDxfInsertElement>();
    ins->m_strBlock = block;
    ins->m_dInsertX = x;
    ins->m_dInsertY = y;
    ins->m_dScaleX = sx;
    ins->m_dScaleY = sy;
    return CDxfElement(std::move(ins));
}

}  // namespace dxftest
