#pragma once
// CAbschnittPositionen: the positions of a bar section along the bar, one per
// presetting group (kAnzahl of them). The bar file gives the first; further
// ones are written only where a bar has presetting groups or its cuts are
// laid out. A position takes room only from the first write at or beyond it;
// one not written reads as (0, 0, 0).

#include <cstddef>
#include <vector>

#include "foundation/Vektor.h"
#include "platform/Errors.h"

class CAbschnittPositionen {
public:
    static constexpr int kAnzahl = 100;

    int GetSize() const { return kAnzahl; }
    std::size_t size() const { return kAnzahl; }

    // Position i to change; krv::RangeError outside 0 .. kAnzahl - 1.
    CVektor& operator[](int i)
    {
        const std::size_t k = Checked(i);
        if (k >= m_Werte.size())
            m_Werte.resize(k + 1);
        return m_Werte[k];
    }
    // Position i to read; krv::RangeError outside 0 .. kAnzahl - 1.
    const CVektor& operator[](int i) const
    {
        const std::size_t k = Checked(i);
        return k < m_Werte.size() ? m_Werte[k] : Ungeschrieben();
    }

private:
    static std::size_t Checked(int i)
    {
        if (i < 0 || i >= kAnzahl)
            krv::ThrowRange("CAbschnittPositionen: index out of range");
        return static_cast<std::size_t>(i);
    }
    static const CVektor& Ungeschrieben()
    {
        static const CVektor null;
        return null;
    }

    std::vector<CVektor> m_Werte;  // positions 0 .. up to the last one written
};
