/*
 * Installs, while the program's static objects are initialised, the lookup that leads machine code
 * to this proxy, then implements both ways to the record. A forwarder goes through KRV_PLC_FORWARD
 * into Forward, which takes the semaphore, casts the record, runs one expression on it and
 * releases. Lock and Release split the same sequence over the life of a handle. The semaphore
 * protects the record for the whole access, while m_OwnerMutex is held only briefly, for the owner
 * pointer and the handle's fields.
 */
#include "production/SavePLC_Daten.h"

#include "frame/GlobalMachineManager.h"
#include "production/PLC_Daten_Krv.h"
#include "production/PointerSavePLC_Daten.h"

namespace {

// The machine reaches the PLC data of its type through the manager's proxy.
const bool g_PlcLinkInstalled = [] {
    // The manager pointer is read at each lookup, not captured here, because this initialiser may
    // run before a manager exists; until then the answer is null.
    krv::SetMachinePlcLinkLookup([](int machineType) -> CMachinePlcLink* {
        return g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetSavePLCDatenPointer(machineType)
                                                  : nullptr;
    });
    return true;
}();

}  // namespace

CSavePLC_Daten::CSavePLC_Daten(CPLC_Daten* daten) : m_pDaten(daten) {}

CSavePLC_Daten::~CSavePLC_Daten()
{
    // Clears the handle's pointers to this proxy and the record, since the handle may live longer
    // than both.
    std::lock_guard<std::mutex> guard(m_OwnerMutex);
    if (m_pOwner != nullptr) {
        m_pOwner->m_pDaten = nullptr;
        m_pOwner->m_pProxy = nullptr;
        m_pOwner->m_strSourceFile.clear();
        m_pOwner->m_nLine = -1;
        m_pOwner = nullptr;
    }
    m_pDaten = nullptr;
}

void CSavePLC_Daten::SetLockWait(int steps, std::chrono::milliseconds step)
{
    m_nSteps = steps;
    m_Step = step;
}

std::string CSavePLC_Daten::DescribeLock() const
{
    return m_Semaphore.Describe();
}

const CPointerSavePLC_Daten* CSavePLC_Daten::GetOwner() const
{
    std::lock_guard<std::mutex> guard(m_OwnerMutex);
    return m_pOwner;
}

bool CSavePLC_Daten::Acquire(const krv::SourceTag& who)
{
    // Tested before waiting: with 100 steps of 100 ms a nested call would otherwise block for
    // about 10 s on a semaphore that its own thread holds.
    if (m_Semaphore.HeldByCurrentThread())
        return false;
    return m_Semaphore.AcquireInSteps(m_nSteps, m_Step, who);
}

CPLC_Daten_Krv* CSavePLC_Daten::Record() const
{
    // Null both for a missing record and for one of another type, so forwarders then give their
    // default, although Lock would still hand out a record of another type.
    return dynamic_cast<CPLC_Daten_Krv*>(m_pDaten);
}

namespace {

// Runs f on the record under the semaphore; the default when the lock or
// the record cannot be had.
template <class R, class F>
R Forward(CSavePLC_Daten& proxy, bool (CSavePLC_Daten::*acquire)(const krv::SourceTag&),
          krv::BinarySemaphore& semaphore, CPLC_Daten_Krv* (CSavePLC_Daten::*record)() const, R fallback, F f)
{
    if (!(proxy.*acquire)(KRV_HERE))
        return fallback;
    // R is deduced from the fallback alone, so the fallback's type also fixes the type of the
    // answer.
    R result = fallback;
    if (CPLC_Daten_Krv* d = (proxy.*record)())
        result = f(*d);
    semaphore.Release();
    return result;
}

}  // namespace

// Acquire and Record are private; their addresses are taken here, inside a member, so that the
// free function Forward can call them. A void call is written as (call, 0) to yield a value, and
// its outer parentheses keep the comma from splitting the macro arguments.
#define KRV_PLC_FORWARD(fallback, expr)                                                                                \
    Forward(*this, &CSavePLC_Daten::Acquire, m_Semaphore, &CSavePLC_Daten::Record, fallback,                           \
            [&](CPLC_Daten_Krv& d) { return expr; })

void CSavePLC_Daten::ResetPlatzbelegung(int slot)
{
    KRV_PLC_FORWARD(0, (d.ResetPlatzbelegung(slot), 0));
}

void CSavePLC_Daten::SetPlatzbelegung(int slot, const CPLC_Daten::ClampMap& clampMap)
{
    KRV_PLC_FORWARD(0, (d.SetPlatzbelegung(slot, clampMap), 0));
}

int CSavePLC_Daten::GetPlatzbelegung(int slot)
{
    return KRV_PLC_FORWARD(0, d.GetPlatzbelegung(slot));
}

