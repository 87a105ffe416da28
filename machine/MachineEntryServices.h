#pragma once
// What the machine does with a machine entry: binding it to a magazine place
// as its machining unit, the unit speed from the entry's tool, the direction
// check and the vector turns of mirrored entries. The machine entries live
// above the machine; the module installs their implementation with
// SetMachineEntryServices. Without one, these operations answer false.

class CBasisEintrag;
class CMachine;
class CVektor;

namespace krv {

class MachineEntryServices {
public:
    virtual ~MachineEntryServices();
    // Binds the entry to the magazine place (-1: the machine's own check of
    // the place) as its machining unit and moves it to the part's profile.
    virtual bool CheckBasisEintragMachine(CMachine& machine, int placeIndex, CBasisEintrag* entry) = 0;
    // The entry's unit takes the speed of the entry's tool.
    virtual bool TakeEntrySpeed(CMachine& machine, CBasisEintrag* entry) = 0;
    // Whether the turn from a to b (in the entry's profile frame) suits the
    // entry's milling direction.
    virtual bool IsDirectionAllowed(CMachine& machine, const CVektor& a, const CVektor& b, CBasisEintrag* entry) = 0;
    // The vector turns of a mirrored entry ("B000024", and the base elements
    // with direction vectors).
    virtual bool AdjustEntryB24(CMachine& machine, CBasisEintrag* entry) = 0;
    virtual bool AdjustEntryVectors(CMachine& machine, CBasisEintrag* entry) = 0;
};

// The installed services (not owned), or null.
MachineEntryServices* GetMachineEntryServices();
void SetMachineEntryServices(MachineEntryServices* services);

}  // namespace krv
