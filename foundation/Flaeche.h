#pragma once
// CFlaeche: a bounded planar face with four corners (a side of a collision box).

#include "foundation/Ebene.h"

class CFlaeche : public CEbene {
public:
    CVektor m_Eckpunkte[4];

    // Four zero corners, no plane until the corners are set.
    CFlaeche() = default;
    CFlaeche(const CVektor& c1, const CVektor& c2, const CVektor& c3, const CVektor& c4)
    {
        SetEckpunkte(c1, c2, c3, c4);
    }
    CFlaeche(const CFlaeche& f) = default;
    CFlaeche& operator=(const CFlaeche& f) = default;

    // Sets the corners and computes the plane from corners 1, 2 and 3.
    void SetEckpunkte(const CVektor& c1, const CVektor& c2, const CVektor& c3, const CVektor& c4);
    // Corner 0..3; other indexes throw krv::RangeError.
    const CVektor& GetEckpunkt(int i) const;
    void Verschieben(const CVektor& v);

    double GetMinX() const;
    double GetMinY() const;
    double GetMinZ() const;
    double GetMaxX() const;
    double GetMaxY() const;
    double GetMaxZ() const;
    void GetMinMax(CVektor& min, CVektor& max) const;

    // Intersection of the line with the face's plane; with `pruefen` also tested
    // to lie inside the quadrilateral (the four edge cross products pairwise at
    // least `toleranz`).
    bool SchnittpunkteMitGeradeBestimmen2(const CVektor& p, const CVektor& richtung, CVektor& schnitt, double toleranz,
                                          bool pruefen) const;
    // The part of the infinite line inside the face: 0 crossings, 1 (start ==
    // end) or 2.
    int SchnittstreckeMitGerade(const CVektor& p, const CVektor& richtung, CVektor& start, CVektor& ende) const;
    // The segment in which another plane cuts the face.
    bool SchnittstreckeMitEbene(const CEbene& andere, CVektor& start, CVektor& ende) const;
    // The segment the two faces have in common; false when none.
    bool SchnittpunkteMitFlaecheBestimmen(const CFlaeche& andere, CVektor& start, CVektor& ende) const;
    // Region 0..8 of a point relative to this axis-parallel rectangle in the
    // plane z = 0 (0 inside, 1 left-above, 2 above, 3 right-above, 4 right,
    // 5 right-below, 6 below, 7 left-below, 8 left); `zweite` gets a second
    // region when refined, else -1. False when a corner or the point has z != 0.
    bool PunktLageErmitteln(int& lage, int& zweite, const CVektor& p, bool verfeinern, bool randPruefen) const;
};
