/*
 * Serialises access to one machine through a semaphore and lets threads that do not hold it read
 * the tool stocks from a constant copy. Single operations pass a lambda to Locked, which gets the
 * semaphore from TakeLock and drops it on return; longer work runs between LockMachine and
 * ReleasePointer, with Unlock and Lock around nested work. m_StateMutex guards only the
 * bookkeeping of owner, lent flag, bare lock and last failure, and is not held while a thread
 * waits for the semaphore. Unlock and ReleasePointer renew the copy before the semaphore goes
 * back, so other threads then see the holder's changes.
 */
#include "machine/SaveMachine.h"

#include "frame/ManagerServices.h"
#include "machine/ClampData.h"
#include "machine/ContourClamp.h"
#include "machine/ToolData.h"
#include "machine/ToolStockMaps.h"
#include "machine/UnitContour.h"

namespace {

// The manager locks and releases machines through the proxies, while this
// code is loaded.
struct LockServiceInstaller {
    // Runs when the global below is initialised, so no other code has to register the service. The
    // lambdas capture nothing and work on their arguments alone.
    LockServiceInstaller()
    {
        krv::MachineLockService service;
        service.lock = [](CSaveMachine& proxy, CPointerSaveMachine& handle, const std::string& sourceFile, int line) {
            return proxy.LockMachine(handle, sourceFile, line);
        };
        // Only the handle is passed in, so the proxy is looked up there; a handle that holds
        // nothing has a null proxy and gives false.
        service.release = [](CPointerSaveMachine& handle) {
            CSaveMachine* proxy = handle.GetProxy();
            return proxy != nullptr && proxy->ReleasePointer(handle);
        };
        krv::SetMachineLockService(service);
    }
    // Puts an empty service in place of the lambdas, so the manager is not left with functions of
    // code that is going away.
    ~LockServiceInstaller() { krv::SetMachineLockService(krv::MachineLockService()); }
} g_LockServiceInstaller;

}  // namespace

// Takes the first copy without the semaphore, as no other thread can come in through this proxy
// before the constructor ends. Without it, threads that do not hold the machine would find no tool
// data until the first handover.
CSaveMachine::CSaveMachine(CMachine* machine) : m_pMachine(machine)
{
    RefreshToolSnapshot();
}

// The semaphore is a member and dies with the proxy, while a handle may live on. The owner is
// therefore detached and cleared here; its destructor then finds a null proxy and does nothing.
CSaveMachine::~CSaveMachine()
{
    std::lock_guard<std::mutex> guard(m_StateMutex);
    if (m_pOwner != nullptr) {
        // The semaphore goes with the proxy: the handle must not release it later.
        m_pOwner->m_Lock.Detach();
        m_pOwner->Clear();
        m_pOwner = nullptr;
    }
    m_BareLock.Detach();
    m_pMachine = nullptr;
}

// Count and length are two atomics, so a lock that starts between the stores may pair the new
// count with the old length. The longest wait is about their product: 100 steps of 100 ms make 10
// s.
void CSaveMachine::SetLockWait(int steps, std::chrono::milliseconds step)
{
    m_nSteps.store(steps);
    m_nStepMs.store(step.count());
}

const CPointerSaveMachine* CSaveMachine::GetOwner() const
{
    std::lock_guard<std::mutex> guard(m_StateMutex);
    return m_pOwner;
}

std::string CSaveMachine::DescribeLock() const
{
    return m_Semaphore.Describe();
}

// A later successful lock does not clear the text; it stays until the next noted failure replaces
// it.
std::string CSaveMachine::GetLastLockFailure() const
{
    std::lock_guard<std::mutex> guard(m_StateMutex);
    return m_strLastFailure;
}

// Builds the text before taking m_StateMutex, which is then held only for the assignment. The
// mutex is not recursive, so callers, including those of CanWait and TakeLock, must not hold it.
void CSaveMachine::NoteFailure(const krv::SourceTag& who, const char* why)
{
    const std::string text = who.ToString() + ": " + why + " (lock " + m_Semaphore.Describe() + ")";
    std::lock_guard<std::mutex> guard(m_StateMutex);
    m_strLastFailure = text;
}

