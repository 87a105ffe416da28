#pragma once
// CWandung: a wall of the profile that a machining axis meets: its value (the
// thickness along the axis, or the machining depth) and the point where the
// axis enters it, measured from the machining's origin. CWandungArray: the
// walls in order along the axis.

#include <vector>

#include "foundation/Vektor.h"

class CWandung {
public:
    double m_dWert = 0.0;
    CVektor m_Position;

    CWandung() = default;
    CWandung(double wert, const CVektor& position) : m_dWert(wert), m_Position(position) {}
    bool operator==(const CWandung& w) const { return m_dWert == w.m_dWert && m_Position == w.m_Position; }
};

using CWandungArray = std::vector<CWandung>;
