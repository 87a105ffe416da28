#pragma once
// CStoerkontur: the common base of the machine's interference contours: a list
// of collision boxes and the index tables that name boxes with a special role.
//
// Only the share that the machine model uses is here (boxes, index tables,
// bounds and moving); the collision tests on contours come with the collision
// subsystem.

#include <vector>

#include "foundation/KollQuader.h"
#include "foundation/Vektor.h"
#include "platform/Object.h"

class CStoerkontur : public CObject {
    DECLARE_DYNCREATE(CStoerkontur)

public:
    static constexpr int kSonderQuaderAnzahl = 19;

    CStoerkontur();
    CStoerkontur(const CStoerkontur& other) = default;
    CStoerkontur& operator=(const CStoerkontur& other);
    ~CStoerkontur() override = default;

    // Bounds of all boxes; false (outputs untouched) without boxes.
    bool GetMinMax(CVektor& min, CVektor& max);
    // Moves every box along the axes its move flags enable; always true.
    bool Verschieben(const CVektor& v);

    int GetIndexQuader0() const { return m_SonderQuader[0]; }
    int GetIndexQuader3() const { return m_SonderQuader[3]; }
    int GetIndexQuader4() const { return m_SonderQuader[4]; }
    int GetIndexQuader5() const { return m_SonderQuader[5]; }

    int m_nId = -1;                        // box counter
    std::vector<CKollQuader> m_Quader;     // the boxes, in box-file order
    std::vector<int> m_AufnahmeQuader;     // boxes that receive the tool holder
    std::vector<int> m_SonderQuader;       // 19 special-role slots, -1 none
};
