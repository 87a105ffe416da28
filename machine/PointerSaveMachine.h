#pragma once
// CPointerSaveMachine: the handle through which a caller holds the machine
// while its locked proxy (CSaveMachine) is taken. A handle that was granted
// the machine keeps the lock until it is handed back (ReleasePointer of the
// proxy, Release, or the handle's destructor); a handle that was not granted
// holds nothing and releases nothing.

#include <string>

#include "platform/LockHandle.h"
#include "platform/Object.h"

class CMachine;
class CSaveMachine;

class CPointerSaveMachine : public CObject {
public:
    CPointerSaveMachine() = default;
    CPointerSaveMachine(const CPointerSaveMachine&) = delete;
    CPointerSaveMachine& operator=(const CPointerSaveMachine&) = delete;
    // Hands a held machine back to its proxy.
    ~CPointerSaveMachine() override;

    // The locked machine; null when the lock was not granted.
    CMachine* GetPointerMachine() const { return m_pMachine; }
    bool IsHolding() const { return m_pMachine != nullptr; }
    // Machine key at the time the lock was granted; 0 when free.
    int GetMachineKey() const { return m_nMaschine; }
    // Who holds the machine: the caller's source file tag and line (-1 free).
    const std::string& GetSourceFile() const { return m_strSourceFile; }
    int GetLine() const { return m_nLine; }
    // The proxy that granted the machine, or null.
    CSaveMachine* GetProxy() const { return m_pProxy; }

    // Hands the machine back now; false when the handle holds nothing.
    bool Release();

private:
    friend class CSaveMachine;
    // Empties the handle without touching the lock.
    void Clear();

    int m_nMaschine = 0;
    CMachine* m_pMachine = nullptr;
    std::string m_strSourceFile;
    int m_nLine = -1;
    CSaveMachine* m_pProxy = nullptr;  // the proxy that granted the machine
    krv::LockHandle m_Lock;            // the semaphore while held (empty while the proxy is unlocked for nested work)
};
