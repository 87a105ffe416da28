#include "production/TaskCoordination.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>

#include "foundation/Helpers.h"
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

void CTaskCoordination::Stop()
{
    std::lock_guard<std::mutex> guard(m_ThreadMutex);
    if (!m_WorkerThread.joinable())
        return;
    if (m_WorkerThread.get_id() == std::this_thread::get_id()) {
        // The worker itself asks to stop: it ends at its next check.
        m_WorkerThread.request_stop();
        return;
    }
    m_WorkerThread.request_stop();
    m_WorkerThread.join();
    m_WorkerThread = std::jthread();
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

    // Sockets need no start-up on this platform. The PLC client of this build
    // never connects, so its link word stays 0.
    if (PauseFor(stop, GetStartDelay())) {
        MessagesVerarbeiten();
        while (!stop.stop_requested()) {
            const CGlobalMachineManager* manager = g_pGlobalMachineManager;
            if (manager == nullptr || manager->GetSavePLCDatenPointer(CMachineIdentifier::kTypeKrv) == nullptr)
                break;
            if (!CheckMainWindowThread())
                break;
            m_nLinkWord.store(0);
            CycleStep();
            m_nCycles.fetch_add(1);
            if (!PauseFor(stop, kCyclePause))
                break;
            MessagesVerarbeiten();
        }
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
