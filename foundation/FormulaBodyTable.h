#pragma once
// The compiled bodies an interpreter met behind its current prefix, found by
// a text (the body's, or the expression of a "Result.dWert = " body). An
// open-addressing table with the hash kept beside each entry, so a lookup of a
// known formula costs one hash of its text, usually one probe and one compare:
// re-evaluating a formula is dominated by this lookup.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/FormulaCache.h"

namespace krv::formula {

class FormulaBodyTable {
public:
    // The body kept under that text, or null.
    const CompiledBody* Find(std::string_view text) const
    {
        if (m_slots.empty())
            return nullptr;
        const std::uint64_t h = Hash(text);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (!s.body)
                return nullptr;
            if (s.hash == h && s.key.size() == text.size() && std::memcmp(s.key.data(), text.data(), text.size()) == 0)
                return s.body.get();
        }
    }

    // Keeps body under key, which must point into the body's own text. Past
    // maxEntries the table starts again empty (the shared cache still holds
    // every compiled form).
    const CompiledBody& Insert(std::string_view key, std::shared_ptr<const CompiledBody> body, std::size_t maxEntries)
    {
        if (m_count >= maxEntries)
            Clear();
        if ((m_count + 1) * 2 > m_slots.size())
            Grow();
        const std::uint64_t h = Hash(key);
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = static_cast<std::size_t>(h) & mask;
        while (m_slots[i].body)
            i = (i + 1) & mask;
        m_slots[i] = Slot{h, key, std::move(body)};
        ++m_count;
        return *m_slots[i].body;
    }

    void Clear()
    {
        m_slots.clear();
        m_count = 0;
    }

    // A fast hash of short texts, eight bytes at a time.
    static std::uint64_t Hash(std::string_view text)
    {
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
        const char* p = text.data();
        std::size_t n = text.size();
        auto mix = [](std::uint64_t x) {
            x ^= x >> 32;
            x *= 0xD6E8FEB86659FD93ull;
            x ^= x >> 32;
            return x;
        };
        for (; n >= 8; n -= 8, p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            h = mix(h ^ w) * 0x9FB21C651E98DF25ull;
        }
        if (n > 0) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, n);
            h = mix(h ^ w ^ (std::uint64_t{n} << 56)) * 0x9FB21C651E98DF25ull;
        }
        return mix(h);
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::string_view key;
        std::shared_ptr<const CompiledBody> body;
    };

    void Grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        const std::size_t mask = m_slots.size() - 1;
        for (Slot& s : old) {
            if (!s.body)
                continue;
            std::size_t i = static_cast<std::size_t>(s.hash) & mask;
            while (m_slots[i].body)
                i = (i + 1) & mask;
            m_slots[i] = std::move(s);
        }
    }

    std::vector<Slot> m_slots;  // size a power of two, at most half full
    std::size_t m_count = 0;
};

}  // namespace krv::formula
