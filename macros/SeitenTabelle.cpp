/*
 * Maps the six sides a macro is written on, and the approach codes within them, to where a call
 * puts them. The object starts as the identity, SeitenTabelleSetzen rewrites its six records from
 * the static cells, and Seite and Anfahrlage read them back by side number from 1. The two mirror
 * functions keep no state and work on the side and code passed in.
 */
#include "macros/SeitenTabelle.h"

#include "platform/Errors.h"

namespace krv {

namespace {

// [row side 1..6][column 1..3] = {side, shift}
constexpr SeitenZelle kTabelleA[6][3] = {
    {{1, 1}, {1, 2}, {1, 3}}, {{6, 1}, {4, 2}, {5, 3}}, {{3, 3}, {3, 2}, {3, 1}},
    {{5, 1}, {2, 2}, {6, 3}}, {{2, 1}, {6, 2}, {4, 3}}, {{4, 1}, {5, 2}, {2, 3}},
};
constexpr SeitenZelle kTabelleB[6][3] = {
    {{6, 0}, {3, 2}, {5, 0}}, {{2, 3}, {2, 2}, {2, 1}}, {{5, 2}, {1, 2}, {6, 2}},
    {{4, 1}, {4, 2}, {4, 3}}, {{1, 0}, {6, 0}, {3, 2}}, {{3, 2}, {5, 0}, {1, 0}},
};
constexpr SeitenZelle kTabelleC[6][3] = {
    {{2, 0}, {3, 0}, {4, 0}}, {{3, 0}, {4, 0}, {1, 0}}, {{4, 0}, {1, 0}, {2, 0}},
    {{1, 0}, {2, 0}, {3, 0}}, {{5, 3}, {5, 2}, {5, 1}}, {{6, 1}, {6, 2}, {6, 3}},
};

int Normalisieren(int k)
{
    // Holds for k from -4 up: -1 becomes 3 and 4 becomes 0.
    return k < 0 ? k + 4 : k % 4;
}

}  // namespace

SeitenZelle SeitenTabellenZelle(char tabelle, int zeile, int spalte)
{
    CheckIndex(zeile - 1, 6, "side table row");
    CheckIndex(spalte - 1, 3, "side table column");
    switch (tabelle) {
    case 'A': return kTabelleA[zeile - 1][spalte - 1];
    case 'B': return kTabelleB[zeile - 1][spalte - 1];
    case 'C': return kTabelleC[zeile - 1][spalte - 1];
    default: ThrowRange("side table");
    }
}

}  // namespace krv

void CSeitenTabelle::Zuruecksetzen()
{
    for (int k = 0; k < 6; ++k)
        m_Saetze[static_cast<std::size_t>(k)] = Satz{k + 1, {0, 1, 2, 3}};
}

void CSeitenTabelle::ZelleAnwenden(Satz& satz, const krv::SeitenZelle& zelle)
{
    satz.seite = zelle.seite;
    for (int& a : satz.anfahrlage)
        a = (a + zelle.verschiebung) % 4;
}

int CSeitenTabelle::SeitenTabelleSetzen(int /*geschriebeneSeite*/, int c, int r, CHWQFehlerInfo& /*fehler*/)
{
    // Placement: table C for the long sides, B for the ends, in the column
    // whose first row names the call side.
    char tabelle = '\0';
    int spalte = 0;
    if (c >= 2 && c <= 4) {
        tabelle = 'C';
        spalte = c - 1;
    } else if (c == 6 || c == 5) {
        tabelle = 'B';
        spalte = c == 6 ? 1 : 3;
    }
    // The placement has to come first, since the rotation below picks its rows by the side stored
    // here. For c = 3, column 2 of table C puts side 1 on side 3; c = 1 needs no placement.
    if (tabelle != '\0')
        for (int k = 0; k < 6; ++k)
            ZelleAnwenden(m_Saetze[static_cast<std::size_t>(k)], krv::SeitenTabellenZelle(tabelle, k + 1, spalte));

    // Rotation about the call side's normal.
    if (r >= 1 && r <= 3 && c >= 1 && c <= 6) {
        // The column is chosen so that the call side stays where it is and its approach codes
        // shift by r: with c = 3 and r = 1, column 3 of table A holds {3, 1} in row 3.
        spalte = c == 1 || c == 4 || c == 6 ? r : 4 - r;
        tabelle = c == 1 || c == 3 ? 'A' : c == 2 || c == 4 ? 'B' : 'C';
        for (Satz& satz : m_Saetze)
            ZelleAnwenden(satz, krv::SeitenTabellenZelle(tabelle, satz.seite, spalte));
    }
    return 0;
}

int CSeitenTabelle::Seite(int k) const
{
    return krv::At(m_Saetze, k - 1, "side table").seite;
}

int CSeitenTabelle::Anfahrlage(int k, int a) const
{
    return krv::At(krv::At(m_Saetze, k - 1, "side table").anfahrlage, a, "approach code");
}

int SeiteSpiegeln(int s, int c, int m, int r)
{
    if (m == 0)
        return s;
    // A quarter turn swaps the roles of X and Y for the sides other than the call side: 1 becomes
    // 2 and 2 becomes 1. With both bits set there is nothing to swap.
    if (s != c && (r == 1 || r == 3) && m != 3)
        m ^= 3;
    const bool x = (m & 1) != 0, y = (m & 2) != 0;
    auto Tausch = [s](int a, int b, int ergebnis) { return s == a ? b : s == b ? a : ergebnis; };
    int ergebnis = s;
    if (c == 1 || c == 3) {
        if (x)
            ergebnis = Tausch(5, 6, ergebnis);
        if (y)
            ergebnis = Tausch(2, 4, ergebnis);
    } else if (c == 2 || c == 4) {
        if (x)
            ergebnis = Tausch(5, 6, ergebnis);
        if (y)
            ergebnis = Tausch(1, 3, ergebnis);
    } else if (c == 5 || c == 6) {
        if (x)
            ergebnis = Tausch(1, 3, ergebnis);
        if (y)
            ergebnis = Tausch(2, 4, ergebnis);
    }
    return ergebnis;
}

int AnfahrLageSpiegeln(int k, int s, int c, int m, int r)
{
    if (m == 0)
        return k;
    if (s == c) {
        if ((m & 1) != 0) {
            ++k;
            if ((m & 2) != 0)
                ++k;
        } else {
            --k;
        }
        return krv::Normalisieren(k);
    }
    if ((r == 1 || r == 3) && m != 3)
        m ^= 3;
    if ((m & 1) != 0) {
        const bool umgekehrt = (c == 5 || c == 6) && s != 5 && s != 6;
        const bool g = k == 0 || k == 2;
        // Normally this swaps 0 with 1 and 2 with 3; reversed, it swaps 0 with 3 and 1 with 2.
        k += (g != umgekehrt) ? 1 : -1;
        // The Y step below tests for 0 and 2, so the code must be back in 0..3 by then: with c =
        // 5, s = 1, r = 0 and m = 3, code 3 goes to 4, here to 0, and then to 3 again.
        k = krv::Normalisieren(k);
    }
    if ((m & 2) != 0) {
        const bool umgekehrt = (c == 2 || c == 4) && (s == 5 || s == 6);
        const bool g = k == 0 || k == 2;
        k += (g == umgekehrt) ? 1 : -1;
    }
    return krv::Normalisieren(k);
}
