#pragma once
// The job services that the machine model asks for when parts and bars are
// reported finished: reading a BG header into the manager's header list,
// looking it up, its target and produced counts, raising its count, and the
// bar-finished handling.
//
// The BG header list and the bar list belong to the jobs subsystem; it
// installs its implementation with SetMachineJobServices. Without one, no
// header is known and nothing is handled.

class CWorkInfo;

#include <string>

namespace krv {

class MachineJobServices {
public:
    virtual ~MachineJobServices();
    // Reads the header of the record's BG into the manager's header list.
    virtual void ReadBgKopfdaten(const CWorkInfo& record) = 0;
    // True when the manager's header list holds a BG of that name.
    virtual bool HasBgKopfdaten(const std::string& bgName) = 0;
    // Raises the BG's three-digit count text ("%03d") by one; false when unknown.
    virtual bool IncrementBgCount(const std::string& bgName) = 0;
    // The manager's handling of a finished bar.
    virtual void StabFertigmeldungBearbeiten(const CWorkInfo& record) = 0;
    // True when the manager's bar list holds a bar of that name.
    virtual bool HasStab(const std::string& barName) = 0;
    // The target and produced counts of the BG in the header list; false
    // when the BG is not known.
    virtual bool GetBgCounts(const std::string& bgName, int& target, int& produced)
    {
        (void)bgName;
        (void)target;
        (void)produced;
        return false;
    }
};

// The installed services (not owned), or null.
MachineJobServices* GetMachineJobServices();
void SetMachineJobServices(MachineJobServices* services);

}  // namespace krv