// Refuses a thread that already has the semaphore, which would otherwise wait for itself until the
// steps ran out. The test is by thread, so it covers LockMachine, Lock and a running Locked call
// alike.
bool CSaveMachine::CanWait(const krv::SourceTag& who)
{
    if (m_Semaphore.HeldByCurrentThread()) {
        NoteFailure(who, "the calling thread holds the machine already");
        return false;
    }
    return true;
}

// The thread decides, not the handle: once Unlock has lent the lock out, the owner's thread gets
// false here and reads the snapshot that Unlock has just renewed.
bool CSaveMachine::ReadsMachineDirectly() const
{
    return m_Semaphore.HeldByCurrentThread();
}

// Compares stamps first, so a handover without stock changes costs only a short vector. Otherwise
// it copies the stocks into a new object and replaces the shared pointers; a reader that loaded
// the old ones keeps them alive until it is done.
void CSaveMachine::RefreshToolSnapshot()
{
    std::unique_ptr<CToolStockManager> copy;
    const CToolStockManager* source = m_pMachine ? m_pMachine->GetToolStockManager() : nullptr;
    // The stocks as the snapshot has them: nothing to copy.
    std::vector<std::uint64_t> stamps;
    if (source != nullptr) {
        // Two entries precede the stocks: the manager's own stamp and its machine number. With
        // three stocks, the second of them null, the vector has five entries and the fourth is 0.
        stamps.reserve(source->m_StockList.size() + 2);
        stamps.push_back(source->GetChangeStamp());
        // The step through the unsigned 32-bit type prevents sign extension: -1 becomes
        // 4294967295.
        stamps.push_back(static_cast<std::uint64_t>(static_cast<std::uint32_t>(source->m_nMaschine)));
        for (const auto& stock : source->m_StockList)
            stamps.push_back(stock ? stock->GetChangeStamp() : 0);
    }
    // Empty stamps stand for a machine without stocks and equal the initial m_SnapshotStamps, so
    // the flag is what tells whether a snapshot was ever taken.
    if (m_bSnapshotTaken && stamps == m_SnapshotStamps)
        return;
    if (source != nullptr) {
        // Creation through the runtime class gives the copy the dynamic type of the source. If the
        // cast succeeds, release and reset pass the object from obj to copy; if not, obj deletes
        // it and the snapshot is null.
        std::unique_ptr<CObject> obj = source->GetRuntimeClass()->CreateObject();
        if (auto* manager = dynamic_cast<CToolStockManager*>(obj.get())) {
            obj.release();
            copy.reset(manager);
            copy->Copy(*source);
        }
    }
    std::shared_ptr<const CToolStockManager> snapshot = std::move(copy);
    // The maps are made from the very snapshot they are published with, so a new copy gets new
    // maps; without stocks both pointers become null.
    auto maps = snapshot ? std::make_shared<const krv::ToolStockMaps>(snapshot) : nullptr;
    m_pStockMaps.store(std::move(maps));
    m_pToolSnapshot.store(std::move(snapshot));
    m_bSnapshotTaken = true;
    m_SnapshotStamps = std::move(stamps);
}

// This file's name for the tags of its locks, found while compiling.
constexpr krv::SourceBaseName kSaveMachineFile = krv::CompiledSourceBaseName(__FILE__);

// R is deduced from failed alone and the result of f is converted to it, so failed must have the
// operation's return type, such as false or -1. The lock lasts until that result is formed, so
// work on the machine belongs inside f. The default line is evaluated at the call, which tags each
// operation with its own line.
template <class R, class F>
R CSaveMachine::Locked(R failed, F&& f, int line)
{
    if (m_pMachine == nullptr)
        return failed;
    const krv::LockHandle lock = TakeLock(krv::SourceTag(kSaveMachineFile, line));
    if (!lock)
        return failed;
    return f(*m_pMachine);
}

// Must be called without m_StateMutex: the wait may use up all steps, and the holder needs that
// mutex to hand the machine back. A thread refused by CanWait gets an empty handle at once, and
// the reason noted there is not overwritten by the timeout text.
krv::LockHandle CSaveMachine::TakeLock(const krv::SourceTag& who)
{
    // One handle, made in place and returned as it is: a second one to
    // return would be moved out, tag and all, at every lock.
    const bool canWait = CanWait(who);
    krv::LockHandle lock =
        canWait ? krv::LockHandle(m_Semaphore, who, m_nSteps.load(), std::chrono::milliseconds(m_nStepMs.load()))
                : krv::LockHandle();
    if (canWait && !lock)
        NoteFailure(who, "the machine lock was not had in time");
    return lock;
}

