#pragma once
// CCamMachineEntry: what the CAM bar model needs of a machine entry (the
// base-element entry CBasisEintrag of the macros subsystem, above this
// folder). The entry class derives from it; the CAM model holds entries only
// through this interface:
//   - a basic element's entry template is owned (std::unique_ptr, deleted
//     through the virtual destructor) and made by the factory that the macros
//     subsystem installs;
//   - the generated entries of a basic element are owned by the part's entry
//     list (CCamBgLink), not by the element; copies of an element hold new
//     copies of their own (CloneCamEntry).
// Its ID and renaming are those of CElementIdentifer (parent type 1: the basic
// element).

#include <map>
#include <memory>

#include "camdata/ElementIdentifer.h"

class CCamMachineEntry : public CElementIdentifer {
public:
    ~CCamMachineEntry() override = default;

    // Evaluation state: 0 evaluated, 2 with a warning, 3 failed.
    virtual int GetCamState() const = 0;
    // X of the entry's position (with unit offset).
    virtual double GetCamPositionX() const = 0;
    // Cutting direction of the entry's tool: 0 climb, 1 conventional.
    virtual int GetCamMillingDirection() const = 0;
    // A new copy of the entry (its links to other entries as they are).
    virtual std::unique_ptr<CCamMachineEntry> CloneCamEntry() const = 0;
    // After a list was copied: points the copy's links to entries of the
    // source list at their copies (source -> copy).
    virtual void RelinkCamCopy(const std::map<const CCamMachineEntry*, CCamMachineEntry*>& copies) { (void)copies; }
};

// Makes the entry template of a basic element for a machine type; installed by
// the macros subsystem. Without one a basic element has no template.
using CamMachineEntryFactory = std::unique_ptr<CCamMachineEntry> (*)(int machineType);
void SetCamMachineEntryFactory(CamMachineEntryFactory factory);
std::unique_ptr<CCamMachineEntry> CreateCamMachineEntry(int machineType);
