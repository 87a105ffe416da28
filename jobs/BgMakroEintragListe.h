#pragma once
// CBgMakroEintragListe: the macro calls of a part machining (BG) in file
// order. A call is owned by the list unless it is embedded: an embedded call
// belongs to the converted macro of the CAM model that holds it, and the list
// only points at it (it goes with that converted macro).

#include <memory>
#include <vector>

#include "macros/MakroEintrag.h"

class CBgMakroEintragListe {
public:
    CBgMakroEintragListe() = default;
    CBgMakroEintragListe(const CBgMakroEintragListe&) = delete;
    CBgMakroEintragListe& operator=(const CBgMakroEintragListe&) = delete;
    ~CBgMakroEintragListe() = default;

    int GetSize() const { return static_cast<int>(m_Eintraege.size()); }
    bool empty() const { return m_Eintraege.empty(); }
    // Call i, null outside the list.
    CMakroEintrag* GetAt(int i) const;
    // True when call i belongs to a converted macro.
    bool IstEingebettet(int i) const;
    // Position of the call in the list (by identity), -1 when absent.
    int IndexVon(const CMakroEintrag* aufruf) const;

    // Appends an owned call and answers it.
    CMakroEintrag& Hinzufuegen(std::unique_ptr<CMakroEintrag> aufruf);
    // Appends an embedded call (not owned); false for null.
    bool EingebettetHinzufuegen(CMakroEintrag* aufruf);
    // Points slot i at an embedded call, deleting an owned call that was
    // there; false outside the list or for null.
    bool EingebettetSetzen(int i, CMakroEintrag* aufruf);
    // Removes call i (deleting it when owned); false outside the list.
    bool Entfernen(int i);
    // Removes every call, deleting the owned ones.
    void Leeren();

    // Iteration over the calls in order.
    class iterator {
    public:
        explicit iterator(CMakroEintrag* const* p) : p_(p) {}
        CMakroEintrag& operator*() const { return **p_; }
        CMakroEintrag* operator->() const { return *p_; }
        iterator& operator++()
        {
            ++p_;
            return *this;
        }
        bool operator==(const iterator& o) const { return p_ == o.p_; }

    private:
        CMakroEintrag* const* p_;
    };
    iterator begin() const { return iterator(m_Eintraege.data()); }
    iterator end() const { return iterator(m_Eintraege.data() + m_Eintraege.size()); }

private:
    // The calls in order and, at the same index, the owner of an owned one
    // (null for an embedded call).
    std::vector<CMakroEintrag*> m_Eintraege;
    std::vector<std::unique_ptr<CMakroEintrag>> m_Eigene;
};
