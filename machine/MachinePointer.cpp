/*
 * Manages a single working copy: SetCopy first creates the object, then fills it from the source.
 */
#include "machine/MachinePointer.h"

#include "machine/Machine.h"
#include "machine/Machine_Krv.h"

IMPLEMENT_DYNCREATE(CMachinePointer, CObject)

CMachinePointer::CMachinePointer() = default;
CMachinePointer::~CMachinePointer() = default;

CMachine* CMachinePointer::SetCopy(const CMachine& machine)
{
    // Destroys the previous copy first, so pointers obtained earlier become invalid and the source
    // must not be the held copy itself.
    m_pMachine.reset();
    m_pMachine = CMachine_Krv::CreateForCopy(machine);
    if (!m_pMachine)
        return nullptr;
    m_pMachine->CopyAsWorkingCopy(machine);
    return m_pMachine.get();
}

std::unique_ptr<CMachine> CMachinePointer::Release()
{
    return std::move(m_pMachine);
}
