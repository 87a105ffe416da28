#pragma once
// What the collision check of the NC channels needs to know of a generated
// program. The NC program lives above this folder, so it hands the check its
// channels through this interface: per channel (0..5; 1 the clamp blocks,
// 3 and 4 the machining units 0 and 1) the elements of work group 0 in
// order, each described by what it does on the machine.

#include <memory>
#include <vector>

#include "foundation/KollQuader.h"
#include "foundation/Schwenkwinkel.h"
#include "foundation/Vektor.h"
#include "machine/ToolPlace.h"

class CBasisEintrag;
class CContourClamp;
class CContourSpindel;
class CStoerkonturVariableArray;

struct CNcElementMotion {
    enum Kind {
        kNone = 0,       // nothing that moves (texts, parameters, tool data)
        kMove = 1,       // a straight move of the unit's tool reference point
        kMachining = 2,  // a machining of a machine entry (swept over its machining range)
        kSwivel = 3,     // a head swivel (with an optional move)
        kClampMove = 4,  // a clamp block travels to a new X
        kSync = 5,       // a synchronisation point
        kTable = 6,      // the clamping table moves the parts and clamps in Y
    };
    int kind = kNone;
    // kMove, kSwivel: the tool point before and after, machine coordinates;
    // unset coordinates (-9999999) keep the other point's value (kMachining:
    // both unset, the unit stays where it is).
    CVektor from, to;
    // Head angles during the element (kSwivel: before and after the swivel).
    CSchwenkwinkel angles;
    CSchwenkwinkel anglesAfter;
    CToolPlace toolPlace;            // tool in the spindle
    CBasisEintrag* entry = nullptr;  // kMachining: the entry machined (not owned)
    int clampIndex = -1;             // kClampMove: clamp unit and its new X
    double clampX = 0.0;
    // kTable: how far in Y the parts and clamps stand from where they stood
    // at the program's start once the table has moved.
    double tableShift = 0.0;
    // kMove of an approach path: 1 the points of an approach, 2 those of a
    // retract, 0 any other path (tool change, head swivel, park).
    int pathKind = 0;
    // kNone: a support point of a contour machining (placed between the
    // approach and the machining it belongs to).
    bool supportPoint = false;
    int syncKind = 0;  // kSync: 1 a mark with its number, 2 wait for the partner's mark
    int syncMark = -1;
    int syncPartner = -1;
};

class INcChannelMotions {
public:
    virtual ~INcChannelMotions() = default;
    // Elements of work group 0 of the channel; 0 for an empty or missing channel.
    virtual int GetElementCount(int channel) const = 0;
    // The element's motion; false when the element cannot be read.
    virtual bool GetMotion(int channel, int element, CNcElementMotion& out) = 0;
    // Machining units of the machine (channel 3 is unit 0, channel 4 unit 1).
    virtual int GetUnitCount() const = 0;
    // The spindle contour of the unit rebuilt for the angles and the tool
    // place, standing at its reference position (0, 0, 0), where the root of
    // the tool box's chain of reference boxes is; null when it cannot be
    // built. The contour stays valid until the next call.
    virtual const CContourSpindel* GetSpindleContour(int unit, const CSchwenkwinkel& angles,
                                                     const CToolPlace& place) = 0;
    // The clamp contours as the machine builds them for the program's start,
    // one per clamp unit, with each clamp's X at that time.
    virtual bool GetClampContours(std::vector<std::unique_ptr<CContourClamp>>& contours,
                                  std::vector<double>& clampX) = 0;
    // The boxes of the profiles lying in the clamps (ProfilQuader builds one).
    virtual bool GetProfileBoxes(std::vector<CKollQuader>& boxes) = 0;
    // The machine variables; null when the machine has none (the check cannot run).
    virtual const CStoerkonturVariableArray* GetMachineVariables() = 0;
};
