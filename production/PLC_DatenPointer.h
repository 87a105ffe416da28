/*
 * Holds the record through its base class, so a derived one fits too. Set destroys the previous
 * record, which leaves pointers obtained earlier from Get dangling.
 */
#pragma once
// CPLC_DatenPointer: owns at most one PLC data record.

#include <memory>

#include "platform/Object.h"
#include "production/PLC_Daten.h"

class CPLC_DatenPointer : public CObject {
public:
    CPLC_DatenPointer() = default;
    CPLC_DatenPointer(const CPLC_DatenPointer&) = delete;
    CPLC_DatenPointer& operator=(const CPLC_DatenPointer&) = delete;
    ~CPLC_DatenPointer() override = default;

    CPLC_Daten* Get() const { return m_pDaten.get(); }
    void Set(std::unique_ptr<CPLC_Daten> daten) { m_pDaten = std::move(daten); }

private:
    std::unique_ptr<CPLC_Daten> m_pDaten;
};
