#include "machine/MachinePointer.h"

#include "machine/Machine.h"

IMPLEMENT_DYNCREATE(CMachinePointer, CObject)

CMachinePointer::CMachinePointer() = default;
CMachinePointer::~CMachinePointer() = default;

CMachine* CMachinePointer::SetCopy(const CMachine& machine)
{
    m_pMachine.reset();
    std::unique_ptr<CObject> obj = machine.GetRuntimeClass()->CreateObject();
    auto* copy = dynamic_cast<CMachine*>(obj.get());
    if (copy == nullptr)
        return nullptr;
    obj.release();
    m_pMachine.reset(copy);
    m_pMachine->CopyAsWorkingCopy(machine);
    return m_pMachine.get();
}

std::unique_ptr<CMachine> CMachinePointer::Release()
{
    return std::move(m_pMachine);
}