// ---- Lock primitives --------------------------------------------------------

bool CSaveMachine::Lock(krv::SourceTag who)
{
    krv::LockHandle lock = TakeLock(who);
    if (!lock)
        return false;
    std::lock_guard<std::mutex> guard(m_StateMutex);
    // With an owner, the semaphore goes back into the owner's handle, and only if it was lent;
    // without one it goes to m_BareLock. On a false return the local lock goes out of scope and
    // gives the semaphore back.
    if (m_pOwner != nullptr) {
        if (!m_bOwnerLent)
            return false;  // cannot happen while the owner holds the semaphore
        m_pOwner->m_Lock = std::move(lock);
        m_bOwnerLent = false;
        return true;
    }
    if (m_BareLock)
        return false;
    m_BareLock = std::move(lock);
    return true;
}

bool CSaveMachine::Unlock()
{
    std::lock_guard<std::mutex> guard(m_StateMutex);
    if (m_pOwner != nullptr && !m_bOwnerLent && m_pOwner->m_Lock) {
        // The copy has to be made while the semaphore is still held, since after Release another
        // thread may change the stocks. The lent flag is also set first, so whoever gets the
        // semaphore next finds it set.
        RefreshToolSnapshot();
        m_bOwnerLent = true;
        m_pOwner->m_Lock.Release();
        return true;
    }
    if (m_BareLock) {
        RefreshToolSnapshot();
        m_BareLock.Release();
        return true;
    }
    return false;
}

// A handle in use is refused before any wait. Ownership is tested after the wait, because it may
// change while this thread is waiting.
bool CSaveMachine::LockMachine(CPointerSaveMachine& handle, const std::string& sourceFile, int line)
{
    if (m_pMachine == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_StateMutex);
        if (handle.m_pProxy != nullptr || handle.m_pMachine != nullptr)
            return false;
    }
    const krv::SourceTag who(sourceFile, line);
    krv::LockHandle lock = TakeLock(who);
    if (!lock)
        return false;
    // guard is declared after lock and so is destroyed first: on a refusal the state mutex is free
    // before the semaphore is given back.
    std::lock_guard<std::mutex> guard(m_StateMutex);
    // Another handle owns the machine (its lock lent out for nested work):
    // give back what was just taken so that the owner can take it again.
    if (m_pOwner != nullptr || m_BareLock)
        return false;
    handle.m_nMaschine = m_pMachine->GetMachineKey();
    handle.m_pMachine = m_pMachine;
    handle.m_strSourceFile = sourceFile;
    handle.m_nLine = line;
    handle.m_pProxy = this;
    handle.m_Lock = std::move(lock);
    // A plain pointer is enough here: handles cannot be copied, and the destructor of a handle
    // hands the machine back, which resets m_pOwner.
    m_pOwner = &handle;
    m_bOwnerLent = false;
    return true;
}

bool CSaveMachine::LockMachine(CPointerSaveMachine* handle, const std::string& sourceFile, int line)
{
    return handle != nullptr && LockMachine(*handle, sourceFile, line);
}

bool CSaveMachine::ReleasePointer(CPointerSaveMachine& handle)
{
    // Takes the lock out of the handle so that it outlives Clear and the guarded block. The
    // semaphore is released last, with m_pOwner already null; otherwise the next thread could
    // obtain it and still be turned away by LockMachine.
    krv::LockHandle held;
    {
        std::lock_guard<std::mutex> guard(m_StateMutex);
        if (m_pOwner == nullptr || &handle != m_pOwner)
            return false;
        // For a lent lock Unlock has already renewed the snapshot, and another thread may be
        // working on the machine now, so the stocks must not be read here.
        if (!m_bOwnerLent)
            RefreshToolSnapshot();
        held = std::move(handle.m_Lock);
        handle.Clear();
        m_pOwner = nullptr;
        m_bOwnerLent = false;
    }
    held.Release();
    return true;
}

bool CSaveMachine::ReleasePointer(CPointerSaveMachine* handle)
{
    return handle != nullptr && ReleasePointer(*handle);
}

// ---- Locked single operations -----------------------------------------------

bool CSaveMachine::CheckMachiningRange(CBasisEintrag* entry)
{
    // False may mean that the lock was not had or that the machine itself answered false; this
    // holds for the other operations that pass on a bool answer too.
    return Locked(false, [&](CMachine& m) { return m.CheckMachiningRange(entry); });
}

