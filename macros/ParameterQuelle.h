#pragma once
// The letters of the source field of a parameter definition: which letter
// applies to a parameter's axis and, for two families, to the machining side.
// Axis directions are axis code % 10: 0 and 1 X, 2 and 3 Y, 4 and 5 Z.

namespace krv {

// "X", "Y" or "Z" for an axis direction 0..5; '\0' otherwise.
inline char AchsBuchstabe(int richtung)
{
    switch (richtung) {
    case 0:
    case 1: return 'X';
    case 2:
    case 3: return 'Y';
    case 4:
    case 5: return 'Z';
    default: return '\0';
    }
}

// Family "B", "S", "W": sides 1 and 3: X "W", Y "S", Z "B"; sides 2, 4, 5
// and 6: X "S", Y "W", Z "B". '\0' for any other side or direction.
inline char QuellBuchstabeBSW(int seite, int richtung)
{
    const char achse = AchsBuchstabe(richtung);
    if (achse == '\0' || seite < 1 || seite > 6)
        return '\0';
    if (achse == 'Z')
        return 'B';
    const bool obenUnten = seite == 1 || seite == 3;
    if (achse == 'X')
        return obenUnten ? 'W' : 'S';
    return obenUnten ? 'S' : 'W';
}

// Family "H", "L": sides 1, 3, 5 and 6: X "H", Y "L"; sides 2 and 4: X "L",
// Y "H"; Z has no letter ('\0').
inline char QuellBuchstabeHL(int seite, int richtung)
{
    const char achse = AchsBuchstabe(richtung);
    if (achse == '\0' || achse == 'Z' || seite < 1 || seite > 6)
        return '\0';
    const bool seitlich = seite == 2 || seite == 4;
    if (achse == 'X')
        return seitlich ? 'L' : 'H';
    return seitlich ? 'H' : 'L';
}

}  // namespace krv
