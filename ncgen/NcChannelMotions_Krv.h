#pragma once
// The channels of a generated program as the collision check sees them: the
// elements of work group 0 of every channel, replayed in order from the
// start-state machine copy, each described by what it does on the machine
// (a move of the tool reference point, a swivel, a machining, a clamp move,
// a sync point, or nothing).

#include <memory>
#include <vector>

#include "collision/NcChannelMotions.h"
#include "foundation/Schwenkwinkel.h"
#include "machine/ToolPlace.h"

class CContourSpindel;
class CMachine;
class CNcProgram;

class CNcProgramMotions : public INcChannelMotions {
public:
    // Both must outlive this object; the motions are taken at construction.
    CNcProgramMotions(CMachine& startState, CNcProgram& program);
    ~CNcProgramMotions() override;

    int GetElementCount(int channel) const override;
    bool GetMotion(int channel, int element, CNcElementMotion& out) override;
    int GetUnitCount() const override;
    const CContourSpindel* GetSpindleContour(int unit, const CSchwenkwinkel& angles, const CToolPlace& place) override;
    bool GetClampContours(std::vector<std::unique_ptr<CContourClamp>>& contours, std::vector<double>& clampX) override;
    bool GetProfileBoxes(std::vector<CKollQuader>& boxes) override;
    const CStoerkonturVariableArray* GetMachineVariables() override;

private:
    // The X the program last moves the clamp to (startX when it stays).
    double ClampingX(int clampIndex, double startX) const;

    // A spindle contour built for one unit, head angles and tool place.
    struct BuiltContour {
        int unit = 0;
        CSchwenkwinkel angles;
        CToolPlace place;
        std::unique_ptr<CContourSpindel> contour;
    };

    CMachine& m_Start;
    std::vector<std::vector<CNcElementMotion>> m_Motions;
    // The contours built so far: the start state does not change while the
    // check runs, so a contour once built for a unit, angles and place is
    // the one that building it again would give.
    std::vector<BuiltContour> m_Contours;
};
