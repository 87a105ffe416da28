#pragma once
// The side table of a macro call and the mirror rules of its steps. A macro
// is written for the top side ("oben"); a call places it on side 1..6 (1
// oben, 2 rechts, 3 unten, 4 links, 5 anfang, 6 ende), turned by a rotation
// code 0..3 (0, 90, 180, 270 degrees) and optionally mirrored (bits 1 X, 2 Y,
// 4 Z). The side table says, for every side a step is written on, on which
// side it lies and how its approach codes 0..3 (quarter turns within a side)
// map; the mirror rules are applied afterwards.

#include <array>

class CHWQFehlerInfo;

namespace krv {

// A cell of the static tables: a side and a shift of the approach codes.
struct SeitenZelle {
    int seite = 0;
    int verschiebung = 0;
};

// Cell (row = side 1..6, column 1..3) of table 'A', 'B' or 'C'.
// RangeError for another table, row or column.
SeitenZelle SeitenTabellenZelle(char tabelle, int zeile, int spalte);

}  // namespace krv

class CSeitenTabelle {
public:
    // The reset state: every side maps onto itself with unchanged approach codes.
    CSeitenTabelle() { Zuruecksetzen(); }
    void Zuruecksetzen();

    // Places the table on call side c turned by rotation r, on top of what it
    // holds (a second call composes with the first). The steps are written for
    // side 1, the only written side the interpreter passes. Always 0.
    int SeitenTabelleSetzen(int geschriebeneSeite, int aufrufSeite, int drehung, CHWQFehlerInfo& fehler);

    // The side a step written on side k (1..6) lies on; RangeError outside.
    int Seite(int k) const;
    // The approach code that written approach code a (0..3) of a step written
    // on side k becomes; RangeError outside.
    int Anfahrlage(int k, int a) const;

private:
    struct Satz {
        int seite = 0;
        std::array<int, 4> anfahrlage{};
    };
    void ZelleAnwenden(Satz& satz, const krv::SeitenZelle& zelle);

    std::array<Satz, 6> m_Saetze;
};

// The mirrored side of side s for a call on side c with mirror bits m and rotation r.
int SeiteSpiegeln(int s, int c, int m, int r);
// The mirrored approach code 0..3 of approach code k on side s, for a call on
// side c with mirror bits m and rotation r.
int AnfahrLageSpiegeln(int k, int s, int c, int m, int r);
