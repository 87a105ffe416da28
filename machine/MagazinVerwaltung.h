#pragma once
// CMagazinVerwaltung: one magazine management of the machine - its list of
// places, an extra place, a flag, a value and an optional interference
// contour. The machine keeps two of them (first and second management).

#include <memory>

#include "machine/Magazinplatz.h"
#include "machine/Stoerkontur.h"
#include "platform/Object.h"

class CMagazinVerwaltung : public CObject {
    DECLARE_DYNCREATE(CMagazinVerwaltung)

public:
    CMagazinVerwaltung() = default;
    CMagazinVerwaltung(const CMagazinVerwaltung&) = delete;
    CMagazinVerwaltung& operator=(const CMagazinVerwaltung&) = delete;
    ~CMagazinVerwaltung() override;

    // Full copy: places (full place copies), extra place, flag, value, contour.
    virtual void CopyFrom(const CMagazinVerwaltung& other);
    // Second copy (working copies): the same with light place copies.
    virtual void CopyLight(const CMagazinVerwaltung& other);

    CMagazinplatzList m_Plaetze;        // the management's places
    CMagazinplatzPointer m_ExtraPlatz;  // the extra place (may be empty)
    bool m_bFlag = false;
    double m_dWert = 0.0;
    std::unique_ptr<CStoerkontur> m_pKontur;  // interference contour, may be absent

private:
    void CopyImpl(const CMagazinVerwaltung& other, bool light);
};
