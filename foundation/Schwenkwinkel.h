#pragma once
// Swivel angles A, B, C (rotations about X, Y, Z) of a head or a box, in degrees.

#include "platform/Object.h"

class CSchwenkwinkel : public CObject {
public:
    // 9999.9 marks an angle that is not set (no rotation about that axis).
    static constexpr double kUnset = 9999.9;

    double A = kUnset;
    double B = kUnset;
    double C = kUnset;

    CSchwenkwinkel() = default;
    CSchwenkwinkel(double a, double b, double c) : A(a), B(b), C(c) {}
    CSchwenkwinkel(const CSchwenkwinkel& w) : CObject(), A(w.A), B(w.B), C(w.C) {}
    CSchwenkwinkel& operator=(const CSchwenkwinkel& w)
    {
        A = w.A;
        B = w.B;
        C = w.C;
        return *this;
    }

    // Plain subtraction; the unset mark is treated as a number.
    CSchwenkwinkel operator-(const CSchwenkwinkel& w) const { return CSchwenkwinkel(A - w.A, B - w.B, C - w.C); }

    // Brings every set angle into 0 <= angle < 360 (angles within 1e-5 of the
    // unset mark stay as they are).
    void Normieren();
};
