#pragma once
// CSaveMachine: the locked proxy through which every thread reaches the one
// machine object. A binary semaphore guards the machine; it is waited for in
// steps of 100 ms, at most 100 of them.
//
// Two styles of access:
//  - single operations: each forwards one call to the machine, either inside
//    the lock (wait, call, release) or without the lock;
//  - a held lock: LockMachine hands the bare machine to a CPointerSaveMachine
//    handle, which keeps the lock until ReleasePointer (or its destructor).
//
// When the semaphore cannot be had within the wait, a locked operation does
// not call the machine: it answers false (counts -1) and leaves its outputs
// as they were; LockMachine answers false and the handle stays empty. A lock
// is never released by someone who did not obtain it. Locks are not
// re-entrant: a thread that holds the machine and asks for a locked
// operation gets the failure answer at once instead of waiting on itself.
//
// Tool data and tool stocks are read without waiting: the thread that holds
// the lock reads the machine itself, every other thread reads a copy of the
// tool stocks taken under the lock (at construction, whenever a holder hands
// the lock back or lends it for nested work, and after every change of the
// stocks made through the proxy). The place maps of that copy
// (GetSharedStockToolMap) are made once for each copy and shared.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/SharedCopy.h"
#include "foundation/Vektor.h"
#include "machine/Machine.h"
#include "machine/MachinePointer.h"
#include "machine/PointerSaveMachine.h"
#include "platform/LockHandle.h"
#include "platform/Object.h"
#include "platform/Semaphore.h"
#include "platform/SourceTag.h"

namespace krv {
class ToolStockMaps;
}

class CSaveMachine : public CObject {
public:
    using ToolPlaceMap = CMachine::ToolPlaceMap;

    // Guards the machine (not owned; it must outlive the proxy).
    explicit CSaveMachine(CMachine* machine);
    CSaveMachine(const CSaveMachine&) = delete;
    CSaveMachine& operator=(const CSaveMachine&) = delete;
    // A handle that still holds the machine is emptied (it releases nothing later).
    ~CSaveMachine() override;

    CMachine* GetMachine() const { return m_pMachine; }

    // ---- Lock primitives ----
    // Without a holder: takes the semaphore for the caller, who gives it back
    // with Unlock. With a holder whose lock was lent out by Unlock: takes the
    // semaphore back for the holder. False when the wait ran out.
    bool Lock(krv::SourceTag who = {});
    // With a holder: lends the holder's lock out for nested work (the holder
    // keeps the machine and takes the lock back with Lock). Without a holder:
    // gives back what Lock took. False when there is nothing to give back.
    bool Unlock();
    // Waits for the machine and hands it to the handle; false when the wait
    // ran out, when another handle holds the machine or when the handle
    // already holds a machine (the handle then stays as it was).
    bool LockMachine(CPointerSaveMachine& handle, const std::string& sourceFile, int line);
    bool LockMachine(CPointerSaveMachine* handle, const std::string& sourceFile, int line);
    // Empties the owner handle and releases the lock; false (nothing changed)
    // when the handle is not the owner.
    bool ReleasePointer(CPointerSaveMachine& handle);
    bool ReleasePointer(CPointerSaveMachine* handle);

    // The wait of every lock (tests shorten it).
    void SetLockWait(int steps, std::chrono::milliseconds step);
    // The handle that holds the machine, or null.
    const CPointerSaveMachine* GetOwner() const;
    // "free" or who holds the lock.
    std::string DescribeLock() const;
    // Why the last lock failed (who held it), empty when none failed.
    std::string GetLastLockFailure() const;

    // ---- Locked single operations ----
    bool CheckMachiningRange(CBasisEintrag* entry);
    bool IsValidSide(int side);
    bool CheckSideVector(int& value, int side, CVektor v, CBasisEintrag* entry);
    bool GetUnitValue(double& out, int a, double value, int b);
    bool ResetSideVector(CBasisEintrag* entry, int a, int b, int c);
    bool GetStockToolMap(int stockNr, ToolPlaceMap& map, int type);
    bool GetMagazinplatzCode(CMagazinePlaceIdent ident, int& code);
    bool GetClampPositions(std::vector<double>& positions);
    bool GetClampContour(std::unique_ptr<CContourClamp>& contour, int clampIndex, CVektor v, CObject* object);
    bool GetClampData(CClampData& out, int clampIndex);
    bool GetStoerbereichMode(int& value, int argument);
    bool GetUnitAxisMask(int& mask, int argument, int unitIndex);
    bool GetMagazinplatzList(CMagazinplatzList& list, int kind);
    bool PlaceProfileInMagazine(CMagazinplatzList& places, CStab* bar, CProfilDaten* profile);
    bool GetMachineText(int argument, std::string& text);
    bool ResetEntryUnit(CBasisEintrag* entry, int argument);
    // Not locked: it writes only the caller's entry, so it never waits; it
    // fails at once for the thread that holds the machine, like the others.
    bool ResetEntryUnitAlt(CBasisEintrag* entry, int argument);
    // The machine's answer (the number of places); -1 when the lock was not had.
    int ChangePlaceStatus(int oldStatus, int newStatus);
    int ChangeMagazinplatzStatus(int oldStatus, int newStatus) { return ChangePlaceStatus(oldStatus, newStatus); }
    bool CheckBasisEintragMachine(int placeIndex, CBasisEintrag* entry);
    // The same with the arguments in the order some callers use.
    bool CheckBasisEintragMachine(CBasisEintrag* entry, int placeIndex)
    {
        return CheckBasisEintragMachine(placeIndex, entry);
    }
    bool SetMachineFlag(bool busy);
    bool ReportBarFinished(const std::string& name);
    bool ReportPartFinished(const std::string& name);

