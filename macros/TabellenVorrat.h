#pragma once
// Parameter tables lent for the length of one evaluation. A script run works
// on copies of an entry's tables; taking them from a store keeps their
// storage from one run to the next, so a copy assigns into
// room already there instead of allocating every element anew.

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "macros/ParameterEintrag.h"

namespace krv {

class GelieheneTabelle {
public:
    // What a table is lent for. The coordinate buffers of the graphic pass,
    // which start empty, have a store of their own: a buffer then comes back
    // holding the few coordinates of the last one, not a whole table that
    // the pass would empty first.
    enum class Zweck { Tabelle, Puffer };

    // A table of the store (or a new one); its content is left from an
    // earlier loan: assign before use.
    explicit GelieheneTabelle(Zweck zweck = Zweck::Tabelle) : m_pVorrat(&DerVorrat(zweck))
    {
        Vorrat& v = *m_pVorrat;
        std::lock_guard lock(v.mutex);
        if (!v.tabellen.empty()) {
            m_pTabelle = std::move(v.tabellen.back());
            v.tabellen.pop_back();
        }
        if (!m_pTabelle)
            m_pTabelle = std::make_unique<CParameterArray>();
    }
    ~GelieheneTabelle()
    {
        Vorrat& v = *m_pVorrat;
        std::lock_guard lock(v.mutex);
        if (v.tabellen.size() < kBehalten)
            v.tabellen.push_back(std::move(m_pTabelle));
    }
    GelieheneTabelle(const GelieheneTabelle&) = delete;
    GelieheneTabelle& operator=(const GelieheneTabelle&) = delete;

    CParameterArray& operator*() { return *m_pTabelle; }
    CParameterArray* get() { return m_pTabelle.get(); }

private:
    template <std::size_t N>
    friend class GelieheneTabellen;
    // Nested evaluations on a few threads take a few tables each; more are
    // not kept.
    static constexpr size_t kBehalten = 32;
    // One store for each use in the module, not one per thread:
    // thread-local objects with destructors would keep the module from being
    // unloaded.
    struct Vorrat {
        std::mutex mutex;
        std::vector<std::unique_ptr<CParameterArray>> tabellen;
        Vorrat() { tabellen.reserve(kBehalten); }
    };
    static Vorrat& DerVorrat(Zweck zweck)
    {
        static Vorrat tabellen, puffer;
        return zweck == Zweck::Puffer ? puffer : tabellen;
    }
    Vorrat* m_pVorrat;
    std::unique_ptr<CParameterArray> m_pTabelle;
};

// N tables of the store at once, taken and given back under one lock: table
// i is the one that N GelieheneTabelle made in the order 0..N-1 would hold,
// and they go back in the reverse order, as those would.
template <std::size_t N>
class GelieheneTabellen {
public:
    GelieheneTabellen() : m_Vorrat(GelieheneTabelle::DerVorrat(GelieheneTabelle::Zweck::Tabelle))
    {
        {
            std::lock_guard lock(m_Vorrat.mutex);
            for (std::unique_ptr<CParameterArray>& t : m_Tabellen) {
                if (m_Vorrat.tabellen.empty())
                    break;
                t = std::move(m_Vorrat.tabellen.back());
                m_Vorrat.tabellen.pop_back();
            }
        }
        for (std::unique_ptr<CParameterArray>& t : m_Tabellen)
            if (!t)
                t = std::make_unique<CParameterArray>();
    }
    ~GelieheneTabellen()
    {
        std::lock_guard lock(m_Vorrat.mutex);
        for (std::size_t i = N; i-- > 0 && m_Vorrat.tabellen.size() < GelieheneTabelle::kBehalten;)
            m_Vorrat.tabellen.push_back(std::move(m_Tabellen[i]));
    }
    GelieheneTabellen(const GelieheneTabellen&) = delete;
    GelieheneTabellen& operator=(const GelieheneTabellen&) = delete;

    CParameterArray& operator[](std::size_t i) { return *m_Tabellen[i]; }
    CParameterArray* get(std::size_t i) { return m_Tabellen[i].get(); }

private:
    GelieheneTabelle::Vorrat& m_Vorrat;
    std::array<std::unique_ptr<CParameterArray>, N> m_Tabellen;
};

}  // namespace krv
