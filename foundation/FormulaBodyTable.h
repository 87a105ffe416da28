#pragma once
// The compiled bodies an interpreter met behind its current prefix, found by
// a text (the body's, or the expression of a "Result.dWert = " body). An
// open-addressing table with the hash kept beside each entry, so a lookup of a
// known formula costs one hash of its text, usually one probe and one compare:
// re-evaluating a formula is dominated by this lookup. Each entry keeps a copy
// of its key and of the body's numeric program side by side in one buffer, so
// a known numeric formula is found and run without reaching the compiled body.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/FormulaCache.h"

namespace krv::formula {

// What a lookup finds: the compiled body, and its numeric program when it has
// one (code null otherwise).
struct FoundBody {
    const CompiledBody* body = nullptr;
    const NumericInstr* code = nullptr;
    std::uint32_t codeSize = 0;
};

class FormulaBodyTable {
public:
    // The body kept under that text (body null when none is). The code points
    // into the table: valid until the next Insert or Clear.
    FoundBody Find(std::string_view text) const
    {
        if (m_slots.empty())
            return {};
        const std::uint64_t h = Hash(text);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.hash == 0)
                return {};
            if (s.hash == h && s.keySize == text.size()) {
                const std::byte* record = m_records.data() + s.offset;
                Head head;
                std::memcpy(&head, record, sizeof head);
                const std::byte* key = record + sizeof(Head) + head.codeSize * sizeof(NumericInstr);
                if (std::memcmp(key, text.data(), text.size()) == 0)
                    return Found(record, head);
            }
        }
    }

    // Keeps body under key. Past maxEntries the table starts again empty (the
    // shared cache still holds every compiled form).
    FoundBody Insert(std::string_view key, std::shared_ptr<const CompiledBody> body, std::size_t maxEntries)
    {
        if (m_owned.size() >= maxEntries)
            Clear();
        if ((m_owned.size() + 1) * 2 > m_slots.size())
            Grow();
        Head head;
        head.codeSize = body->numeric ? static_cast<std::uint32_t>(body->numeric->code.size()) : 0;
        head.owner = static_cast<std::uint32_t>(m_owned.size());
        const std::size_t codeBytes = head.codeSize * sizeof(NumericInstr);
        const std::size_t size = (sizeof(Head) + codeBytes + key.size() + 7) & ~std::size_t{7};
        const std::size_t offset = m_records.size();
        m_records.resize(offset + size);
        std::byte* record = m_records.data() + offset;
        std::memcpy(record, &head, sizeof head);
        if (codeBytes > 0)
            std::memcpy(record + sizeof(Head), body->numeric->code.data(), codeBytes);
        if (!key.empty())
            std::memcpy(record + sizeof(Head) + codeBytes, key.data(), key.size());
        m_owned.push_back(std::move(body));
        Slot slot{Hash(key), static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(key.size())};
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = static_cast<std::size_t>(slot.hash) & mask;
        while (m_slots[i].hash != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
        return Found(record, head);
    }

    void Clear()
    {
        m_slots.clear();
        m_records.clear();
        m_owned.clear();
    }

    // A fast hash of short texts, sixteen bytes per multiplication.
    static std::uint64_t Hash(std::string_view text)
    {
        constexpr std::uint64_t k0 = 0xA0761D6478BD642Full, k1 = 0xE7037ED1A0B428DBull, k2 = 0x8EBC6AF09C88C6E3ull;
        auto mum = [](std::uint64_t a, std::uint64_t b) {
            const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
            return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
        };
        const char* p = text.data();
        std::size_t n = text.size();
        std::uint64_t h = k0 ^ n;
        for (; n >= 16; n -= 16, p += 16) {
            std::uint64_t a, b;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + 8, 8);
            h = mum(a ^ k1, b ^ h);
        }
        std::uint64_t a = 0, b = 0;
        if (n > 8) {
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + 8, n - 8);
        } else if (n > 0) {
            std::memcpy(&a, p, n);
        }
        h = mum(a ^ k1 ^ (std::uint64_t{n} << 56), b ^ h ^ k2);
        h = mum(h ^ k0, h ^ k2);
        return h != 0 ? h : 1;
    }

private:
    // A record in m_records: the head, the numeric program, the key, padded
    // to eight bytes. Records lie in the order they were made, as formulas
    // are met again in the order they were first met.
    struct Head {
        std::uint32_t codeSize = 0;
        std::uint32_t owner = 0;  // index into m_owned
    };
    struct Slot {
        std::uint64_t hash = 0;  // never 0 for an entry (Hash avoids it)
        std::uint32_t offset = 0;
        std::uint32_t keySize = 0;
    };

    FoundBody Found(const std::byte* record, const Head& head) const
    {
        FoundBody found;
        found.body = m_owned[head.owner].get();
        if (head.codeSize > 0) {
            found.code = reinterpret_cast<const NumericInstr*>(record + sizeof(Head));
            found.codeSize = head.codeSize;
        }
        return found;
    }

    void Grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& s : old) {
            if (s.hash == 0)
                continue;
            std::size_t i = static_cast<std::size_t>(s.hash) & mask;
            while (m_slots[i].hash != 0)
                i = (i + 1) & mask;
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;  // size a power of two, at most half full
    std::vector<std::byte> m_records;
    std::vector<std::shared_ptr<const CompiledBody>> m_owned;
};

}  // namespace krv::formula
