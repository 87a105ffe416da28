#pragma once
// CBearbeitungseinheit_Krv: the machining unit (spindle with swivel head) of
// this machine. It adds to the generic unit the side number of the magazine
// place it works on, a flag of the NC elements' tool approach and its
// zero-point register index, and reports
// the head's A angle in the range this machine's controller uses.
//
// The generic unit keeps the spray devices (value and the three M-function
// texts: switch on, switch off, spray interval) but not the kind of spray
// system; this unit keeps that as well.

#include "machine/Bearbeitungseinheit.h"

class CBearbeitungseinheit_Krv : public CBearbeitungseinheit {
    DECLARE_DYNCREATE(CBearbeitungseinheit_Krv)

public:
    // Kinds of spray system.
    static constexpr int kSprayRurak = 1;
    static constexpr int kSprayBielomatik = 2;
    static constexpr int kSprayFlachstrahl = 3;

    // The base unit, both added fields at their start values, no contour.
    CBearbeitungseinheit_Krv();
    // A unit of the machine with that key (the second argument is ignored):
    // unit index 0, the machine key, and a new spindle contour of this machine.
    explicit CBearbeitungseinheit_Krv(int machineKey, int ignored = 0);
    // A default unit, then Copy(source).
    explicit CBearbeitungseinheit_Krv(const CBearbeitungseinheit& source);
    CBearbeitungseinheit_Krv(const CBearbeitungseinheit_Krv& source);
    ~CBearbeitungseinheit_Krv() override;

    // Both added fields when the source is a unit of this model, then the base part.
    void Copy(const CBearbeitungseinheit& unit) override;
    // The base's angles with A turned into -180 .. 180 when the real machine is
    // a KRV: fmod(A + 180, 360) - 180 (the remainder keeps the sign of A + 180,
    // so -270 stays -270). B and C unchanged.
    CSchwenkwinkel GetSchwenkwinkel() const override;
    // Clears the base's flag that the machine's clear operation resets.
    void ClearSchwenkwinkelFlag() { m_bSchwenkwinkelGesetzt = false; }

    int m_nMagazinplatzNr = -1;                       // side number of the magazine place worked on; -1 none
    int m_nWerkzeugAnfahrt = 0;                       // tool approach flag: set to 1 or 0 by the NC elements
    int m_nSprueheinrichtungTyp = kSprayFlachstrahl;  // kind of spray system (1, 2, 3)
    // Zero-point register of the controller that the unit's frame uses: register
    // n is the R-parameter 660 + n; -1 none.
    int m_nNullpunktRegister = -1;
};
