// CDxfDaten::AusdehnungBerechnen: bounds of blocks and layers, extents and
// scale of a drawing after its users changed it.

#include <cmath>

#include "foundation/DxfDaten.h"

namespace {

template <class Ziel>
void GrenzenZuruecksetzen(Ziel& z)
{
    z.m_dMinX = z.m_dMinY = z.m_dMinZ = kDxfGrenzeStart;
    z.m_dMaxX = z.m_dMaxY = z.m_dMaxZ = -kDxfGrenzeStart;
}

// Widens the target (block or layer) by one element. `alleBloecke`: an
// INSERT adds every block of its name (layers), else only the first (blocks).
template <class Ziel>
void ElementAufnehmen(Ziel& ziel, CDxfElement& e, const std::vector<CDxfBlockElement>& bloecke, bool alleBloecke)
{
    if (CDxfLineElement* l = e.GetLine()) {
        ziel.PunktAufnehmen(l->m_dStartX, l->m_dStartY);
        ziel.PunktAufnehmen(l->m_dEndX, l->m_dEndY);
    } else if (CDxfArcElement* a = e.GetArc()) {
        a->GrenzenBerechnen();
        ziel.GrenzenAufnehmen(a->m_dMinX, a->m_dMinY, a->m_dMaxX, a->m_dMaxY);
    } else if (CDxfCircleElement* c = e.GetCircle()) {
        ziel.GrenzenAufnehmen(c->m_dCenterX - c->m_dRadius, c->m_dCenterY - c->m_dRadius, c->m_dCenterX + c->m_dRadius,
                              c->m_dCenterY + c->m_dRadius);
    } else if (CDxfPolylineElement* p = e.GetPolyline()) {
        p->GrenzenBerechnen();
        ziel.GrenzenAufnehmen(p->m_dMinX, p->m_dMinY, p->m_dMaxX, p->m_dMaxY);
    } else if (CDxfLwPolylineElement* p = e.GetLwPolyline()) {
        p->GrenzenBerechnen();
        ziel.GrenzenAufnehmen(p->m_dMinX, p->m_dMinY, p->m_dMaxX, p->m_dMaxY);
    } else if (CDxfInsertElement* ins = e.GetInsert()) {
        // The blocks' current bounds shifted by the insertion point; scale
        // and rotation are not applied.
        for (const CDxfBlockElement& b : bloecke) {
            if (b.m_strName != ins->m_strBlock)
                continue;
            ziel.GrenzenAufnehmen(b.m_dMinX + ins->m_dInsertX, b.m_dMinY + ins->m_dInsertY, b.m_dMaxX + ins->m_dInsertX,
                                  b.m_dMaxY + ins->m_dInsertY);
            if (!alleBloecke)
                break;
        }
    }
}

}  // namespace

void CDxfDaten::AusdehnungBerechnen()
{
    for (CDxfBlockElement& b : m_Blocks) {
        b.m_dScaleX = b.m_dScaleY = b.m_dScaleZ = 1.0;
        GrenzenZuruecksetzen(b);
        for (CDxfElement& e : b.m_Elements)
            ElementAufnehmen(b, e, m_Blocks, false);
    }
    for (CDxfLayerElement& l : m_Layers) {
        GrenzenZuruecksetzen(l);
        for (CDxfElement& e : l.m_Elements)
            ElementAufnehmen(l, e, m_Blocks, true);
    }
    if (m_Layers.empty())
        return;

    bool erster = true;
    for (const CDxfLayerElement& l : m_Layers) {
        if (!l.m_nVisible)
            continue;
        if (erster) {
            ExtentsSetzen(l);
            erster = false;
            continue;
        }
        ExtentsErweitern(l);
    }
    MassstabAusExtents();
}