bool CSaveMachine::IsValidSide(int side)
{
    return Locked(false, [&](CMachine& m) { return m.IsValidSide(side); });
}

bool CSaveMachine::CheckSideVector(int& value, int side, CVektor v, CBasisEintrag* entry)
{
    return Locked(false, [&](CMachine& m) { return m.CheckSideVector(value, side, v, entry); });
}

bool CSaveMachine::GetUnitValue(double& out, int a, double value, int b)
{
    return Locked(false, [&](CMachine& m) { return m.GetUnitValue(out, a, value, b); });
}

bool CSaveMachine::ResetSideVector(CBasisEintrag* entry, int a, int b, int c)
{
    return Locked(false, [&](CMachine& m) { return m.ResetSideVector(entry, a, b, c); });
}

bool CSaveMachine::GetStockToolMap(int stockNr, ToolPlaceMap& map, int type)
{
    return Locked(false, [&](CMachine& m) { return m.GetStockToolMap(stockNr, map, type); });
}

bool CSaveMachine::GetMagazinplatzCode(CMagazinePlaceIdent ident, int& code)
{
    return Locked(false, [&](CMachine& m) { return m.GetMagazinplatzCode(ident, code); });
}

bool CSaveMachine::GetClampPositions(std::vector<double>& positions)
{
    // No answer is taken from the machine here, so true means that the call was made under the
    // lock.
    return Locked(false, [&](CMachine& m) {
        m.GetClampPositions(positions);
        return true;
    });
}

bool CSaveMachine::GetClampContour(std::unique_ptr<CContourClamp>& contour, int clampIndex, CVektor v, CObject* object)
{
    return Locked(false, [&](CMachine& m) { return m.GetClampContour(contour, clampIndex, v, object); });
}

bool CSaveMachine::GetClampData(CClampData& out, int clampIndex)
{
    return Locked(false, [&](CMachine& m) { return m.GetClampData(out, clampIndex); });
}

bool CSaveMachine::GetStoerbereichMode(int& value, int argument)
{
    return Locked(false, [&](CMachine& m) { return m.GetStoerbereichMode(value, argument); });
}

bool CSaveMachine::GetUnitAxisMask(int& mask, int argument, int unitIndex)
{
    return Locked(false, [&](CMachine& m) { return m.GetUnitAxisMask(mask, argument, unitIndex); });
}

bool CSaveMachine::GetMagazinplatzList(CMagazinplatzList& list, int kind)
{
    return Locked(false, [&](CMachine& m) { return m.GetMagazinplatzList(list, kind); });
}

bool CSaveMachine::PlaceProfileInMagazine(CMagazinplatzList& places, CStab* bar, CProfilDaten* profile)
{
    return Locked(false, [&](CMachine& m) { return m.PlaceProfileInMagazine(places, bar, profile); });
}

bool CSaveMachine::GetMachineText(int argument, std::string& text)
{
    return Locked(false, [&](CMachine& m) { return m.GetMachineText(argument, text); });
}

bool CSaveMachine::ResetEntryUnit(CBasisEintrag* entry, int argument)
{
    return Locked(false, [&](CMachine& m) { return m.ResetEntryUnit(entry, argument); });
}

bool CSaveMachine::ResetEntryUnitAlt(CBasisEintrag* entry, int argument)
{
    // The machine sets the entry's unit and reads nothing of its own, so no
    // other thread's work can meet it: no wait for the lock. The thread that
    // holds the machine still gets the answer of a locked operation.
    if (m_pMachine == nullptr || (ReadsMachineDirectly() && !CanWait(krv::SourceTag(kSaveMachineFile, __LINE__))))
        return false;
    return m_pMachine->ResetEntryUnitAlt(entry, argument);
}

// The failure value -1 keeps a lock that was not had apart from an answer of 0 places.
int CSaveMachine::ChangePlaceStatus(int oldStatus, int newStatus)
{
    return Locked(-1, [&](CMachine& m) { return m.ChangePlaceStatus(oldStatus, newStatus); });
}

bool CSaveMachine::CheckBasisEintragMachine(int placeIndex, CBasisEintrag* entry)
{
    return Locked(false, [&](CMachine& m) { return m.CheckBasisEintragMachine(placeIndex, entry); });
}

