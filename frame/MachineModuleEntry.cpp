#include "frame/MachineModuleEntry.h"

#include "frame/GlobalMachineAccess.h"

CMachineModuleEntry::CMachineModuleEntry() = default;

CMachineModuleEntry::CMachineModuleEntry(int machineType, std::string moduleFile)
    : m_nMachineType(machineType), m_strModuleFile(std::move(moduleFile))
{
}

CMachineModuleEntry::~CMachineModuleEntry() = default;

bool CMachineModuleEntry::SetMachineAccess(std::unique_ptr<CGlobalMachineAccess> access)
{
    if (m_pMachineAccess)
        return false;  // the first access object stays; the new one is destroyed with the argument
    m_pMachineAccess = std::move(access);
    return true;
}

void CMachineModuleEntry::ResetMachineAccess()
{
    m_pMachineAccess.reset();
}
