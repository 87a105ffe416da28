#pragma once
// What the machine reads of a machine entry and sets on it. The entries live
// above the machine (macros/), their part machining data above those (jobs/);
// the jobs library installs the reader with SetMachineEntryReader. Without
// one the machine reads nothing of an entry and sets nothing on it.

#include <string>

#include "foundation/Vektor.h"
#include "machine/ToolPlace.h"

class CBasisEintrag;
class CBgDaten;
class CMachine;

namespace krv {

// One entry as the machine sees it.
struct MachineEntryFacts {
    std::string macroName;     // name of the entry's base element ("B000024", ...)
    int unit = -1;             // index of its machining unit
    int placeIndex = -1;       // magazine place it is bound to as its machining unit; -1 none
    int side = 0;              // machining side
    int clampingSide = 0;      // end of the part its X is measured from: 1 start, 2 end
    int type = 0;              // entry type
    CToolPlace toolPlace;      // place of its assigned tool
    CVektor position;          // start position
    CBgDaten* bg = nullptr;    // its part machining data, or null
    bool hasProfile = false;   // the part machining data name a profile
    double profileMinZ = 0.0;  // the profile's Z extent (when hasProfile)
    double profileMaxZ = 0.0;
    double unitValue = 0.0;  // the value of its machining unit
    CVektor travelMinRaw;    // travel range without the offset
    CVektor travelMaxRaw;
    CVektor spindleMin;  // extent of its spindle contour (zero without one)
    CVektor spindleMax;
    CVektor regionMin;  // bounds of its interference regions
    CVektor regionMax;
};

class MachineEntryReader {
public:
    virtual ~MachineEntryReader();
    virtual void Read(const CBasisEintrag& entry, MachineEntryFacts& facts) = 0;
    // The side number of the magazine place the entry's bound unit works on
    // in that machine; -1 none.
    virtual int MagazinePlaceNr(const CBasisEintrag& entry, CMachine& machine) = 0;
    // Binds the entry to the machining unit of that index.
    virtual void SetUnit(CBasisEintrag& entry, int unitIndex) = 0;
    // Moves the entry along X so that its offset's X becomes x.
    virtual void ShiftOffsetToX(CBasisEintrag& entry, double x) = 0;
};

// The installed reader (not owned), or null.
MachineEntryReader* GetMachineEntryReader();
void SetMachineEntryReader(MachineEntryReader* reader);

// The facts of the entry; false without a reader.
bool ReadMachineEntry(const CBasisEintrag& entry, MachineEntryFacts& facts);

// Calls fn(facts) with the facts of every entry of the list (null entries
// passed over); false as soon as an entry's facts do not read or fn answers
// false.
template <class List, class Fn>
bool ForEachMachineEntryFacts(const List& entries, Fn&& fn)
{
    for (int i = 0; i < entries.EntryCount(); ++i) {
        const CBasisEintrag* entry = entries.EntryAt(i);
        if (entry == nullptr)
            continue;
        MachineEntryFacts facts;
        if (!ReadMachineEntry(*entry, facts) || !fn(facts))
            return false;
    }
    return true;
}
// The entry's magazine place number in that machine; -1 without a reader.
int ReadMachineEntryPlaceNr(const CBasisEintrag& entry, CMachine& machine);
// False without a reader.
bool SetMachineEntryUnit(CBasisEintrag& entry, int unitIndex);
// False without a reader.
bool ShiftMachineEntryOffsetToX(CBasisEintrag& entry, double x);

}  // namespace krv