bool CSaveMachine::SetMachineFlag(bool busy)
{
    return Locked(false, [&](CMachine& m) {
        m.SetMachineFlag(busy);
        return true;
    });
}

bool CSaveMachine::ReportBarFinished(const std::string& name)
{
    return Locked(false, [&](CMachine& m) { return m.ReportBarFinished(name); });
}

bool CSaveMachine::ReportPartFinished(const std::string& name)
{
    return Locked(false, [&](CMachine& m) { return m.ReportPartFinished(name); });
}

// ---- Locked operations with work of their own -------------------------------

bool CSaveMachine::GetBearbeitungseinheitCount(int& count)
{
    // Set before the lock is tried, so a failure leaves -1 and not an old value.
    // GetSpanneinheitCount and GetMagazinplatzCount leave count untouched when they fail.
    count = -1;
    return Locked(false, [&](CMachine& m) {
        count = m.m_Bearbeitungseinheiten.GetSize();
        return true;
    });
}

bool CSaveMachine::GetSpanneinheitCount(int& count)
{
    return Locked(false, [&](CMachine& m) {
        count = m.m_Spanneinheiten.GetSize();
        return true;
    });
}

bool CSaveMachine::GetMagazinplatzCount(int& count)
{
    return Locked(false, [&](CMachine& m) {
        count = m.m_Magazinplaetze.GetSize();
        return true;
    });
}

// Copies inside the lock, so the caller can read the result without holding the machine. A null
// from SetCopy counts as a failure.
bool CSaveMachine::GetMachineCopy(CMachinePointer& copy)
{
    return Locked(false, [&](CMachine& m) { return copy.SetCopy(m) != nullptr; });
}

// Appends to out without clearing it and copies only the CClampData part of each unit. Empty slots
// are skipped, so positions may differ from clamp indices: with the second of three slots empty,
// the third unit lands at index 1 of an initially empty out.
bool CSaveMachine::GetAllClampData(std::vector<CClampData>& out)
{
    return Locked(false, [&](CMachine& m) {
        for (const auto& clamp : m.m_Spanneinheiten)
            if (clamp)
                out.push_back(static_cast<const CClampData&>(*clamp));
        return true;
    });
}

// The place is looked up and used within one lambda, so its pointer is not used after the lock is
// gone.
bool CSaveMachine::MagazinplatzAction(const CMagazinePlaceIdent& ident, std::vector<int>& list, int code)
{
    return Locked(false, [&](CMachine& m) {
        CMagazinplatz* place = nullptr;
        if (!m.GetObjectByKind(place, ident) || place == nullptr)
            return false;
        // Codes 1, 2 and 3 pass; 0 or 4, for example, gives false before the place or the list is
        // touched.
        if (code < 1 || code > 3)
            return false;
        place->Action(code, list);
        return true;
    });
}

// True tells only that the lock was had: for an ident without a place, holder keeps its contents
// and the answer is still true.
bool CSaveMachine::UpdateMagazinplatz(const CMagazinePlaceIdent& ident, CMagazinplatzPointer& holder)
{
    return Locked(false, [&](CMachine& m) {
        CMagazinplatz* place = nullptr;
        if (m.GetObjectByKind(place, ident) && place != nullptr)
            holder.SetCopy(*place);
        return true;
    });
}

// Here true means that SetData was called; an ident without a place gives false.
bool CSaveMachine::SetMagazinplatzData(const CMagazinePlaceIdent& ident, int code)
{
    return Locked(false, [&](CMachine& m) {
        CMagazinplatz* place = nullptr;
        if (!m.GetObjectByKind(place, ident) || place == nullptr)
            return false;
        place->SetData(code);
        return true;
    });
}

bool CSaveMachine::AddMagazinplatzEntry(const CMagazinePlaceIdent& ident, const std::vector<int>& list)
{
    return Locked(false, [&](CMachine& m) {
        CMagazinplatz* place = nullptr;
        if (!m.GetObjectByKind(place, ident) || place == nullptr)
            return false;
        return place->AddEntries(list);
    });
}

// ---- Forwarders without the lock --------------------------------------------

bool CSaveMachine::GetMagazinePlaceIdent(int placeIndex, CMagazinePlaceIdent& ident)
{
    // The null test comes first in these forwarders, so a proxy without a machine does not crash
    // them. They also work in the thread that holds the machine, where a Locked call would be
    // refused.
    return m_pMachine && m_pMachine->GetMagazinePlaceIdent(placeIndex, ident);
}

