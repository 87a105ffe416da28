#include "collision/ContourSpindelPointer.h"

IMPLEMENT_DYNCREATE(CContourSpindelPointer, CObject)

CContourSpindel* CContourSpindelPointer::SetContour(const CContourSpindel& source)
{
    // Copy first: the source may be the contour held here.
    std::unique_ptr<CContourSpindel> copy = CContourSpindel::CreateCopy(source);
    m_pContour = std::move(copy);
    return m_pContour.get();
}
