#pragma once
// CStoerkontur: the common base of the machine's interference contours: a list
// of collision boxes that together model a moving or fixed machine part, and
// the index tables that name boxes with a special role (A-axis box, tool-change
// box, measuring stop, machine bed, ...).
//
// The free box test QuaderKollision is the building block of every collision
// routine on contours and box groups.

#include <vector>

#include "foundation/KollQuader.h"
#include "foundation/Vektor.h"
#include "platform/Object.h"

class CStoerkontur : public CObject {
    DECLARE_DYNCREATE(CStoerkontur)

public:
    static constexpr int kSonderQuaderAnzahl = 19;

    // Empty box list, empty holder list, 19 special slots at -1, box counter -1.
    CStoerkontur();
    CStoerkontur(const CStoerkontur& other) = default;
    // Copies the box counter; unless the source is this object, every box and
    // both index tables.
    CStoerkontur& operator=(const CStoerkontur& other);
    ~CStoerkontur() override = default;

    // Bounds of all boxes; false (outputs untouched) without boxes.
    bool GetMinMax(CVektor& min, CVektor& max);
    // Moves every box along the axes its move flags enable (corners and
    // insertion vector); always true.
    bool Verschieben(const CVektor& v);

    int GetIndexQuader0() const { return m_SonderQuader[0]; }
    int GetIndexQuader3() const { return m_SonderQuader[3]; }
    int GetIndexQuader4() const { return m_SonderQuader[4]; }
    int GetIndexQuader5() const { return m_SonderQuader[5]; }

    // Box i; krv::RangeError outside the box list.
    CKollQuader& Quader(int i);
    const CKollQuader& Quader(int i) const;

    int m_nId = -1;                     // box counter (the spindle contour: boxes in use)
    std::vector<CKollQuader> m_Quader;  // the boxes, in box-file order
    std::vector<int> m_AufnahmeQuader;  // boxes that receive the tool holder
    std::vector<int> m_SonderQuader;    // 19 special-role slots, -1 none
};

// Brings a pair of boxes into the test frame of w1: unless w1 is marked
// axis-parallel, undoes w1's axis turns (C, B, A) and then its insertion
// rotation (C, B, A, angles above 1e-5) on both boxes; then moves both so
// that w1's minimum corner, less the negative part of w1's motion, lies at
// the origin. Answers the motion vectors and their flags.
void QuaderPaarAusrichten(CKollQuader& w1, CKollQuader& w2, CVektor& m1, int& flag1, CVektor& m2, int& flag2);

// The hit test on a pair aligned by QuaderPaarAusrichten: w2 swept against w1
// when a motion is present (useBoth: either box's motion counts), else an
// edge of w2 through w1.
bool AusgerichtetesPaarSchneidet(CKollQuader& w1, CKollQuader& w2, const CVektor& m1, int flag1, const CVektor& m2,
                                 int flag2, bool useBoth);

// Collision test of two boxes with two scratch boxes. Boxes whose bounds are
// disjoint on an axis never collide; otherwise each box in turn is the
// reference frame of the exact test. On a hit both a and b get the collided
// mark.
bool QuaderKollision(CKollQuader& a, CKollQuader& b, CKollQuader& w1, CKollQuader& w2);

// True when the bounds of a and b are disjoint on some axis (touching counts
// as overlapping).
bool GrenzenDisjunkt(const CVektor& minA, const CVektor& maxA, const CVektor& minB, const CVektor& maxB);
