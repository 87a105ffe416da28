/*
 * Implements the ownership chain from work group to holder to element, and the way an element
 * reaches the machine model. An element is applied to the model when it is added with a machine,
 * and again when it is written with one. The work group wraps what it is given in a new holder,
 * lets the holder apply it and then appends the holder whatever the result.
 */
#include "ncgen/VirtuellesNcElement.h"

IMPLEMENT_DYNCREATE(CVirtuellesNcElement, CObject)

bool CVirtuellesNcElement::SetElement(const CElementBase& element, CMachine* machine)
{
    // The copy is complete before the held element is replaced, so element may be the one this
    // holder already has.
    return SetElement(CloneElement(element), machine);
}

bool CVirtuellesNcElement::SetElement(std::unique_ptr<CElementBase> element, CMachine* machine)
{
    // The former element is gone from here on, even when the new one is null or its application
    // fails.
    m_pElement = std::move(element);
    if (!m_pElement)
        return false;
    return machine == nullptr || m_pElement->AufMaschineAnwenden(machine);
}

bool CVirtuellesNcElement::GetElement(CElementBase*& out) const
{
    if (!m_pElement)
        return false;
    out = m_pElement.get();
    return true;
}

// The casts also match derived classes, so a CElementLeereintrag_Krv answers 1 like its base. The
// first match decides. 0 stands for an empty holder as well as for a class not listed here.
int CVirtuellesNcElement::GetElementTyp() const
{
    const CElementBase* e = m_pElement.get();
    if (e == nullptr)
        return 0;
    if (dynamic_cast<const CElementLeereintrag*>(e))
        return 1;
    if (dynamic_cast<const CElementBasisEintrag*>(e))
        return 2;
    if (dynamic_cast<const CElementAnfahrweg*>(e))
        return 3;
    if (dynamic_cast<const CElementKopfschwenken*>(e))
        return 4;
    if (dynamic_cast<const CElementWerkzeugwechsel*>(e))
        return 5;
    if (dynamic_cast<const CElementSyncPunkt*>(e))
        return 11;
    if (dynamic_cast<const CElementSpanneinheit*>(e))
        return 13;
    if (dynamic_cast<const CElementSpindeldrehzahl*>(e))
        return 14;
    if (dynamic_cast<const CElementStuetzpunkt*>(e))
        return 15;
    if (dynamic_cast<const CElementAnschlag*>(e))
        return 17;
    if (dynamic_cast<const CElementSpanntisch*>(e))
        return 19;
    if (dynamic_cast<const CElementComment*>(e))
        return 20;
    return 0;
}

bool CVirtuellesNcElement::WriteNc(CMachine* machine, CNcFile& file, int32_t& blockNumber, int passIndex, bool flag)
{
    if (!m_pElement)
        return false;
    // Set before writing, so that the element's own WriteNc finds the pass index in place. The
    // machine model changes after the blocks are written, and not at all when writing fails.
    m_pElement->m_nDurchlauf = passIndex;
    if (!m_pElement->WriteNc(machine, file, blockNumber, passIndex, flag))
        return false;
    // Channels written without a machine (built by hand) change no model.
    return AufMaschineAnwenden(machine);
}

bool CVirtuellesNcElement::AufMaschineAnwenden(CMachine* machine)
{
    // Tested first, so without a machine even an empty holder answers true.
    if (machine == nullptr)
        return true;
    if (!m_pElement)
        return false;
    return m_pElement->AufMaschineAnwenden(machine);
}

// The caller keeps its element and may change and add it again. SetSyncPoint relies on the holder
// being last in the group even after a failure.
bool CWorkGroup::AddElement(const CElementBase& element, CMachine* machine)
{
    auto holder = std::make_unique<CVirtuellesNcElement>();
    bool ok = holder->SetElement(element, machine);
    m_Elemente.push_back(std::move(holder));
    return ok;
}

// A null element leaves an empty holder in the group and answers false.
bool CWorkGroup::AddElement(std::unique_ptr<CElementBase> element, CMachine* machine)
{
    auto holder = std::make_unique<CVirtuellesNcElement>();
    bool ok = holder->SetElement(std::move(element), machine);
    m_Elemente.push_back(std::move(holder));
    return ok;
}

void CWorkGroup::CopyFrom(const CWorkGroup& other)
{
    // Appending to the list while walking it would invalidate the loop's iterators, so the copies
    // are built in a separate group first. A group of 3 becomes 6.
    if (&other == this) {
        CWorkGroup copy;
        copy.CopyFrom(other);
        for (auto& h : copy.m_Elemente)
            m_Elemente.push_back(std::move(h));
        return;
    }
    for (const auto& h : other.m_Elemente) {
        auto holder = std::make_unique<CVirtuellesNcElement>();
        // Empty holders are appended too, so the copies keep the order and spacing of the source.
        // No machine is passed: copying does not repeat the elements' effect on the model.
        if (h->Element() != nullptr)
            holder->SetElement(*h->Element(), nullptr);
        m_Elemente.push_back(std::move(holder));
    }
}

CVirtuellesNcElement* CWorkGroup::GetAt(int index) const
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return m_Elemente[static_cast<std::size_t>(index)].get();
}

// Looks for the holder object itself by address; an equal element in another holder is no match.
int CWorkGroup::FindIndex(const CVirtuellesNcElement* holder) const
{
    for (std::size_t i = 0; i < m_Elemente.size(); ++i)
        if (m_Elemente[i].get() == holder)
            return static_cast<int>(i);
    return -1;
}
