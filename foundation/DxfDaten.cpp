/*
 * Empties a drawing, looks up its layers and blocks by name, and derives its extents and scale
 * from bounds already stored in the layers. The extents are seeded from one layer, widened by
 * others and then turned into sizes and a scale, so the steps must run in that order.
 */
#include "foundation/DxfDaten.h"

#include <cmath>

void CDxfDaten::Loeschen()
{
    m_Layers.clear();
    m_Blocks.clear();
    m_nExtentsValid = 0;
}

bool CDxfDaten::HatElemente() const
{
    for (const CDxfLayerElement& l : m_Layers)
        if (!l.m_Elements.empty())
            return true;
    for (const CDxfBlockElement& b : m_Blocks)
        if (!b.m_Elements.empty())
            return true;
    return false;
}

// The pointer refers into m_Layers, so adding or clearing layers can leave it dangling.
CDxfLayerElement* CDxfDaten::FindLayer(std::string_view name)
{
    for (CDxfLayerElement& l : m_Layers)
        if (l.m_strName == name)
            return &l;
    return nullptr;
}

const CDxfLayerElement* CDxfDaten::FindLayer(std::string_view name) const
{
    return const_cast<CDxfDaten*>(this)->FindLayer(name);
}

CDxfBlockElement* CDxfDaten::FindBlock(std::string_view name)
{
    for (CDxfBlockElement& b : m_Blocks)
        if (b.m_strName == name)
            return &b;
    return nullptr;
}

const CDxfBlockElement* CDxfDaten::FindBlock(std::string_view name) const
{
    return const_cast<CDxfDaten*>(this)->FindBlock(name);
}

void CDxfDaten::ExtentsAusLayern()
{
    // Without layers the previous extents and scale stay as they are.
    if (m_Layers.empty())
        return;
    // The first layer counts even when hidden; its bounds replace those of an earlier computation,
    // which widening alone would keep.
    ExtentsSetzen(m_Layers.front());
    for (size_t i = 1; i < m_Layers.size(); ++i) {
        const CDxfLayerElement& l = m_Layers[i];
        if (!l.m_nVisible)
            continue;
        ExtentsErweitern(l);
    }
    MassstabAusExtents();
}

void CDxfDaten::ExtentsSetzen(const CDxfLayerElement& l)
{
    m_dMinX = l.m_dMinX;
    m_dMinY = l.m_dMinY;
    m_dMinZ = l.m_dMinZ;
    m_dMaxX = l.m_dMaxX;
    m_dMaxY = l.m_dMaxY;
    m_dMaxZ = l.m_dMaxZ;
}

void CDxfDaten::ExtentsErweitern(const CDxfLayerElement& l)
{
    if (l.m_dMinX < m_dMinX)
        m_dMinX = l.m_dMinX;
    if (l.m_dMinY < m_dMinY)
        m_dMinY = l.m_dMinY;
    if (l.m_dMinZ < m_dMinZ)
        m_dMinZ = l.m_dMinZ;
    if (l.m_dMaxX > m_dMaxX)
        m_dMaxX = l.m_dMaxX;
    if (l.m_dMaxY > m_dMaxY)
        m_dMaxY = l.m_dMaxY;
    if (l.m_dMaxZ > m_dMaxZ)
        m_dMaxZ = l.m_dMaxZ;
}

void CDxfDaten::MassstabAusExtents()
{
    m_dWidth = std::fabs(m_dMaxX - m_dMinX);
    m_dHeight = std::fabs(m_dMaxY - m_dMinY);
    m_dDepth = std::fabs(m_dMaxZ - m_dMinZ);
    // The smaller quotient wins so that both sides fit: reference 10000, width 200 and height 100
    // give 50 and 100, hence scale 50. A zero height gives infinity, leaving the width to decide.
    const double sh = std::fabs(m_dReferenceSize / m_dHeight);
    const double sw = std::fabs(m_dReferenceSize / m_dWidth);
    m_dScale = sh < sw ? sh : sw;
}