CVektor CSavePLC_Daten::GetIstPosition()
{
    return KRV_PLC_FORWARD(CVektor(CVektor::kUndefiniert, CVektor::kUndefiniert, CVektor::kUndefiniert),
                           d.GetIstPosition());
}

CVektor CSavePLC_Daten::GetIstPosition2()
{
    return KRV_PLC_FORWARD(CVektor(CVektor::kUndefiniert, CVektor::kUndefiniert, CVektor::kUndefiniert),
                           d.GetIstPosition2());
}

CSchwenkwinkel CSavePLC_Daten::GetIstSchwenkwinkel()
{
    return KRV_PLC_FORWARD(CSchwenkwinkel(), d.GetIstSchwenkwinkel());
}

CSchwenkwinkel CSavePLC_Daten::GetIstSchwenkwinkel2()
{
    return KRV_PLC_FORWARD(CSchwenkwinkel(), d.GetIstSchwenkwinkel2());
}

int CSavePLC_Daten::GetWerkzeugNr()
{
    return KRV_PLC_FORWARD(-1, d.GetWerkzeugNr());
}

CToolPlace CSavePLC_Daten::GetWerkzeugplatz()
{
    return KRV_PLC_FORWARD(CToolPlace(), d.GetWerkzeugplatz());
}

double CSavePLC_Daten::GetSpannbockPosition(int i)
{
    // A default of 0.0 looks like a real position, and a validity check through another forwarder
    // is a separate lock. Code that needs both to match reads them under one held lock.
    return KRV_PLC_FORWARD(0.0, d.GetSpannbockPosition(i));
}

bool CSavePLC_Daten::GetSpannbockPositionenGueltig()
{
    return KRV_PLC_FORWARD(false, d.m_bSpannbockPositionenGueltig);
}

void CSavePLC_Daten::GetSpannbockPositionen(CClampPositionArray& positionen)
{
    KRV_PLC_FORWARD(0, (d.GetSpannbockPositionen(positionen), 0));
}

int CSavePLC_Daten::GetMagazinStatus()
{
    // Test for -1 before using the bits: masked with 0xFFFF it becomes 65535, which reads as all
    // 16 clamps closed.
    return KRV_PLC_FORWARD(-1, d.GetMagazinStatus());
}

bool CSavePLC_Daten::GetConnectState()
{
    return KRV_PLC_FORWARD(false, d.GetConnectState());
}

bool CSavePLC_Daten::GetSchwenkversatzGueltig()
{
    return KRV_PLC_FORWARD(false, d.m_bSchwenkversatzGueltig);
}

int CSavePLC_Daten::GetPlatzMaske(int slot)
{
    // The range is checked under the lock; slot -1 or a slot equal to the size gives 0, the same
    // answer as a lock not had.
    return KRV_PLC_FORWARD(0, (slot >= 0 && slot < static_cast<int>(d.m_nPlatzMaske.size())
                                   ? static_cast<int>(d.m_nPlatzMaske[static_cast<std::size_t>(slot)])
                                   : 0));
}

void CSavePLC_Daten::SetConnectState(int linkWort)
{
    KRV_PLC_FORWARD(0, (d.SetConnectState(linkWort), 0));
}

#undef KRV_PLC_FORWARD

bool CSavePLC_Daten::Lock(CPointerSavePLC_Daten& handle, const std::string& sourceFile, int line)
{
    if (handle.m_pDaten != nullptr || m_pDaten == nullptr)
        return false;
    if (!Acquire(krv::SourceTag(sourceFile, line)))
        return false;
    // The owner is entered only after the semaphore is had, so GetOwner and DescribeLock need not
    // wait behind a thread queuing for the record.
    std::lock_guard<std::mutex> guard(m_OwnerMutex);
    m_pOwner = &handle;
    handle.m_pDaten = m_pDaten;
    handle.m_pProxy = this;
    handle.m_strSourceFile = sourceFile;
    handle.m_nLine = line;
    return true;
}

bool CSavePLC_Daten::Release(CPointerSavePLC_Daten& handle)
{
    {
        std::lock_guard<std::mutex> guard(m_OwnerMutex);
        // A second Release of the same handle stops here, so the semaphore is not given back
        // twice.
        if (m_pOwner != &handle || handle.m_pDaten == nullptr)
            return false;
        handle.m_pDaten = nullptr;
        handle.m_strSourceFile.clear();
        handle.m_nLine = -1;
        m_pOwner = nullptr;
    }
    // Comes after the owner is cleared; the other way round, a waiting thread could enter itself
    // as owner and have that entry wiped.
    m_Semaphore.Release();
    return true;
}
