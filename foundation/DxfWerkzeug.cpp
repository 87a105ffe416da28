/*
 * Builds the holder outline from straight lines on one layer, derives the collision layer from a
 * copy and appends both to the drawing. Old layers of these names are removed first, so that a
 * repeated call replaces them instead of piling up outlines.
 */
#include "foundation/DxfWerkzeug.h"

#include <algorithm>
#include <memory>

#include "foundation/DxfDaten.h"

namespace {

void LinieAnhaengen(CDxfLayerElement& layer, double x1, double y1, double x2, double y2)
{
    CDxfLineElement l;
    l.m_dStartX = x1;
    l.m_dStartY = y1;
    l.m_dEndX = x2;
    l.m_dEndY = y2;
    l.m_dCode42 = 1.0;
    l.m_nColor = 5;
    l.m_strLayer = "AUFN_1";
    layer.AppendLine(l);
}

}  // namespace

void WerkzeugDxfAufbereiten(CDxfDaten& daten, double a, double b, double c, double d)
{
    // A block added here has no elements, so the insert made below shows nothing until the block
    // is filled.
    if (!daten.FindBlock("WERKZEUG")) {
        CDxfBlockElement block;
        block.m_strName = "WERKZEUG";
        block.m_strLayer = "AUFN_1";
        block.m_nColor = 0;
        block.m_nFlags = 0;
        daten.m_Blocks.push_back(std::move(block));
    }
    std::erase_if(daten.m_Layers,
                  [](const CDxfLayerElement& l) { return l.m_strName == "AUFN_1" || l.m_strName == "KOLL_1"; });

    CDxfLayerElement aufnahme("AUFN_1");
    aufnahme.m_nVisible = 1;
    aufnahme.m_nFlags = 0;
    aufnahme.m_nColor = 0;
    // Half widths centre the outline on X = 0. With a = 100, b = 40, c = 10, d = 60 the upper part
    // spans X -30 to 30 and Y 0 to -10, the lower part X -20 to 20 and Y -10 to -100; a therefore
    // includes c.
    const double h = d / 2.0;
    const double w = b / 2.0;
    if (c > 0.0) {
        LinieAnhaengen(aufnahme, -h, 0.0, h, 0.0);
        LinieAnhaengen(aufnahme, -h, 0.0, -h, -c);
        LinieAnhaengen(aufnahme, h, 0.0, h, -c);
        LinieAnhaengen(aufnahme, -h, -c, h, -c);
        LinieAnhaengen(aufnahme, -w, -c, w, -c);
        LinieAnhaengen(aufnahme, -w, -c, -w, -a);
        LinieAnhaengen(aufnahme, w, -c, w, -a);
        LinieAnhaengen(aufnahme, -w, -a, w, -a);
    } else {
        // Without an upper part one rectangle from Y = 0 to -a remains and d has no effect.
        LinieAnhaengen(aufnahme, -w, 0.0, w, 0.0);
        LinieAnhaengen(aufnahme, -w, 0.0, -w, -a);
        LinieAnhaengen(aufnahme, w, 0.0, w, -a);
        LinieAnhaengen(aufnahme, -w, -a, w, -a);
    }

    // The collision layer: the same lines in colour 4.
    CDxfLayerElement kollision = aufnahme;
    // The copy was taken before the insert is added to the holder layer, so the collision layer
    // contains the outline without the tool block.
    kollision.m_strName = "KOLL_1";
    for (CDxfElement& e : kollision.m_Elements) {
        if (CDxfLineElement* l = e.GetLine()) {
            l->m_nColor = 4;
            l->m_strLayer = "KOLL_1";
        }
    }

    auto insert = std::make_unique<CDxfInsertElement>();
    insert->m_strBlock = "WERKZEUG";
    insert->m_strLayer = "AUFN_1";
    insert->m_nColor = 3;
    aufnahme.m_Elements.emplace_back(std::move(insert));

    daten.m_Layers.push_back(std::move(aufnahme));
    daten.m_Layers.push_back(std::move(kollision));
    // The extents have to be computed after both layers are in place, otherwise the new outline
    // would not count.
    daten.AusdehnungBerechnen();
    daten.m_nExtentsValid = 1;
}