bool CSaveMachine::GetEntryOption(int& value, CBasisEintrag* entry)
{
    return m_pMachine && m_pMachine->GetEntryOption(value, entry);
}

bool CSaveMachine::GetSafeValueFirst(double& value, CBasisEintrag* entry, int a, int b, int c)
{
    return m_pMachine && m_pMachine->GetSafeValueFirst(value, entry, a, b, c);
}

bool CSaveMachine::GetSafeValueThird(double& value, CBasisEintrag* entry, int a, int b, int c)
{
    return m_pMachine && m_pMachine->GetSafeValueThird(value, entry, a, b, c);
}

bool CSaveMachine::GetSafeValueFourth(double& value, CBasisEintrag* entry, int a, int b, int c)
{
    return m_pMachine && m_pMachine->GetSafeValueFourth(value, entry, a, b, c);
}

bool CSaveMachine::GetSafeValueSecond(double& value, CBasisEintrag* entry, int a, int b, int c)
{
    return m_pMachine && m_pMachine->GetSafeValueSecond(value, entry, a, b, c);
}

bool CSaveMachine::GetToolPlaceCode(CToolPlace place, int& value)
{
    return m_pMachine && m_pMachine->GetToolPlaceCode(place, value);
}

bool CSaveMachine::GetToolPlaceOption(CToolPlace place, int& value)
{
    return m_pMachine && m_pMachine->GetToolPlaceOption(place, value);
}

bool CSaveMachine::GetMachineSwitch(int argument)
{
    return m_pMachine && m_pMachine->GetMachineSwitch(argument);
}

bool CSaveMachine::GetToolDimensions(CToolData tool, double& length, double& usableRadius)
{
    return m_pMachine && m_pMachine->GetToolDimensions(tool, length, usableRadius);
}

bool CSaveMachine::AdjustBasisEintrag(CBasisEintrag* entry)
{
    return m_pMachine && m_pMachine->AdjustBasisEintrag(entry);
}

bool CSaveMachine::GetMaxValue(double& out, int argument)
{
    return m_pMachine && m_pMachine->GetMaxValue(out, argument);
}

bool CSaveMachine::GetMachineOption()
{
    return m_pMachine && m_pMachine->GetMachineOption();
}

// Without a machine the answer is 0.0, which looks like a real value of 0.0; GetSpindleType does
// the same with 0.
double CSaveMachine::GetMachineDouble(int argument)
{
    return m_pMachine ? m_pMachine->GetMachineDouble(argument) : 0.0;
}

// Holding the lock here would make those reports fail at once, because CanWait refuses a thread
// that already has the semaphore.
bool CSaveMachine::ProcessFinishedParts()
{
    // Not locked: the machine reports each part through a locked operation.
    return m_pMachine && m_pMachine->ProcessFinishedParts();
}

int CSaveMachine::GetSpindleType(int unitIndex)
{
    return m_pMachine ? m_pMachine->GetSpindleType(unitIndex) : 0;
}

bool CSaveMachine::GetToolSchwenkwinkel(const CToolData& tool, double& a, double& b, double& c)
{
    return m_pMachine && m_pMachine->GetToolSchwenkwinkel(tool, a, b, c);
}

bool CSaveMachine::GetSpindleContour(std::unique_ptr<CUnitContour>& contour, int unitIndex)
{
    return m_pMachine && m_pMachine->GetSpindleContour(contour, unitIndex);
}

bool CSaveMachine::GetSharedSpindleContour(std::shared_ptr<CUnitContour>& contour, int unitIndex)
{
    return m_pMachine && m_pMachine->GetSharedSpindleContour(contour, unitIndex);
}

bool CSaveMachine::GetBearbeitungslaenge(double& out)
{
    return m_pMachine && m_pMachine->GetBearbeitungslaenge(out);
}

// Without a machine the caller gets a default CVektor, and SetReferenceVector ignores its
// argument.
CVektor CSaveMachine::GetReferenceVector()
{
    return m_pMachine ? m_pMachine->GetReferenceVector() : CVektor();
}

void CSaveMachine::SetReferenceVector(const CVektor& v)
{
    if (m_pMachine)
        m_pMachine->SetReferenceVector(v);
}

// ---- Tool data and tool stocks ----------------------------------------------

