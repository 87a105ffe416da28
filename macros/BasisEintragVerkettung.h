#pragma once
// The link operations that the owning and the non-owning entry arrays share,
// written once for any array with GetSize() and a checked GetAt(i).

#include <string>

#include "macros/BasisEintrag.h"
#include "platform/Errors.h"

namespace krv::eintraege {

template <class Array>
int Finden(const Array& a, const CBasisEintrag* eintrag)
{
    if (eintrag == nullptr)
        return -1;
    for (int i = 0; i < a.GetSize(); ++i)
        if (a.GetAt(i) == eintrag)
            return i;
    return -1;
}

// The first entry with that base-element name and, unless einheit is null,
// that machining unit index.
template <class Array>
CBasisEintrag* NachName(const Array& a, const std::string& name, const int* einheit)
{
    for (int i = 0; i < a.GetSize(); ++i) {
        CBasisEintrag* e = a.GetAt(i);
        if (e != nullptr && e->GetBasiselementName() == name &&
            (einheit == nullptr || e->GetBearbeitungseinheit() == *einheit))
            return e;
    }
    return nullptr;
}

template <class Array, class Other>
bool GegenstueckeUebernehmen(Array& a, const Other& other)
{
    if (other.GetSize() < a.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i)
        if (CBasisEintrag* e = a.GetAt(i))
            e->m_pGegenstueck = other.GetAt(i);
    return true;
}

template <class Array, class Other>
void VerkettungUebertragen(Array& a, int quelle, int ziel, const Other& other)
{
    const CBasisEintrag* e = other.GetAt(quelle);
    const int d = ziel - quelle;
    CBasisEintrag* t = a.GetAt(ziel);
    if (e == nullptr)
        return;
    if (e->m_pVorgaenger != nullptr) {
        const int j = Finden(other, e->m_pVorgaenger);
        if (j >= 0) {
            CBasisEintrag* neu = a.GetAt(j + d);
            if (t != nullptr)
                t->m_pVorgaenger = neu;
        }
    }
    if (e->m_pNachfolger != nullptr) {
        const int k = Finden(other, e->m_pNachfolger);
        if (k >= 0) {
            CBasisEintrag* neu = a.GetAt(k + d);
            if (t != nullptr)
                t->m_pNachfolger = neu;
        }
    }
}

template <class Array>
void ParentSetzen(Array& a, CBgDaten* bg)
{
    for (int i = 0; i < a.GetSize(); ++i)
        if (CBasisEintrag* e = a.GetAt(i))
            e->SetBgDaten(bg);
}

}  // namespace krv::eintraege
