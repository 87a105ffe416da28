#pragma once
// CGewindeVariable: one thread preset - for a thread size and a workpiece
// material, the values that tapping uses. Kind 1 is a maker's preset (section
// "Halvexovorgaben" of the thread presets file), kind 2 a customer's own
// ("Kundenvorgaben"). Copied by value; not archived.

#include <string>

#include "platform/Object.h"

class CGewindeVariable : public CObject {
public:
    static constexpr int kHerstellerVorgabe = 1;  // maker's preset
    static constexpr int kKundenVorgabe = 2;      // customer's preset

    CGewindeVariable() = default;
    CGewindeVariable(const CGewindeVariable&) = default;
    CGewindeVariable& operator=(const CGewindeVariable&) = default;
    ~CGewindeVariable() override = default;

    int m_nArt = 0;                   // kind: 1 maker's, 2 customer's preset
    std::string m_strMaterial;        // "Aluminium" or "Stahl"
    std::string m_strGewindegroesse;  // "M3", "M4", "M5", "M6", "M8", "M10" or "M12"
    // The five values; 0 when the file does not give them.
    double m_dKorrekturfaktor = 0.0;  // correction factor (the dialog edits it in percent)
    double m_dDurchmesser = 0.0;      // nominal diameter
    double m_dDrehzahl = 0.0;         // spindle speed
    double m_dSteigung = 0.0;         // pitch
    double m_dKernbohrung = 0.0;      // core-hole diameter; -1: no core hole is drilled
};
