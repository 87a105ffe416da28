#include "production/TaskCoordination.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>

#include "foundation/Helpers.h"
#include "production/ErrorEntry.h"
#include "production/KrvPlcClient.h"
#include "production/PLC_Daten_Krv.h"
#include "production/PointerSavePLC_Daten.h"
#include "production/SavePLC_Daten.h"
#include "frame/GlobalMachineManager.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "frame/MachineIdentifier.h"

IMPLEMENT_DYNCREATE(CTaskCoordination, CObject)
IMPLEMENT_DYNCREATE(CTaskCoordination_Krv, CTaskCoordination)

namespace {

constexpr std::chrono::milliseconds kHostCallLockWait{5000};
constexpr std::chrono::milliseconds kCycleLockWait{100};
// Niceness added to the worker thread: "below normal".
constexpr int kBelowNormal = 5;
// Cycle message posted after each poll of a connected PLC.
constexpr unsigned kMsgCycle = 1077;
// Slice of the cycle pause in which the socket's events are handled.
constexpr std::chrono::milliseconds kEventSlice{10};

std::atomic<long long> g_PlcReplyTimeoutMs{CKrvPlcClient::kReplyTimeout.count()};

std::atomic<long long> g_StartDelayMs{CTaskCoordination::kStartDelay.count()};
std::atomic<int> g_RunningWorkers{0};

}  // namespace

CTaskCoordination::CTaskCoordination() = default;

CTaskCoordination::~CTaskCoordination()
{
    Stop();
}

void CTaskCoordination::SetStartDelay(std::chrono::milliseconds delay)
{
    g_StartDelayMs.store(delay.count());
}

int CTaskCoordination::GetRunningWorkerThreads()
{
    return g_RunningWorkers.load();
}

std::chrono::milliseconds CTaskCoordination::GetStartDelay()
{
    return std::chrono::milliseconds(g_StartDelayMs.load());
}

bool CTaskCoordination::IsBusy()
{
    krv::LockHandle lock(m_TaskLock, KRV_HERE, 1, kHostCallLockWait);
    if (!lock)
        return true;
    return m_nState.load() != 0;
}

bool CTaskCoordination::GetTaskResult(int& out, int timeoutMs)
{
    krv::LockHandle lock(m_TaskLock, KRV_HERE, 1, std::chrono::milliseconds(timeoutMs));
    if (!lock)
        return true;
    out = m_nResult;
    return m_bResultPending;
}

bool CTaskCoordination::StartTask(CObject*, int)
{
    return false;
}

bool CTaskCoordination::StartWorkerThread()
{
    std::lock_guard<std::mutex> guard(m_ThreadMutex);
    if (m_bWorkerRunning.load())
        return false;
    if (m_WorkerThread.joinable())
        m_WorkerThread.join();  // a thread that ended on its own
    m_nCycles.store(0);
    // Marked running before the thread exists, so that a Stop right after the
    // start always finds it.
    m_bWorkerRunning.store(true);
    g_RunningWorkers.fetch_add(1);
    try {
        m_WorkerThread = std::jthread([this](std::stop_token stop) { WorkerThreadProc(stop); });
    } catch (const std::system_error&) {
        m_bWorkerRunning.store(false);
        g_RunningWorkers.fetch_sub(1);
        return false;
    }
    return true;
}

void CTaskCoordination::SetPlcReplyTimeout(std::chrono::milliseconds timeout)
{
    g_PlcReplyTimeoutMs.store(timeout.count());
}

void CTaskCoordination::Stop()
{
    StopWorker(kStopBound);
}

bool CTaskCoordination::StopWorker(std::chrono::milliseconds bound)
{
    std::lock_guard<std::mutex> guard(m_ThreadMutex);
    if (!m_WorkerThread.joinable())
        return true;
    if (m_WorkerThread.get_id() == std::this_thread::get_id()) {
        // The worker itself asks to stop: it ends at its next check.
        m_WorkerThread.request_stop();
        return true;
    }
    m_WorkerThread.request_stop();
    const auto end = std::chrono::steady_clock::now() + bound;
    while (m_bWorkerRunning.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (m_bWorkerRunning.load()) {
        // Not ended in time: reported, and left to end by itself (its stop
        // stays requested); no thread is killed.
        m_bStopTimedOut.store(true);
        if (const CGlobalMachineManager* manager = g_pGlobalMachineManager)
            manager->AddProcessLog("TaskCoordination: worker thread did not end within the stop time-out");
        m_WorkerThread.detach();
        m_WorkerThread = std::jthread();
        return false;
    }
    m_bStopTimedOut.store(false);
    m_WorkerThread.join();
    m_WorkerThread = std::jthread();
    return true;
}

void CTaskCoordination::WorkerCycle(CKrvPlcClient& client)
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (client.IsConnected()) {
        client.Poll();
        // The cycle message only while the link is up.
        if (client.IsConnected() && manager != nullptr && manager->GetMainWindowHandle() != nullptr)
            manager->GetMainWindowHandle()->Post(kMsgCycle, 0);
    } else if (manager == nullptr || !manager->IsBueroVersion()) {
        client.ConnectToPlc();
    }
    const int linkWord = client.GetLinkWord();
    m_nLinkWord.store(linkWord);
    if (CSavePLC_Daten* proxy = manager ? manager->GetSavePLCDatenPointer(CMachineIdentifier::kTypeKrv) : nullptr)
        proxy->SetConnectState(linkWord);
    CycleStep();
    m_nCycles.fetch_add(1);
}

