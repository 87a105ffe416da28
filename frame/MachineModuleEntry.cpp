#include "frame/MachineModuleEntry.h"

#include "frame/GlobalMachineAccess.h"

CMachineModuleEntry::CMachineModuleEntry() = default;

CMachineModuleEntry::CMachineModuleEntry(int machineType, std::string moduleFile)
    : m_nMachineType(machineType), m_strModuleFile(std::move(moduleFile))
{}

CMachineModuleEntry::~CMachineModuleEntry()
{
    ResetMachineAccess();
}

bool CMachineModuleEntry::SetMachineAccess(std::unique_ptr<CGlobalMachineAccess> access)
{
    if (m_pMachineAccess)
        return false;  // the first access object stays; the new one is destroyed with the argument
    m_pMachineAccess = std::move(access);
    return true;
}

void CMachineModuleEntry::ResetMachineAccess()
{
    // The worker thread reaches the access object through this entry: it
    // ends before the entry's pointer changes.
    if (m_pMachineAccess)
        m_pMachineAccess->StopWorkerThread();
    m_pMachineAccess.reset();
}
