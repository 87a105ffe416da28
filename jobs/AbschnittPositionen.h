#pragma once
// CAbschnittPositionen: the positions of a bar section along the bar, one per
// presetting group (kAnzahl of them). The bar file gives the first; further
// ones are written only where a bar has presetting groups or its cuts are
// laid out, so they take room only from the first write of one of them; one
// not written reads as (0, 0, 0). A position once handed out stays where it
// is while others are written (a[k] = a[0] is safe).

#include <array>
#include <cstddef>
#include <memory>

#include "foundation/Vektor.h"
#include "platform/Errors.h"

class CAbschnittPositionen {
public:
    static constexpr int kAnzahl = 100;

    CAbschnittPositionen() = default;
    CAbschnittPositionen(const CAbschnittPositionen& other) { *this = other; }
    CAbschnittPositionen& operator=(const CAbschnittPositionen& other)
    {
        if (this != &other) {
            m_Erste = other.m_Erste;
            m_pWeitere = other.m_pWeitere ? std::make_unique<Weitere>(*other.m_pWeitere) : nullptr;
        }
        return *this;
    }
    CAbschnittPositionen(CAbschnittPositionen&&) noexcept = default;
    CAbschnittPositionen& operator=(CAbschnittPositionen&&) noexcept = default;

    int GetSize() const { return kAnzahl; }
    std::size_t size() const { return kAnzahl; }

    // Position i to change; krv::RangeError outside 0 .. kAnzahl - 1.
    CVektor& operator[](int i)
    {
        const std::size_t k = Checked(i);
        if (k == 0)
            return m_Erste;
        if (!m_pWeitere)
            m_pWeitere = std::make_unique<Weitere>();
        return (*m_pWeitere)[k - 1];
    }
    // Position i to read; krv::RangeError outside 0 .. kAnzahl - 1.
    const CVektor& operator[](int i) const
    {
        const std::size_t k = Checked(i);
        if (k == 0)
            return m_Erste;
        return m_pWeitere ? (*m_pWeitere)[k - 1] : Ungeschrieben();
    }

private:
    using Weitere = std::array<CVektor, kAnzahl - 1>;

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

    CVektor m_Erste;                      // position 0, from the bar file
    std::unique_ptr<Weitere> m_pWeitere;  // positions 1 .. kAnzahl - 1, once one is written
};