bool CTaskCoordination::PauseFor(std::stop_token& stop, std::chrono::milliseconds pause)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock<std::mutex> lock(mutex);
    wake.wait_for(lock, stop, pause, [] { return false; });
    return !stop.stop_requested();
}

void CTaskCoordination::WorkerThreadProc(std::stop_token stop)
{
    // Below normal priority: on Linux a thread's niceness is its own.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBelowNormal);

    // Sockets need no start-up on this platform.
    if (PauseFor(stop, GetStartDelay())) {
        CKrvPlcClient client;
        client.SetReplyTimeout(std::chrono::milliseconds(g_PlcReplyTimeoutMs.load()));
        MessagesVerarbeiten();
        while (!stop.stop_requested()) {
            const CGlobalMachineManager* manager = g_pGlobalMachineManager;
            if (manager == nullptr || manager->GetSavePLCDatenPointer(CMachineIdentifier::kTypeKrv) == nullptr)
                break;
            if (!CheckMainWindowThread())
                break;
            WorkerCycle(client);
            // The pause, in slices that handle the socket's events.
            const auto end = std::chrono::steady_clock::now() + kCyclePause;
            bool stopped = false;
            while (!stopped && std::chrono::steady_clock::now() < end) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    end - std::chrono::steady_clock::now());
                const auto slice = std::max(std::chrono::milliseconds(1), std::min(left, kEventSlice));
                if (client.ProcessEvents(std::chrono::milliseconds(0)) || !PauseFor(stop, slice))
                    stopped = stop.stop_requested();
            }
            if (stopped)
                break;
            MessagesVerarbeiten();
        }
        m_nLinkWord.store(0);
    }
    m_bWorkerRunning.store(false);
    g_RunningWorkers.fetch_sub(1);
}

// ---- CTaskCoordination_Krv ------------------------------------------------

CTaskCoordination_Krv::~CTaskCoordination_Krv()
{
    // The worker runs this class's cycle: it ends before this part goes.
    Stop();
}

bool CTaskCoordination_Krv::StartTask(CObject* ncProgram, int type)
{
    return CTaskCoordination::StartTask(ncProgram, type);
}

bool CTaskCoordination_Krv::AbortTask()
{
    m_nTask.store(kTaskAbort);
    return true;
}

namespace {

// Stores a number request in the PLC data (the PLC-data lock only).
bool StoreNumberRequest(int number)
{
    CPointerSavePLC_Daten handle(CMachineIdentifier::kTypeKrv);
    auto* record = dynamic_cast<CPLC_Daten_Krv*>(handle.GetPointerPLC_Daten("TaskCoordination_Krv", __LINE__));
    if (record == nullptr)
        return false;
    record->SendNumberToPlc(number);
    return true;
}

}  // namespace

bool CTaskCoordination_Krv::SendNumberToPlc(const CErrorEntry& entry)
{
    return StoreNumberRequest(entry.m_nNummer % 100000);
}

bool CTaskCoordination_Krv::SendNumber9999ToPlc()
{
    return StoreNumberRequest(9999);
}

bool CTaskCoordination_Krv::SetToolRequestsOn(bool on)
{
    m_bToolRequests.store(on);
    return true;
}

void CTaskCoordination_Krv::CycleStep()
{
    krv::LockHandle lock(m_TaskLock, KRV_HERE, 1, kCycleLockWait);
    if (!lock)
        return;  // the host holds the task: this cycle is skipped

    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (CSaveMachine* proxy = manager ? manager->GetSaveMachinePointer(CMachineIdentifier::kTypeKrv) : nullptr) {
        CPointerSaveMachine handle;
        if (proxy->LockMachine(handle, "TaskCoordination_Krv", __LINE__)) {
            DispatchTask();
            proxy->ReleasePointer(handle);
        }
    }
    ProgramStartStep();
}

void CTaskCoordination_Krv::DispatchTask()
{
    switch (m_nTask.load()) {
    case kTaskAbort:
        m_bResultPending = false;
        m_bAbort.store(true);
        m_nTask.store(kTaskNone);
        break;
    case kTaskProgramStart:
    case kTaskStartMpf0004:
        // Without a PLC link no program is started.
        m_nTask.store(kTaskNone);
        break;
    default:
        break;
    }
}

void CTaskCoordination_Krv::ProgramStartStep()
{
    switch (m_nState.load()) {
    case 0:
        if (m_bAbort.load())
            m_nState.store(1);
        break;
    case 1:
        m_bAbort.store(false);
        m_nState.store(0);
        break;
    default:
        // The handshake states need the PLC link.
        m_nState.store(0);
        break;
    }
}
