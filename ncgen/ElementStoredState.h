#pragma once
// The machine parts that an NC element keeps as its stored state while it is
// applied to a machine that records states. Copying a holder copies the part
// by its runtime class, so a unit of this machine stays one with its own
// members (zero-point register, measuring-stop mark).

#include <memory>

#include "machine/Bearbeitungseinheit.h"
#include "machine/Spanneinheit.h"

class CStoredUnit {
public:
    CStoredUnit() = default;
    CStoredUnit(const CStoredUnit& other) { *this = other; }
    CStoredUnit& operator=(const CStoredUnit& other);
    CStoredUnit(CStoredUnit&&) noexcept = default;
    CStoredUnit& operator=(CStoredUnit&&) noexcept = default;

    // A new copy of the unit when none is held, else the held copy copies it.
    void Store(const CBearbeitungseinheit& unit);
    // Always a new object of the unit's runtime class.
    void StoreNew(const CBearbeitungseinheit& unit);
    const CBearbeitungseinheit* Get() const { return m_pUnit.get(); }
    explicit operator bool() const { return m_pUnit != nullptr; }
    void Reset() { m_pUnit.reset(); }

private:
    std::unique_ptr<CBearbeitungseinheit> m_pUnit;
};

class CStoredClamp {
public:
    CStoredClamp() = default;
    CStoredClamp(const CStoredClamp& other) { *this = other; }
    CStoredClamp& operator=(const CStoredClamp& other);
    CStoredClamp(CStoredClamp&&) noexcept = default;
    CStoredClamp& operator=(CStoredClamp&&) noexcept = default;

    // A new object of the clamp's runtime class that copies it whole.
    void Store(const CSpanneinheit& clamp);
    const CSpanneinheit* Get() const { return m_pClamp.get(); }
    explicit operator bool() const { return m_pClamp != nullptr; }

private:
    std::unique_ptr<CSpanneinheit> m_pClamp;
};
