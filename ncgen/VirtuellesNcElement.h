#pragma once
// The holder of one NC element, the work group (the elements of one work
// group of one channel, in writing order) and an array of work groups.
//
// A work group owns its holders and a holder owns its element, so every
// element is deleted exactly once, by whoever owns the group (a channel or a
// CWorkGroupArray).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ncgen/ElementBase.h"
#include "platform/Object.h"

class CVirtuellesNcElement : public CObject {
    DECLARE_DYNCREATE(CVirtuellesNcElement)

public:
    CVirtuellesNcElement() = default;
    ~CVirtuellesNcElement() override = default;

    // Replaces the held element by a copy of element (same runtime class);
    // with a machine, answers the copy's application to it, else true.
    bool SetElement(const CElementBase& element, CMachine* machine);
    // The same with the element itself instead of a copy; false for null.
    bool SetElement(std::unique_ptr<CElementBase> element, CMachine* machine);
    bool GetElement(CElementBase*& out) const;
    CElementBase* Element() const { return m_pElement.get(); }
    // Hands the held element over and leaves the holder empty.
    std::unique_ptr<CElementBase> TakeElement() { return std::move(m_pElement); }

    bool GetElementAnfahrweg(CElementAnfahrweg*& out) const { return GetAs(out); }
    bool GetElementBasisEintrag(CElementBasisEintrag*& out) const { return GetAs(out); }
    bool GetElementKopfschwenken(CElementKopfschwenken*& out) const { return GetAs(out); }
    bool GetElementSpanneinheit(CElementSpanneinheit*& out) const { return GetAs(out); }
    bool GetElementStuetzpunkt(CElementStuetzpunkt*& out) const { return GetAs(out); }
    bool GetElementSyncPunkt(CElementSyncPunkt*& out) const { return GetAs(out); }

    // The type code of the held element, 0 when empty.
    int GetElementTyp() const;

    // Sets the pass index, writes the element's blocks, then applies it to the
    // machine; false when empty or when either step fails.
    bool WriteNc(CMachine* machine, CNcFile& file, int32_t& blockNumber, int passIndex, bool flag);
    // True without machine; false when empty; else the element's application.
    bool AufMaschineAnwenden(CMachine* machine);

private:
    template <class T>
    bool GetAs(T*& out) const
    {
        auto* p = dynamic_cast<T*>(m_pElement.get());
        if (p == nullptr)
            return false;
        out = p;
        return true;
    }

    std::unique_ptr<CElementBase> m_pElement;
};

class CWorkGroup {
public:
    CWorkGroup() = default;
    CWorkGroup(CWorkGroup&&) noexcept = default;
    CWorkGroup& operator=(CWorkGroup&&) noexcept = default;
    CWorkGroup(const CWorkGroup&) = delete;
    CWorkGroup& operator=(const CWorkGroup&) = delete;

    // Appends a holder with a copy of element, applied to the machine when one
    // is given; the holder is appended even when the application fails.
    bool AddElement(const CElementBase& element, CMachine* machine);
    // The same with the element itself: a freshly built element whose copy
    // would cost as much as building it (a machining with its entry).
    bool AddElement(std::unique_ptr<CElementBase> element, CMachine* machine);
    // Appends copies of every element of other (an empty holder stays empty).
    void CopyFrom(const CWorkGroup& other);

    int GetSize() const { return static_cast<int>(m_Elemente.size()); }
    // Null when index is out of range.
    CVirtuellesNcElement* GetAt(int index) const;
    int FindIndex(const CVirtuellesNcElement* holder) const;
    void Append(std::unique_ptr<CVirtuellesNcElement> holder) { m_Elemente.push_back(std::move(holder)); }
    void RemoveAll() { m_Elemente.clear(); }
    // Deletes the holder at index; nothing outside the group.
    void RemoveAt(int index)
    {
        if (index >= 0 && index < GetSize())
            m_Elemente.erase(m_Elemente.begin() + index);
    }
    // Deletes the first count holders (all when there are fewer).
    void RemoveFirst(int count)
    {
        if (count > 0)
            m_Elemente.erase(m_Elemente.begin(), m_Elemente.begin() + std::min(count, GetSize()));
    }

private:
    std::vector<std::unique_ptr<CVirtuellesNcElement>> m_Elemente;
};

// The work groups of one generation step; destroying it deletes every element.
using CWorkGroupArray = std::vector<CWorkGroup>;
