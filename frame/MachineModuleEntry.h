#pragma once
// CMachineModuleEntry: the host's entry for one machine module in the manager's
// table (index = machine type). It keeps the first access object handed to it
// and owns it; the host destroys it (through its virtual destructor) before it
// unloads the module.

#include <memory>
#include <string>

class CGlobalMachineAccess;

class CMachineModuleEntry {
public:
    CMachineModuleEntry();
    explicit CMachineModuleEntry(int machineType, std::string moduleFile = {});
    CMachineModuleEntry(const CMachineModuleEntry&) = delete;
    CMachineModuleEntry& operator=(const CMachineModuleEntry&) = delete;
    ~CMachineModuleEntry();

    // Takes the access object when the entry holds none (true). When it already
    // holds one, the entry keeps it, the given object is destroyed and the
    // answer is false.
    bool SetMachineAccess(std::unique_ptr<CGlobalMachineAccess> access);
    CGlobalMachineAccess* GetMachineAccess() const { return m_pMachineAccess.get(); }
    // Stops the access object's worker thread, then destroys the object (the
    // host does this before unloading).
    void ResetMachineAccess();

    int m_nMachineType = 0;
    std::string m_strModuleFile;
    void* m_hModule = nullptr;  // the host's handle of the loaded library

private:
    std::unique_ptr<CGlobalMachineAccess> m_pMachineAccess;
};
