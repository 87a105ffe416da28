/*
 * Passes a held machine back to the proxy that granted it, so that destroying a handle also ends
 * its hold.
 */
#include "machine/PointerSaveMachine.h"

#include "machine/SaveMachine.h"

CPointerSaveMachine::~CPointerSaveMachine()
{
    Release();
}

bool CPointerSaveMachine::Release()
{
    if (m_pProxy == nullptr)
        return false;
    return m_pProxy->ReleasePointer(*this);
}

void CPointerSaveMachine::Clear()
{
    m_nMaschine = 0;
    m_pMachine = nullptr;
    m_strSourceFile.clear();
    m_nLine = -1;
    m_pProxy = nullptr;
}