    // ---- Locked operations with work of their own ----
    bool GetBearbeitungseinheitCount(int& count);
    bool GetSpanneinheitCount(int& count);
    bool GetMagazinplatzCount(int& count);
    bool GetMachineCopy(CMachinePointer& copy);
    bool GetAllClampData(std::vector<CClampData>& out);
    bool MagazinplatzAction(const CMagazinePlaceIdent& ident, std::vector<int>& list, int code);
    bool UpdateMagazinplatz(const CMagazinePlaceIdent& ident, CMagazinplatzPointer& place);
    bool SetMagazinplatzData(const CMagazinePlaceIdent& ident, int code);
    bool AddMagazinplatzEntry(const CMagazinePlaceIdent& ident, const std::vector<int>& list);

    // ---- Forwarders without the lock (configuration-like data, and calls
    // from code that already holds the machine) ----
    bool GetMagazinePlaceIdent(int placeIndex, CMagazinePlaceIdent& ident);
    bool GetEntryOption(int& value, CBasisEintrag* entry);
    bool GetSafeValueFirst(double& value, CBasisEintrag* entry, int a, int b, int c);
    bool GetSafeValueThird(double& value, CBasisEintrag* entry, int a, int b, int c);
    bool GetSafeValueFourth(double& value, CBasisEintrag* entry, int a, int b, int c);
    bool GetSafeValueSecond(double& value, CBasisEintrag* entry, int a, int b, int c);
    bool GetToolPlaceCode(CToolPlace place, int& value);
    bool GetToolPlaceOption(CToolPlace place, int& value);
    bool GetMachineSwitch(int argument);
    bool GetToolDimensions(CToolData tool, double& length, double& usableRadius);
    bool AdjustBasisEintrag(CBasisEintrag* entry);
    bool GetMaxValue(double& out, int argument);
    bool GetMachineOption();
    double GetMachineDouble(int argument);
    bool ProcessFinishedParts();
    int GetSpindleType(int unitIndex);
    bool GetToolSchwenkwinkel(const CToolData& tool, double& a, double& b, double& c);
    bool GetSpindleContour(std::unique_ptr<CUnitContour>& contour, int unitIndex);
    bool GetSharedSpindleContour(std::shared_ptr<CUnitContour>& contour, int unitIndex);
    bool GetBearbeitungslaenge(double& out);
    CVektor GetReferenceVector();
    void SetReferenceVector(const CVektor& v);

    // ---- Tool data and tool stocks (see the header comment) ----
    bool GetToolData(const CToolPlace& place, CToolData& tool);
    // The stocks that GetToolData reads, to read many records without
    // copying each; null where GetToolData reads the machine itself (the
    // thread that holds it) or there are none. The stocks do not change.
    std::shared_ptr<const CToolStockManager> GetToolSnapshot() const;
    // The place maps of that snapshot, which also find its records by place
    // (and keep it); null where GetToolSnapshot is.
    std::shared_ptr<const krv::ToolStockMaps> GetToolSnapshotMaps() const;
    // What GetStockToolMap fills in, read in the stock snapshot and shared
    // by every caller until the snapshot is renewed; false where there is no
    // snapshot (the caller then asks GetStockToolMap).
    bool GetSharedStockToolMap(int stockNr, int type, krv::SharedCopy<ToolPlaceMap>& map) const;
    bool GetToolStock(int stockNr, CToolStock& stock);
    bool GetAllToolStocks(CToolStockManager& target);
    std::string GetToolStockText(int stockNr);
    std::string GetStockText(int stockNr) { return GetToolStockText(stockNr); }
    bool GetToolTypeList(std::vector<int>& types);
    // Hands the stocks to the machine, which takes them over and saves them;
    // takes the lock (unless the caller holds it).
    bool SetToolStocks(const CToolStockManager* stocks);

private:
    // Runs f on the machine inside the lock; `failed` when the lock was not had.
    // The lock is tagged with this file and the caller's line.
    template <class R, class F>
    R Locked(R failed, F&& f, int line = __builtin_LINE());
    bool CanWait(const krv::SourceTag& who);
    // The machine lock for who, or an empty handle when it may not wait or
    // the lock was not had in time (noted as a failure).
    krv::LockHandle TakeLock(const krv::SourceTag& who);
    void NoteFailure(const krv::SourceTag& who, const char* why);
    // Takes a new copy of the machine's tool stocks when they changed since
    // the last (their change stamp); the caller holds the lock.
    void RefreshToolSnapshot();
    // The holder and the thread that holds the lock read the machine itself.
    bool ReadsMachineDirectly() const;

    CMachine* m_pMachine;
    krv::BinarySemaphore m_Semaphore;
    std::atomic<int> m_nSteps{krv::kLockSteps};
    std::atomic<long long> m_nStepMs{krv::kLockStep.count()};

    mutable std::mutex m_StateMutex;          // guards the fields below
    CPointerSaveMachine* m_pOwner = nullptr;  // the handle that holds the machine
    bool m_bOwnerLent = false;                // the owner's lock is lent out (Unlock)
    krv::LockHandle m_BareLock;               // Lock() without a holder
    std::string m_strLastFailure;

    // Replaced whole by the thread that holds the machine, read by every
    // thread: each reader takes its own share of the copy it loaded.
    std::atomic<std::shared_ptr<const CToolStockManager>> m_pToolSnapshot;
    std::atomic<std::shared_ptr<const krv::ToolStockMaps>> m_pStockMaps;  // the snapshot's place maps
    // The change stamps of the manager and its stocks that the snapshot
    // copied (empty: no stocks); only the thread that holds the machine
    // refreshes, so these need no guard.
    bool m_bSnapshotTaken = false;
    std::vector<std::uint64_t> m_SnapshotStamps;
};
