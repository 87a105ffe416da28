#pragma once
// CMachinePlcLink: what the machine asks of the PLC data of its type and
// tells it: the link state, the clamp positions, the tool place, actual
// position and swivel angles, and which clamp positions a stop's places
// occupy. The production subsystem's locked PLC proxy (CSavePLC_Daten)
// implements it and installs the lookup when it is loaded.

#include <map>

#include "foundation/Schwenkwinkel.h"
#include "foundation/Vektor.h"
#include "machine/ToolPlace.h"

class CMachinePlcLink {
public:
    virtual bool GetConnectState() = 0;
    virtual double GetSpannbockPosition(int i) = 0;
    // The PLC has reported the clamp positions (its first status reply after
    // the link came up); before that the positions are no measurement.
    virtual bool GetSpannbockPositionenGueltig() = 0;
    virtual CToolPlace GetWerkzeugplatz() = 0;
    virtual CSchwenkwinkel GetIstSchwenkwinkel() = 0;
    virtual CVektor GetIstPosition() = 0;
    // Slot of the PLC's place occupation -> the clamp positions it holds.
    virtual void SetPlatzbelegung(int slot, const std::map<int, int>& clampMap) = 0;
    virtual void ResetPlatzbelegung(int slot) = 0;
    // The swivel offsets of the machine variables were found and the PLC has
    // not reported different ones: NC programs may be generated.
    virtual bool GetSchwenkversatzGueltig() = 0;
    // The PLC's place mask of a slot (the clamp groups of its places); 0
    // outside the slots.
    virtual int GetPlatzMaske(int slot) = 0;

protected:
    ~CMachinePlcLink() = default;
};

namespace krv {

// The PLC link of that machine type, as the manager hands out its PLC data
// proxy; null without PLC data or before the production code is loaded.
using MachinePlcLinkLookup = CMachinePlcLink* (*)(int machineType);
void SetMachinePlcLinkLookup(MachinePlcLinkLookup lookup);
CMachinePlcLink* GetMachinePlcLink(int machineType);

}  // namespace krv
