// Navigation of the CAM element tree that needs the element classes: the
// typed views of an element pointer and the searches that climb to the bar,
// macro or part machining around an element.

#include "camdata/BarElement.h"

// The cast is unchecked: the type tag alone vouches for the object's class, here and in the two
// getters below.
CNewBasicElement* CCamElementPointer::GetBasicElement() const
{
    return m_nType == kBasicElement ? static_cast<CNewBasicElement*>(m_pElement) : nullptr;
}

CNewMacro* CCamElementPointer::GetMacro() const
{
    return m_nType == kMacro ? static_cast<CNewMacro*>(m_pElement) : nullptr;
}

CBarElement* CCamElementPointer::GetBar() const
{
    return m_nType == kBar ? static_cast<CBarElement*>(m_pElement) : nullptr;
}

// The climb starts at this pointer itself, so a bar yields itself. If it ends without meeting a
// bar, the caller's variable is left untouched. The step limit ends a parent chain that loops.
bool CCamElementPointer::GetParentBar(CBarElement*& bar) const
{
    CCamElementPointer current = *this;
    for (int guard = 0; guard < 10000; ++guard) {
        if (current.GetType() == kBar) {
            bar = current.GetBar();
            return bar != nullptr;
        }
        CCamElementPointer next;
        if (!current.GetParent(next))
            return false;
        current = next;
    }
    return false;
}

bool CCamElementPointer::GetBasicElementFromID(CNewBasicElement*& element, const std::string& id) const
{
    element = nullptr;
    CCamElementPointer current = *this;
    for (int guard = 0; guard < 10000; ++guard) {
        CCamElementPointer next;
        if (!current.GetParent(next) || next.GetType() == kNone)
            break;
        // Advancing only after a successful step leaves current on the topmost ancestor reached,
        // whose type then picks the lookup. A lone basic element matches no case and finds
        // nothing.
        current = next;
        if (current.GetType() == kBar || current.GetType() == kBgDaten)
            break;
    }
    CCamElementPointer found;
    bool ok = false;
    switch (current.GetType()) {
    case kMacro: ok = current.GetMacro()->GetElementPointerFromID(id, found); break;
    case kBgDaten: ok = current.GetBg()->GetElementPointerFromID(id, found); break;
    case kBar: ok = current.GetBar()->GetElementPointerFromID(id, found); break;
    default: break;
    }
    // An ID can also belong to another kind of element, which counts as not found.
    if (!ok || found.GetType() != kBasicElement)
        return false;
    element = found.GetBasicElement();
    return element != nullptr;
}