bool CSaveMachine::GetToolData(const CToolPlace& place, CToolData& tool)
{
    if (m_pMachine == nullptr)
        return false;
    // The holder has to see its own changes, which reach the snapshot only at a handover or
    // through SetToolStocks.
    if (ReadsMachineDirectly())
        return m_pMachine->GetToolData(place, tool);
    // The local shared_ptr keeps this copy alive during the read, even if the holder publishes a
    // new one meanwhile.
    const std::shared_ptr<const CToolStockManager> snapshot = m_pToolSnapshot.load();
    return snapshot && snapshot->GetToolData(place, tool);
}

// The holding thread gets null because the snapshot may lag behind what it has changed in the
// machine.
std::shared_ptr<const CToolStockManager> CSaveMachine::GetToolSnapshot() const
{
    if (m_pMachine == nullptr || ReadsMachineDirectly())
        return nullptr;
    return m_pToolSnapshot.load();
}

// A call of this and one of GetToolSnapshot may fall on either side of a refresh and then belong
// to different copies of the stocks.
std::shared_ptr<const krv::ToolStockMaps> CSaveMachine::GetToolSnapshotMaps() const
{
    if (m_pMachine == nullptr || ReadsMachineDirectly())
        return nullptr;
    return m_pStockMaps.load();
}

// Fetches the map without waiting for the lock, unlike GetStockToolMap. When it answers false, map
// is left as it was.
bool CSaveMachine::GetSharedStockToolMap(int stockNr, int type, krv::SharedCopy<ToolPlaceMap>& map) const
{
    if (m_pMachine == nullptr || ReadsMachineDirectly())
        return false;
    const std::shared_ptr<const krv::ToolStockMaps> maps = m_pStockMaps.load();
    if (maps == nullptr)
        return false;
    map = maps->Get(stockNr, type);
    return true;
}

bool CSaveMachine::GetToolStock(int stockNr, CToolStock& stock)
{
    if (m_pMachine == nullptr)
        return false;
    if (ReadsMachineDirectly())
        return m_pMachine->GetToolStock(stockNr, stock);
    const std::shared_ptr<const CToolStockManager> snapshot = m_pToolSnapshot.load();
    return snapshot && snapshot->GetToolStock(stockNr, stock);
}

bool CSaveMachine::GetAllToolStocks(CToolStockManager& target)
{
    if (m_pMachine == nullptr)
        return false;
    if (ReadsMachineDirectly())
        return m_pMachine->GetAllToolStocks(target);
    const std::shared_ptr<const CToolStockManager> snapshot = m_pToolSnapshot.load();
    return snapshot && snapshot->CopyTo(target);
}

// An empty text may stand for a missing machine or a missing snapshot as well as for the answer of
// the stocks.
std::string CSaveMachine::GetToolStockText(int stockNr)
{
    if (m_pMachine == nullptr)
        return std::string();
    if (ReadsMachineDirectly())
        return m_pMachine->GetToolStockText(stockNr);
    const std::shared_ptr<const CToolStockManager> snapshot = m_pToolSnapshot.load();
    return snapshot ? snapshot->GetStockText(stockNr) : std::string();
}

// Like the other stock readers it does not wait for the semaphore, so a long hold does not delay
// it; other threads may see stocks as old as the last refresh.
bool CSaveMachine::GetToolTypeList(std::vector<int>& types)
{
    if (m_pMachine == nullptr)
        return false;
    if (ReadsMachineDirectly())
        return m_pMachine->GetToolTypeList(types);
    const std::shared_ptr<const CToolStockManager> snapshot = m_pToolSnapshot.load();
    return snapshot && snapshot->GetToolTypeList(types);
}

bool CSaveMachine::SetToolStocks(const CToolStockManager* stocks)
{
    if (m_pMachine == nullptr || stocks == nullptr)
        return false;
    // The holding thread needs this branch, since Locked would refuse it.
    if (ReadsMachineDirectly()) {
        const bool done = m_pMachine->SetToolStocks(*stocks);
        RefreshToolSnapshot();
        return done;
    }
    return Locked(false, [&](CMachine& m) {
        const bool done = m.SetToolStocks(*stocks);
        // Runs inside the lambda so that the semaphore is still held while the stocks are copied.
        // It is called even when done is false; equal stamps then end it early.
        RefreshToolSnapshot();
        return done;
    });
}
