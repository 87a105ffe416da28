#pragma once
// Quarter turns of a bar in whole numbers, re-derived independently of the
// machine frame and the side tables that the tests check against them: the
// turns about the axes, their composition, the placement of each side and
// its outward normal.

#include <array>

namespace turns {

using Vec = std::array<int, 3>;
using Mat = std::array<Vec, 3>;  // columns: images of X, Y, Z

inline Vec Mul(const Mat& m, const Vec& v)
{
    Vec r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i] += m[j][i] * v[j];
    return r;
}

inline Mat Compose(const Mat& a, const Mat& b)  // a after b
{
    return Mat{Mul(a, b[0]), Mul(a, b[1]), Mul(a, b[2])};
}

// Quarter turns about an axis (0 X, 1 Y, 2 Z), counter-clockwise seen from
// the positive axis.
inline Mat Turn(int axis, int quarters)
{
    Mat m{Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{0, 0, 1}};
    quarters = ((quarters % 4) + 4) % 4;
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    for (int q = 0; q < quarters; ++q)
        for (Vec& c : m) {
            const int ca = c[a], cb = c[b];
            c[a] = -cb;
            c[b] = ca;
        }
    return m;
}

// The turn that brings the top side onto side s: about X for the long sides
// (1, 2, 3, 4 one quarter each), about Y for the ends (5 anfang: -90, 6 ende: +90).
inline Mat Placement(int side)
{
    switch (side) {
    case 1: return Turn(0, 0);
    case 2: return Turn(0, 1);
    case 3: return Turn(0, 2);
    case 4: return Turn(0, 3);
    case 5: return Turn(1, -1);
    default: return Turn(1, 1);
    }
}

// Outward normals: 1 oben +Z, 2 rechts -Y, 3 unten -Z, 4 links +Y, 5 anfang -X, 6 ende +X.
inline const Vec kNormal[7] = {{}, {0, 0, 1}, {0, -1, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};

}  // namespace turns
