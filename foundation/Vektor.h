#pragma once
// CVektor: the three-dimensional point and direction value of the module,
// with tolerance comparisons, rotations in degrees and the unset mark.

#include <cmath>

#include "foundation/Schwenkwinkel.h"
#include "platform/Object.h"

class CArchive;

// A plain record of three doubles, the form in which some records keep raw points.
struct VektorTriple {
    double x;
    double y;
    double z;
};

// The cosine and sine of a rotation angle in degrees (reduced with
// fmod(angle, 360)), computed once for turning many vectors by it.
struct CDrehwinkel {
    explicit CDrehwinkel(double winkel)
    {
        // Most turns are by no angle: cos(0) is exactly 1 and sin(+-0) is the
        // zero itself, so this gives what the general path gives, without it.
        if (winkel == 0.0) {
            c = 1.0;
            s = winkel;
        } else {
            Berechnen(winkel);
        }
    }
    double c;
    double s;

private:
    void Berechnen(double winkel);
};

// Serialisable as "CVektor", schema 1 (versionable); its archive form is x, y, z
// as three doubles. Construction, copy and the operators allocate nothing.
class CVektor : public CObject {
    DECLARE_SERIAL(CVektor)
public:
    // A coordinate equal to this value (compared exactly) is not given.
    static constexpr double kUndefiniert = -9999999.0;
    // Per-axis tolerance of equality and of the zero test.
    static constexpr double kToleranz = 1e-5;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    CVektor() = default;
    CVektor(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit CVektor(VektorTriple t) : x(t.x), y(t.y), z(t.z) {}
    CVektor(const CVektor& v) : CObject(), x(v.x), y(v.y), z(v.z) {}
    CVektor& operator=(const CVektor& v)
    {
        x = v.x;
        y = v.y;
        z = v.z;
        return *this;
    }

    void Serialize(CArchive& ar) override;

    CVektor& SetKoordinaten(VektorTriple t)
    {
        x = t.x;
        y = t.y;
        z = t.z;
        return *this;
    }
    CVektor& SetKoordinaten(double x_, double y_, double z_)
    {
        x = x_;
        y = y_;
        z = z_;
        return *this;
    }
    void Setzen(double x_, double y_, double z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }
    void NullVektor() { x = y = z = 0.0; }

    // Arithmetic: no unset handling, no guard against division by zero.
    CVektor operator+(const CVektor& v) const { return CVektor(x + v.x, y + v.y, z + v.z); }
    CVektor operator-(const CVektor& v) const { return CVektor(x - v.x, y - v.y, z - v.z); }
    CVektor operator*(double d) const { return CVektor(x * d, y * d, z * d); }
    CVektor operator/(double d) const { return CVektor(x / d, y / d, z / d); }
    CVektor& operator+=(const CVektor& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    CVektor& operator-=(const CVektor& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    CVektor& operator*=(double d)
    {
        x *= d;
        y *= d;
        z *= d;
        return *this;
    }
    CVektor& operator/=(double d)
    {
        x /= d;
        y /= d;
        z /= d;
        return *this;
    }

    double Skalarprodukt(const CVektor& v) const { return x * v.x + y * v.y + z * v.z; }
    // Replaces this vector by this x v.
    void Kreuzprodukt(const CVektor& v)
    {
        const double nx = y * v.z - z * v.y;
        const double ny = z * v.x - x * v.z;
        const double nz = x * v.y - y * v.x;
        x = nx;
        y = ny;
        z = nz;
    }
    double Betrag() const { return std::sqrt(x * x + y * y + z * z); }
    // Unit length; a vector of length exactly 0 stays unchanged.
    void Normalize()
    {
        const double b = Betrag();
        if (b != 0.0) {
            x /= b;
            y /= b;
            z /= b;
        }
    }

    // Equal when every coordinate differs by less than 1e-5.
    bool operator==(const CVektor& v) const
    {
        return std::fabs(x - v.x) < kToleranz && std::fabs(y - v.y) < kToleranz && std::fabs(z - v.z) < kToleranz;
    }
    bool operator!=(const CVektor& v) const { return !(*this == v); }
    // Exact lexicographic order on x, y, z (key order of maps keyed by points).
    bool operator<(const CVektor& v) const
    {
        if (x != v.x)
            return x < v.x;
        if (y != v.y)
            return y < v.y;
        return z < v.z;
    }
    bool operator>(const CVektor& v) const { return v < *this; }

    bool IstNullVektor() const
    {
        return std::fabs(x) <= kToleranz && std::fabs(y) <= kToleranz && std::fabs(z) <= kToleranz;
    }
    bool IstDefiniert() const { return x != kUndefiniert && y != kUndefiniert && z != kUndefiniert; }
    bool IstParallelOderSenkrecht(const CVektor& v, double toleranz) const;
    bool KleinwertePruefen() const;

    // Unset-aware operations.
    void UndefinierteErsetzen(double x_, double y_, double z_)
    {
        if (x == kUndefiniert)
            x = x_;
        if (y == kUndefiniert)
            y = y_;
        if (z == kUndefiniert)
            z = z_;
    }
    void UndefinierteErsetzen(const CVektor& v) { UndefinierteErsetzen(v.x, v.y, v.z); }
    void UndefinierteNullen() { UndefinierteErsetzen(0.0, 0.0, 0.0); }
    void DefiniertAddieren(const CVektor& v) { DefiniertAddieren(v.x, v.y, v.z); }
    void DefiniertAddieren(double x_, double y_, double z_)
    {
        if (x != kUndefiniert && x_ != kUndefiniert)
            x += x_;
        if (y != kUndefiniert && y_ != kUndefiniert)
            y += y_;
        if (z != kUndefiniert && z_ != kUndefiniert)
            z += z_;
    }
    void DefiniertSubtrahieren(const CVektor& v) { DefiniertSubtrahieren(v.x, v.y, v.z); }
    void DefiniertSubtrahieren(double x_, double y_, double z_)
    {
        if (x != kUndefiniert && x_ != kUndefiniert)
            x -= x_;
        if (y != kUndefiniert && y_ != kUndefiniert)
            y -= y_;
        if (z != kUndefiniert && z_ != kUndefiniert)
            z -= z_;
    }

    // Snapping and cleaning.
    void NaheWerteUebernehmen(const CVektor& p);
    void Trim(double epsilon);
    void Runden(int decimals, int digit);
    void KoordinatenBegrenzen();

    // Axis exchanges. The cyclic ones read the argument and write this vector.
    void AchsenZyklischVertauschen(const CVektor& v) { Setzen(v.z, v.x, v.y); }
    void AchsenZyklischZurueckVertauschen(const CVektor& v) { Setzen(v.y, v.z, v.x); }
    void AchsenZyklischVertauschen() { AchsenZyklischVertauschen(CVektor(*this)); }
    void AchsenZyklischZurueckVertauschen() { AchsenZyklischZurueckVertauschen(CVektor(*this)); }
    void AchsenTauschenYZX() { Setzen(-y, z, -x); }
    void AchsenTauschenYZ() { Setzen(-y, z, 0.0); }

    // Rotations in degrees, right-handed; the angle is reduced with fmod(angle, 360).
    void Drehung_A(double winkel) { Drehung_A(CDrehwinkel(winkel)); }
    void Drehung_B(double winkel) { Drehung_B(CDrehwinkel(winkel)); }
    void Drehung_C(double winkel) { Drehung_C(CDrehwinkel(winkel)); }
    // The same rotations by an angle whose cosine and sine are given.
    void Drehung_A(const CDrehwinkel& w)
    {
        const double ny = y * w.c - z * w.s;
        const double nz = z * w.c + y * w.s;
        y = ny;
        z = nz;
    }
    void Drehung_B(const CDrehwinkel& w)
    {
        const double nx = x * w.c + z * w.s;
        const double nz = z * w.c - x * w.s;
        x = nx;
        z = nz;
    }
    void Drehung_C(const CDrehwinkel& w)
    {
        const double nx = x * w.c - y * w.s;
        const double ny = y * w.c + x * w.s;
        x = nx;
        y = ny;
    }
    // X by a, then Y by b, then Z by c; an angle equal to 9999.9 skips its axis.
    void Drehung_ABC(double a, double b, double c);
    void Drehung_ABC(const CSchwenkwinkel& w) { Drehung_ABC(w.A, w.B, w.C); }
    // Z by c, then Y by b, then X by a; Drehung_CBA(-C, -B, -A) undoes Drehung_ABC(A, B, C).
    void Drehung_CBA(double c, double b, double a);

    // Angle to v in degrees, 0..180; 0 when either vector has length 0.
    double Winkel(const CVektor& v) const;
    // Direction angle of (x, y) in the XY plane, 0..360.
    double WinkelXY() const;
    // Angles A, B, C for which Drehung_ABC(A, B, C) turns this direction into the
    // target; false (outputs untouched) when either is shorter than 0.0001.
    bool DrehwinkelZuRichtung(const CVektor& ziel, double& A, double& B, double& C) const;

    // Foot of the perpendicular from this point onto the segment a-b; false (result
    // untouched) when the segment is degenerate or the foot lies outside it.
    bool LotfusspunktAufStrecke(CVektor& result, const CVektor& a, const CVektor& b) const;
};

// Distance of P from the infinite line through A and B.
double AbstandPunktGerade(const CVektor& p, const CVektor& a, const CVektor& b);
// Distance of P from the segment A-B.
double AbstandPunktStrecke(const CVektor& p, const CVektor& a, const CVektor& b);
// Per-axis maxima / minima; on equal values the second argument's value is taken.
inline CVektor VektorMaximum(const CVektor& a, const CVektor& b)
{
    return CVektor(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
inline CVektor VektorMinimum(const CVektor& a, const CVektor& b)
{
    return CVektor(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
// True when the angle lies on the arc from start to end (counterclockwise, degrees).
bool WinkelImBereich(double winkel, double start, double ende);
