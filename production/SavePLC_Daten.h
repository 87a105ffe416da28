#pragma once
// CSavePLC_Daten: the locked proxy through which every thread reaches the one
// PLC data record. A binary semaphore guards the record; every wait for it is
// up to 100 waits of 100 ms.
//
// Two ways in:
//  - locked forwarders: each waits for the semaphore, calls the record,
//    releases the semaphore and answers the record's answer;
//  - a held lock: Lock hands the record to a CPointerSavePLC_Daten handle,
//    which keeps the semaphore until it releases it (or is destroyed).
//
// A lock that cannot be had fails: a forwarder then does not touch the
// record and answers its default; Lock answers false and the handle stays
// empty. Nobody goes on without the lock, and a semaphore is released only by
// the one that took it. The lock is not re-entrant: a thread that holds the
// record and calls a forwarder gets the default answer at once instead of
// waiting on itself.

#include <chrono>
#include <mutex>
#include <string>

#include "machine/ClampPositionArray.h"
#include "machine/MachinePlcLink.h"
#include "platform/Object.h"
#include "platform/Semaphore.h"
#include "platform/SourceTag.h"
#include "production/PLC_Daten.h"

class CPLC_Daten_Krv;
class CPointerSavePLC_Daten;

class CSavePLC_Daten : public CObject, public CMachinePlcLink {
public:
    // Guards the record (not owned; it must outlive the proxy).
    explicit CSavePLC_Daten(CPLC_Daten* daten);
    CSavePLC_Daten(const CSavePLC_Daten&) = delete;
    CSavePLC_Daten& operator=(const CSavePLC_Daten&) = delete;
    // A handle that still holds the record is emptied (it releases nothing later).
    ~CSavePLC_Daten() override;

    // ---- Locked forwarders (default answer when the lock is not had) ----
    void ResetPlatzbelegung(int slot) override;
    void SetPlatzbelegung(int slot, const CPLC_Daten::ClampMap& clampMap) override;
    int GetPlatzbelegung(int slot);
    CVektor GetIstPosition() override;
    CVektor GetIstPosition2();
    CSchwenkwinkel GetIstSchwenkwinkel() override;
    CSchwenkwinkel GetIstSchwenkwinkel2();
    int GetWerkzeugNr();
    CToolPlace GetWerkzeugplatz() override;
    double GetSpannbockPosition(int i) override;
    bool GetSpannbockPositionenGueltig() override;
    void GetSpannbockPositionen(CClampPositionArray& positionen);
    int GetMagazinStatus();
    bool GetConnectState() override;
    bool GetSchwenkversatzGueltig() override;
    int GetPlatzMaske(int slot) override;
    void SetConnectState(int linkWort);

    // ---- The held lock ----
    // Waits for the semaphore, makes the handle the owner and gives it the
    // record. False when the wait ran out, when the calling thread already
    // holds the record, or when there is no record.
    bool Lock(CPointerSavePLC_Daten& handle, const std::string& sourceFile, int line);
    // Empties the owner handle and releases the semaphore; false (nothing
    // changed) when the handle is not the owner.
    bool Release(CPointerSavePLC_Daten& handle);

    // The wait of every lock (tests shorten it).
    void SetLockWait(int steps, std::chrono::milliseconds step);
    // "free" or who holds the record.
    std::string DescribeLock() const;
    const CPointerSavePLC_Daten* GetOwner() const;
    // The record (unlocked access for the set-up and tear-down only).
    CPLC_Daten* GetDaten() const { return m_pDaten; }

private:
    // Takes the semaphore for one call; false when not had.
    bool Acquire(const krv::SourceTag& who);
    CPLC_Daten_Krv* Record() const;

    CPLC_Daten* m_pDaten = nullptr;
    krv::BinarySemaphore m_Semaphore;
    CPointerSavePLC_Daten* m_pOwner = nullptr;
    mutable std::mutex m_OwnerMutex;
    int m_nSteps = krv::kLockSteps;
    std::chrono::milliseconds m_Step = krv::kLockStep;
};
