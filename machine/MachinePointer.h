#pragma once
// CMachinePointer: owns at most one working copy of a machine.

#include <memory>

#include "platform/Object.h"

class CMachine;

class CMachinePointer : public CObject {
    DECLARE_DYNCREATE(CMachinePointer)

public:
    CMachinePointer();
    CMachinePointer(const CMachinePointer&) = delete;
    CMachinePointer& operator=(const CMachinePointer&) = delete;
    ~CMachinePointer() override;

    // Drops the held copy, creates an object of the machine's runtime class and
    // fills it as a working copy of the machine. The copy, or null when the
    // object could not be created.
    CMachine* SetCopy(const CMachine& machine);
    CMachine* GetMachine() const { return m_pMachine.get(); }
    // Hands the copy over; the pointer holds nothing afterwards.
    std::unique_ptr<CMachine> Release();

private:
    std::unique_ptr<CMachine> m_pMachine;
};
