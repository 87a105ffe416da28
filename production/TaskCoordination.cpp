#include "production/TaskCoordination.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <set>

#include "collision/ContourClamp_Krv.h"
#include "foundation/FileHelpers.h"
#include "foundation/Helpers.h"
#include "frame/FehlerDaten.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/KeptClampPositions.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/Machine_Krv.h"
#include "machine/PlaceWorkflowData.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "ncgen/NcProgramFiles.h"
#include "platform/Files.h"
#include "platform/HostWindow.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "production/Booking.h"
#include "production/ErrorEntry.h"
#include "production/KrvPlcClient.h"
#include "production/NcProgramJob.h"
#include "production/PLC_Daten_Krv.h"
#include "production/PointerSavePLC_Daten.h"
#include "production/SavePLC_Daten.h"

IMPLEMENT_DYNCREATE(CTaskCoordination, CObject)
IMPLEMENT_DYNCREATE(CTaskCoordination_Krv, CTaskCoordination)

namespace {

constexpr std::chrono::milliseconds kHostCallLockWait{5000};
constexpr std::chrono::milliseconds kCycleLockWait{100};
// Niceness added to the worker thread: "below normal".
constexpr int kBelowNormal = 5;
// Slice of the cycle pause in which the socket's events are handled.
constexpr std::chrono::milliseconds kEventSlice{10};

std::atomic<long long> g_PlcReplyTimeoutMs{CKrvPlcClient::kReplyTimeout.count()};

std::atomic<long long> g_StartDelayMs{CTaskCoordination::kStartDelay.count()};
std::atomic<int> g_RunningWorkers{0};
std::atomic<long long> g_HostQuestionBoundMs{CTaskCoordination::kHostQuestionBound.count()};

std::chrono::milliseconds HostQuestionBound()
{
    return std::chrono::milliseconds(g_HostQuestionBoundMs.load());
}

}  // namespace

CTaskCoordination::CTaskCoordination() = default;

CTaskCoordination::~CTaskCoordination()
{
    Stop();
}

void CTaskCoordination::PostToHost(unsigned msg, uintptr_t wParam, intptr_t lParam)
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    krv::IHostWindow* window = manager ? manager->GetMainWindowHandle() : nullptr;
    if (window != nullptr)
        window->Post(msg, wParam, lParam != 0 ? std::make_unique<krv::NumberPayload>(lParam) : nullptr);
}

void CTaskCoordination::PostStatusText(unsigned textId)
{
    PostToHost(kMsgStatusText, 0, static_cast<intptr_t>(textId));
}

void CTaskCoordination::PostNotification21()
{
    PostToHost(kMsgNotification, 21);
}

struct CTaskCoordination::HostQuestion {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    intptr_t value = 0;
};

intptr_t CTaskCoordination::SendBounded(unsigned msg, uintptr_t wParam, std::unique_ptr<krv::MessagePayload> payload,
                                        std::chrono::milliseconds bound)
{
    ReapHostQuestions();
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    krv::IHostWindow* window = manager ? manager->GetMainWindowHandle() : nullptr;
    if (window == nullptr)
        return 0;
    auto question = std::make_shared<HostQuestion>();
    try {
        question->thread = std::thread([window, msg, wParam, question, p = std::move(payload)]() mutable {
            const intptr_t value = window->Send(msg, wParam, std::move(p));
            std::lock_guard<std::mutex> lock(question->mutex);
            question->value = value;
            question->answered = true;
            question->done.notify_all();
        });
    } catch (const std::system_error&) {
        return 0;
    }
    bool answered = false;
    intptr_t value = 0;
    {
        std::unique_lock<std::mutex> lock(question->mutex);
        answered = question->done.wait_for(lock, bound, [&] { return question->answered; });
        value = question->value;
    }
    if (answered) {
        question->thread.join();
        return value;
    }
    // Not answered in time: "no"; the question is joined once the host answers.
    std::lock_guard<std::mutex> guard(m_QuestionMutex);
    m_OpenQuestions.push_back(std::move(question));
    return 0;
}

int CTaskCoordination::ReapHostQuestions()
{
    std::lock_guard<std::mutex> guard(m_QuestionMutex);
    for (auto it = m_OpenQuestions.begin(); it != m_OpenQuestions.end();) {
        bool answered = false;
        {
            std::lock_guard<std::mutex> lock((*it)->mutex);
            answered = (*it)->answered;
        }
        if (answered) {
            (*it)->thread.join();
            it = m_OpenQuestions.erase(it);
        } else {
            ++it;
        }
    }
    return static_cast<int>(m_OpenQuestions.size());
}

void CTaskCoordination::SetHostQuestionBound(std::chrono::milliseconds bound)
{
    g_HostQuestionBoundMs.store(bound.count());
}

intptr_t CTaskCoordination::AskHostToolRequest(const std::string& bgName)
{
    return SendBounded(kMsgToolRequest, 0, std::make_unique<krv::TextPayload>(bgName), HostQuestionBound());
}

std::vector<CTaskCoordination::LinkEventLine> CTaskCoordination::TakeLinkEvents()
{
    std::lock_guard<std::mutex> guard(m_LinkEventMutex);
    std::vector<LinkEventLine> taken;
    taken.swap(m_LinkEvents);
    return taken;
}

void CTaskCoordination::AddLinkEvent(LinkEventLine line)
{
    std::lock_guard<std::mutex> guard(m_LinkEventMutex);
    if (m_LinkEvents.size() >= kLinkEventsKept)
        m_LinkEvents.erase(m_LinkEvents.begin());
    m_LinkEvents.push_back(std::move(line));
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

bool CTaskCoordination::StartTask(const CNcProgramJob* ncProgram, int type)
{
    krv::LockHandle lock(m_TaskLock, KRV_HERE, 1, kHostCallLockWait);
    return lock && StartTaskLocked(ncProgram, type);
}

bool CTaskCoordination::StartTaskLocked(const CNcProgramJob* ncProgram, int type)
{
    if (m_nState.load() != 0 || m_nTask.load() != kTaskNone)
        return false;
    if (type != kTaskProgramStart && type != kTaskGenerate)
        return false;
    m_NcCreateThread.ResetJob();
    m_pNcProgramCopy.reset();
    if (ncProgram != nullptr)
        m_pNcProgramCopy = ncProgram->Clone();
    m_nResult = 0;
    if (type == kTaskProgramStart) {
        // The program is started as it is: no generation is needed.
        m_bResultPending = false;
        if (m_pNcProgramCopy)
            m_pNcProgramCopy->SetFinished(true);
    } else {
        if (!m_NcCreateThread.SetJob(nullptr, m_pNcProgramCopy, static_cast<int>(kHostCallLockWait.count())))
            return false;
        m_bResultPending = true;
    }
    m_nTask.store(type);
    return true;
}

bool CTaskCoordination::GetNcProgramCopy(std::unique_ptr<CNcProgramJob>& out)
{
    krv::LockHandle lock(m_TaskLock, KRV_HERE, 1, kHostCallLockWait);
    out.reset();
    if (lock && m_pNcProgramCopy && !m_NcCreateThread.IsRunning())
        out = m_pNcProgramCopy->Clone();
    return true;
}

bool CTaskCoordination::StartWorkerThread()
{
    std::lock_guard<std::mutex> guard(m_ThreadMutex);
    if (m_bWorkerRunning.load())
        return false;
    if (m_WorkerThread.joinable())
        m_WorkerThread.join();  // a thread that ended on its own
    m_nCycles.store(0);
    m_nRepliesSeen = 0;
    m_tLastReply.store(0);  // no reply of the new thread's link yet
    // Marked running before the thread exists, so that a Stop right after the
    // start always finds it.
    m_bWorkerRunning.store(true);
    g_RunningWorkers.fetch_add(1);
    try {
        auto end = std::make_shared<WorkerEnd>();
        m_pWorkerEnd = end;
        m_WorkerThread = std::jthread([this, end](std::stop_token stop) {
            WorkerThreadProc(stop, end->pause);
            {
                std::lock_guard<std::mutex> lock(end->mutex);
                end->ended = true;
            }
            end->told.notify_all();
        });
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

std::chrono::milliseconds CTaskCoordination::GetPlcReplyTimeout()
{
    return std::chrono::milliseconds(g_PlcReplyTimeoutMs.load());
}

void CTaskCoordination::Stop()
{
    // The generation first: it may still be asked to give up.
    const CNcCreateThread::WaitEnd generation = m_NcCreateThread.WaitForEnd(5000, kStopBound);
    if (generation.givenUp)
        CNcCreateThread::ReportGivenUp();
    if (!generation) {
        if (const CGlobalMachineManager* manager = g_pGlobalMachineManager)
            manager->AddProcessLog("TaskCoordination: NC generation did not end within the stop time-out");
    }
    StopWorker(kStopBound);
    // Questions the host never answered keep only what they share with
    // their thread; they are left to end when the host answers.
    if (ReapHostQuestions() > 0) {
        std::lock_guard<std::mutex> guard(m_QuestionMutex);
        for (auto& question : m_OpenQuestions)
            question->thread.detach();
        m_OpenQuestions.clear();
    }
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
    if (const std::shared_ptr<WorkerEnd> end = m_pWorkerEnd) {
        // Woken by the worker's own end, not polled: a stop costs no more
        // than the worker takes to see it.
        std::unique_lock<std::mutex> lock(end->mutex);
        end->told.wait_for(lock, bound, [&end] { return end->ended; });
    }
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

int CTaskCoordination::GetMsSinceReply() const
{
    const auto last = m_tLastReply.load();
    if (last == 0)
        return -1;
    const auto age = std::chrono::steady_clock::now() -
                     std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(last));
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(age).count());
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
    // When the PLC last answered (any reply taken), for who follows a run.
    if (client.GetRepliesTaken() != m_nRepliesSeen) {
        m_nRepliesSeen = client.GetRepliesTaken();
        m_tLastReply.store(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    const int linkWord = client.GetLinkWord();
    m_nLinkWord.store(linkWord);
    if (CSavePLC_Daten* proxy = manager ? manager->GetSavePLCDatenPointer(CMachineIdentifier::kTypeKrv) : nullptr)
        proxy->SetConnectState(linkWord);
    CycleStep();
    m_nCycles.fetch_add(1);
}

bool CTaskCoordination::PauseFor(std::stop_token& stop, WorkerPause& on, std::chrono::milliseconds pause)
{
    std::unique_lock<std::mutex> lock(on.mutex);
    on.wake.wait_for(lock, stop, pause, [] { return false; });
    return !stop.stop_requested();
}

void CTaskCoordination::WorkerThreadProc(std::stop_token stop, WorkerPause& pause)
{
    // Below normal priority: on Linux a thread's niceness is its own.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBelowNormal);

    // Sockets need no start-up on this platform.
    if (PauseFor(stop, pause, GetStartDelay())) {
        CKrvPlcClient client;
        client.SetReplyTimeout(std::chrono::milliseconds(g_PlcReplyTimeoutMs.load()));
        client.SetLinkObserver([this](CKrvPlcClient::LinkEvent event, const std::string& line) {
            AddLinkEvent({line, event == CKrvPlcClient::LinkEvent::NothingListens});
        });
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
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
                const auto slice = std::max(std::chrono::milliseconds(1), std::min(left, kEventSlice));
                if (client.ProcessEvents(std::chrono::milliseconds(0)) || !PauseFor(stop, pause, slice))
                    stopped = stop.stop_requested();
            }
            if (stopped)
                break;
            MessagesVerarbeiten();
        }
        // The link ends with the worker: the PLC data no longer show it up,
        // nor the last values of it as live ones.
        client.DropLink("the worker thread ended", "the link ends with it");
        m_nLinkWord.store(0);
        m_tLastReply.store(0);
        if (const CGlobalMachineManager* manager = g_pGlobalMachineManager)
            if (CSavePLC_Daten* proxy = manager->GetSavePLCDatenPointer(CMachineIdentifier::kTypeKrv))
                proxy->SetConnectState(0);
    }
    m_bWorkerRunning.store(false);
    g_RunningWorkers.fetch_sub(1);
}

// ---- CTaskCoordination_Krv ------------------------------------------------

namespace {

constexpr const char* kSource = "TaskCoordination_Krv";
constexpr const char* kProgramMain = "MPF0001";
constexpr const char* kProgramSetUp = "MPF0004";
constexpr const char* kProgramSelectFile = "FILLAV.TAB";
constexpr const char* kMountFolder = "NcProg_MountList";
constexpr int kPlaceMachined = 5;
constexpr int kPlaceKindMachine = 2;
constexpr int kPlaceCodeAccepted = 2;
// Reply statuses of the PLC to a message telegram.
constexpr int kReplyOk = 0;
constexpr int kReplyAskAgain = 33;

std::string NcDirectory()
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    return manager ? manager->GetDirectoryNcProgramme(CMachineIdentifier::kTypeKrv) : std::string();
}

bool IsOffice()
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    return manager != nullptr && manager->IsBueroVersion();
}

CSaveMachine* MachineProxy()
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    return manager ? manager->GetSaveMachinePointer(CMachineIdentifier::kTypeKrv) : nullptr;
}

CSavePLC_Daten* PlcProxy()
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    return manager ? manager->GetSavePLCDatenPointer(CMachineIdentifier::kTypeKrv) : nullptr;
}

// The PLC's clamp states (the magazine word, bit i for clamp i) and clamp
// positions, read together under one lock of the PLC data.
struct PlcClamps {
    bool had = false;  // false: the PLC data could not be had
    unsigned word = 0;
    std::array<double, CPLC_Daten_Krv::kAnzahlSpannboecke> positions{};
};

PlcClamps ReadPlcClamps(const char* source, int line)
{
    PlcClamps clamps;
    CPointerSavePLC_Daten plc(CMachineIdentifier::kTypeKrv);
    const auto* record = dynamic_cast<const CPLC_Daten_Krv*>(plc.GetPointerPLC_Daten(source, line));
    // Before its first status reply the PLC has reported no clamps: an
    // empty record would put every clamp at 0.
    if (record == nullptr || !record->m_bSpannbockPositionenGueltig)
        return clamps;
    clamps.had = true;
    clamps.word = static_cast<unsigned>(record->GetMagazinStatus()) & 0xFFFFu;
    for (int i = 0; i < CPLC_Daten_Krv::kAnzahlSpannboecke; ++i)
        clamps.positions[static_cast<std::size_t>(i)] = record->GetSpannbockPosition(i);
    return clamps;
}

}  // namespace

CTaskCoordination_Krv::~CTaskCoordination_Krv()
{
    // The worker runs this class's cycle: it ends before this part goes.
    Stop();
}

std::string CTaskCoordination_Krv::GetProgramName()
{
    krv::LockHandle lock(m_TaskLock, KRV_HERE, 1, kHostCallLockWait);
    return lock ? m_strProgramName : std::string();
}

bool CTaskCoordination_Krv::StartTask(const CNcProgramJob* ncProgram, int type)
{
    krv::LockHandle lock(m_TaskLock, KRV_HERE, 1, kHostCallLockWait);
    if (!lock || !StartTaskLocked(ncProgram, type))
        return false;
    m_strProgramName = kProgramMain;
    return true;
}

krv::Outcome CTaskCoordination_Krv::StartFindViceProgram()
{
    return StartMpf0004(false);
}

krv::Outcome CTaskCoordination_Krv::StartReferenceProgram()
{
    return StartMpf0004(true);
}

krv::Outcome CTaskCoordination_Krv::StartMpf0004(bool referencing)
{
    krv::LockHandle lock(m_TaskLock, KRV_HERE, 1, kHostCallLockWait);
    // A running start or a pending task (a generation to collect) keeps its
    // program: "MPF0004" is written and started only when nothing is under way.
    // The caller tells that nothing was started (the host knows what is under way).
    if (!lock || m_nState.load() != 0 || m_nTask.load() != kTaskNone)
        return krv::Outcome::ToldByCaller(krv::kErrSetUpBusyOrScriptMissing, LoadHostText(kTextBusy));
    const std::string dir = NcDirectory();
    // A program that cannot be written leaves nothing to start: its file
    // and the system's reason.
    krv::Outcome written;
    if (referencing) {
        written = CreateReferenceProgram(dir);
    } else {
        double zSafe = 0.0;
        const CGlobalMachineManager* manager = g_pGlobalMachineManager;
        const CGlobalMachineAccess* access =
            manager ? manager->GetMachineAccess(CMachineIdentifier::kTypeKrv) : nullptr;
        if (access != nullptr && access->GetMachineData() != nullptr)
            zSafe = access->GetMachineData()->m_Z_SicherheitAbsolut;
        written = CreateFindViceProgram(dir, zSafe);
    }
    if (!written)
        return written;
    m_strProgramName = kProgramSetUp;
    m_nTask.store(kTaskStartMpf0004);
    return {};
}

bool CTaskCoordination_Krv::AbortTask()
{
    krv::LockHandle lock(m_TaskLock, KRV_HERE, 1, kHostCallLockWait);
    if (!lock)
        return false;
    m_nTask.store(kTaskAbort);
    return true;
}

namespace {

// Stores a number request in the PLC data (the PLC-data lock only).
bool StoreNumberRequest(int number)
{
    CPointerSavePLC_Daten handle(CMachineIdentifier::kTypeKrv);
    auto* record = dynamic_cast<CPLC_Daten_Krv*>(handle.GetPointerPLC_Daten(kSource, __LINE__));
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

std::string CTaskCoordination_Krv::ProgramSelectLine(const std::string& ncDirectory, const std::string& programName)
{
    // The controller reads a Windows path and a Windows line end.
    return ncDirectory + "\\" + programName + "\r\n";
}

bool CTaskCoordination_Krv::WriteProgramSelectFile()
{
    const std::string dir = NcDirectory();
    if (dir.empty())
        return false;
    return krv::WriteFileAtomically(krv::JoinPath(dir, kProgramSelectFile), ProgramSelectLine(dir, m_strProgramName));
}

bool CTaskCoordination_Krv::MountNcPrograms()
{
    const std::string dir = NcDirectory();
    if (dir.empty())
        return false;
    const std::string mount = krv::JoinPath(dir, krv::Format("%s_%d", kMountFolder, 1)).string();
    std::error_code ec;
    // A link in place of the mount folder would have files outside the
    // installation copied and deleted: it is refused, its target untouched.
    if (std::filesystem::is_symlink(mount, ec))
        return false;
    if (!std::filesystem::is_directory(mount, ec))
        return true;  // nothing mounted
    const std::string pattern = krv::Format("%s*", "MPF");
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    const std::string second = manager ? manager->GetDirectoryNcProgramme2() : std::string();
    // The mounted programs are deleted only when every copy was made.
    if (!CopyDirectory(mount, dir, pattern, true))
        return false;
    if (!second.empty() && !CopyDirectory(mount, second, pattern, true))
        return false;
    return RemoveFilesFromDirectory(mount, pattern);
}

krv::Outcome CTaskCoordination_Krv::Failure(krv::ErrorNumber number, int group, unsigned textId)
{
    return krv::Outcome::Fail(number, group, LoadHostText(textId));
}

krv::Outcome CTaskCoordination_Krv::StartFailure()
{
    m_nState.store(kStateIdle);
    return Failure(krv::kErrStartOrFileFailed, kStartFailedGroup, kTextStartFailed);
}

void CTaskCoordination_Krv::ReportFailure(const krv::Outcome& outcome)
{
    if (outcome.ok())
        return;
    krv::Report(outcome);
    // A start that failed also says so in the host's status line.
    if (outcome.number() == krv::kErrStartOrFileFailed && outcome.error().m_nGruppe == kStartFailedGroup)
        PostStatusText(kTextStartFailed);
}

void CTaskCoordination_Krv::SetPlacesPrepared(CMachine& machine)
{
    for (const auto& place : machine.m_Magazinplaetze)
        if (place && place->IsOccupied())
            place->m_nStatus = kPlacePrepared;
}

void CTaskCoordination_Krv::CycleStep()
{
    krv::LockHandle lock(m_TaskLock, KRV_HERE, 1, kCycleLockWait);
    if (!lock)
        return;  // the host holds the task: this cycle is skipped

    if (m_bToolRequests.load())
        ToolRequests();

    krv::Outcome dispatched;
    std::string unkept;  // why the PLC's clamp report could not be kept, when that is news
    if (CSaveMachine* proxy = MachineProxy()) {
        CPointerSaveMachine handle;
        if (proxy->LockMachine(handle, kSource, __LINE__)) {
            if (CMachine* machine = handle.GetPointerMachine()) {
                const auto* krvMachine = dynamic_cast<const CMachine_Krv*>(machine);
                if (!IsOffice() && IsPlcConnected() && !(krvMachine != nullptr && krvMachine->IsPlcSyncOff())) {
                    unkept = SyncMachineFromPlc(*machine);
                    ReleaseEmptiedPlaces(*machine);
                }
                dispatched = DispatchTask(*machine);
            }
            proxy->ReleasePointer(handle);
        }
    }
    if (!unkept.empty()) {
        if (const CGlobalMachineManager* manager = g_pGlobalMachineManager)
            manager->AddProcessLog(unkept);
        PostAfxMessageBox(unkept, krv::kMbIconExclamation);
    }
    ReportFailure(dispatched);

    MachineAction action = MachineAction::None;
    krv::Outcome stepped;
    {
        CPointerSavePLC_Daten plc(CMachineIdentifier::kTypeKrv);
        auto* record = dynamic_cast<CPLC_Daten_Krv*>(plc.GetPointerPLC_Daten(kSource, __LINE__));
        if (record != nullptr)
            stepped = ProgramStartStep(*record, action);
    }
    ReportFailure(stepped);
    // After the PLC data are given back (lock order: machine before PLC data).
    RunMachineAction(action);
}

bool CTaskCoordination_Krv::SwivelAnglesDiffer(const CSchwenkwinkel& a, const CSchwenkwinkel& b)
{
    return std::fabs(a.A - b.A) >= 0.01 || std::fabs(a.B - b.B) >= 0.01 || std::fabs(a.C - b.C) >= 0.01;
}

std::string CTaskCoordination_Krv::SyncMachineFromPlc(CMachine& machine)
{
    CSavePLC_Daten* plc = PlcProxy();
    if (plc == nullptr)
        return {};
    SyncUnitFromPlc(machine, *plc);
    return SyncClampsFromPlc(machine);
}

void CTaskCoordination_Krv::SyncUnitFromPlc(CMachine& machine, CSavePLC_Daten& plc)
{
    CBearbeitungseinheit* unit = machine.GetBearbeitungseinheit(0);
    if (unit == nullptr)
        return;
    // Lock order: the machine is held, the PLC data are taken per call.
    const CToolPlace place = plc.GetWerkzeugplatz();
    CSchwenkwinkel angles = plc.GetIstSchwenkwinkel();
    const CVektor position = plc.GetIstPosition();
    angles.A = -angles.A;
    constexpr double kEps = 1e-5;
    if (!place.IsValid() || std::fabs(angles.A - CSchwenkwinkel::kUnset) <= kEps ||
        std::fabs(angles.A + CSchwenkwinkel::kUnset) <= kEps)
        return;
    for (double c : {position.x, position.y, position.z})
        if (std::fabs(c - CVektor::kUndefiniert) <= kEps)
            return;
    if (unit->GetToolPlace() == place) {
        if (SwivelAnglesDiffer(unit->GetSchwenkwinkel(), angles))
            unit->SetSchwenkwinkel(&machine, angles, 0, false);
        // The PLC reports the tool point, as the tool change below takes it:
        // compare and move in tool coordinates, so that the unit keeps the
        // tool's offset to its reference box.
        CVektor current;
        unit->GetPosition(current, false);
        if (current != position)
            unit->Move(&machine, position, false, unit->GetToolSide());
    } else {
        unit->ChangeTool(&machine, place, angles, position, 0);
    }
}

std::string CTaskCoordination_Krv::SyncClampsFromPlc(CMachine& machine)
{
    // Lock order: the machine is held, the PLC data are taken once here.
    const PlcClamps plc = ReadPlcClamps(kSource, __LINE__);
    if (!plc.had)
        return {};  // the clamps keep what they know
    constexpr double kEps = 1e-5;
    const int count = std::min(machine.m_Spanneinheiten.GetSize(), static_cast<int>(plc.positions.size()));
    // The installation keeps the report for programs generated without a
    // PLC link; the file is rewritten only when the positions change.
    const std::vector<double> reported(plc.positions.begin(), plc.positions.begin() + count);
    std::string unkept;
    std::string why;
    if (krv::KeepReportedClampPositions(reported, &why)) {
        m_strUnkeptClampPositions.clear();  // a later failure is news again
    } else if (const std::string text = krv::ClampPositionsText(reported); text != m_strUnkeptClampPositions) {
        // Said once for these positions, not at every cycle that reports
        // them again (each cycle still tries to write them).
        m_strUnkeptClampPositions = text;
        unkept = "The clamp positions the PLC reported (" + text + ") are not kept: " + why +
                 ". A program generated later without the PLC would not plan from these positions (but from an "
                 "older report, or from the set-up's spread of the clamps).";
    }
    for (int i = 0; i < count; ++i) {
        CSpanneinheit* clamp = machine.m_Spanneinheiten[i];
        if (clamp == nullptr)
            continue;
        const bool closed = ((plc.word >> i) & 1u) != 0;
        const double position = plc.positions[static_cast<std::size_t>(i)];
        // Flags 2 and 4 are the clamp's two states, 1 and 3 their valid
        // marks (each mark before its value, as with the position): an open
        // clamp that the PLC reports is (set, clear, set, clear), the state
        // that the generation's ready check asks for.
        if (clamp->m_bZustand2 == closed && clamp->m_bZustand4 == closed && clamp->m_bZustand1 && clamp->m_bZustand3 &&
            clamp->m_bPositionBekannt && std::fabs(clamp->m_dSpannposition - position) <= kEps)
            continue;
        clamp->m_bZustand1 = true;
        clamp->m_bZustand2 = closed;
        clamp->m_bZustand3 = true;
        clamp->m_bZustand4 = closed;
        clamp->m_dSpannposition = position;
        clamp->m_bPositionBekannt = true;
        if (auto* contour = dynamic_cast<CContourClamp_Krv*>(clamp->GetKontur()))
            contour->KonturErzeugen(&machine, i, nullptr, nullptr);
    }
    return unkept;
}

void CTaskCoordination_Krv::ReleaseEmptiedPlaces(CMachine& machine)
{
    auto* krvMachine = dynamic_cast<CMachine_Krv*>(&machine);
    if (krvMachine == nullptr)
        return;
    const PlcClamps plc = ReadPlcClamps(kSource, __LINE__);
    if (!plc.had)
        return;  // nothing is known to be unclamped
    bool released = false;
    for (int p = 0; p < machine.m_Magazinplaetze.GetSize(); ++p) {
        CMagazinplatz* place = machine.m_Magazinplaetze[p];
        if (place == nullptr || !place->IsOccupied() || place->m_nStatus != kPlaceMachined)
            continue;
        CMagazinplatz* owner = krvMachine->GetIdentifierPlace(*place);
        if (owner == nullptr)
            continue;
        bool clamped = false;
        for (const auto& [position, clampNumber] : CMachine_Krv::GetClampMap(*owner)) {
            (void)position;
            clamped = clamped || (clampNumber >= 0 && clampNumber < 16 && ((plc.word >> clampNumber) & 1u) != 0);
        }
        if (clamped)
            continue;
        // No clamp holds the part any more: the places of its identifier and
        // the identifier's place are free, and so is its PLC place mask.
        owner->m_Nummern.clear();
        if (CSavePLC_Daten* proxy = PlcProxy(); proxy != nullptr && owner->m_nPlcBelegung >= 0)
            proxy->SetPlatzbelegung(owner->m_nPlcBelegung, CMachine_Krv::GetClampMap(*owner));
        const int identifier = place->m_nAnschlagIndex;
        for (const auto& other : machine.m_Magazinplaetze)
            if (other && other->m_nAnschlagIndex == identifier)
                other->Clear();
        owner->Clear();
        released = true;
    }
    if (released) {
        PostToHost(kMsgPlacesReleased, 0);
        PostToHost(kMsgNotification, 30);
    }
}

void CTaskCoordination_Krv::ToolRequests()
{
    CSaveMachine* proxy = MachineProxy();
    if (proxy == nullptr)
        return;
    CMagazinplatzList places;
    if (!proxy->GetMagazinplatzList(places, kPlaceKindMachine))
        return;
    for (const auto& place : places) {
        if (!place || !place->IsOccupied() || place->m_nStatus != kPlaceMachined)
            continue;
        const CPlaceContent* part = place->m_pTeilabschnitt ? place->m_pTeilabschnitt.get() : place->m_pStab.get();
        if (part == nullptr)
            continue;
        // The host gets the BG's name, which stays valid whatever happens to
        // the header list before it reads the message.
        const std::string bgName = part->GetBgName();
        if (AskHostToolRequest(bgName) != 0) {
            proxy->SetMagazinplatzData(
                CMagazinePlaceIdent(place->GetPlaceNr(), kPlaceKindMachine, CMachineIdentifier::kTypeKrv),
                kPlaceCodeAccepted);
            const CGlobalMachineManager* manager = g_pGlobalMachineManager;
            if (krv::IHostWindow* window = manager ? manager->GetMainWindowHandle() : nullptr)
                window->Post(kMsgBgAccepted, 1, std::make_unique<krv::TextPayload>(bgName));
            PostToHost(kMsgNotification, 30);
        } else {
            SendBounded(kMsgToolRequestRefused, 0, nullptr, HostQuestionBound());
        }
    }
}

bool CTaskCoordination_Krv::CheckClampAssignment(CMachine& machine, int clampCount)
{
    std::set<int> named;
    for (const auto& place : machine.m_Magazinplaetze) {
        if (!place || !place->IsOccupied())
            continue;
        if (place->m_nStatus != kPlacePrepared)
            return false;
        const CPlaceWorkflowData* workflow = place->m_pWorkflowData.get();
        if (workflow == nullptr)
            continue;
        // The clamps that the first clamp work group positions: each known and named once.
        for (const auto& [clamp, position] : workflow->GetPlannedClampPositions()) {
            (void)position;
            if (clamp < 0 || clamp >= clampCount || !named.insert(clamp).second)
                return false;
        }
    }
    return true;
}

krv::Outcome CTaskCoordination_Krv::DispatchTask(CMachine& machine)
{
    const bool linkUp = IsPlcConnected();
    switch (m_nTask.load()) {
    case kTaskProgramStart:
        m_nTask.store(kTaskNone);
        if (IsOffice())
            break;
        if (auto* krvMachine = dynamic_cast<CMachine_Krv*>(&machine))
            krvMachine->SetPlcSyncOff(false);
        if (m_nState.load() != kStateIdle) {
            return Failure(krv::kErrTaskBusyOrTablesShort, 68, kTextBusy);
        }
        if (m_strProgramName == kProgramMain) {
            SetPlacesPrepared(machine);
            if (!CheckClampAssignment(machine, CPLC_Daten_Krv::kAnzahlSpannboecke)) {
                return Failure(krv::kErrGenerationBusyOrScriptEmpty, 82, kTextClampAssignment);
            }
        }
        if (linkUp || m_bStartWithoutPlc.load()) {
            if (!MountNcPrograms())
                return StartFailure();  // the programs stay where they were
            m_nState.store(kStateSelect);
        }
        break;
    case kTaskGenerate:
        if (m_nState.load() != kStateIdle) {
            m_nTask.store(kTaskNone);
            return Failure(krv::kErrGenerationBusyOrScriptEmpty, 68, kTextBusy);
        }
        if (!m_NcCreateThread.Start(static_cast<int>(kHostCallLockWait.count())))
            m_bResultPending = false;
        m_nTask.store(kTaskPollGeneration);
        break;
    case kTaskAbort:
        m_bResultPending = false;
        m_bAbort.store(true);
        m_nTask.store(kTaskNone);
        break;
    case kTaskStartMpf0004:
        m_nTask.store(kTaskNone);
        if (m_nState.load() != kStateIdle)
            return Failure(krv::kErrSetUpBusyOrScriptMissing, 68, kTextBusy);
        if (linkUp)
            m_nState.store(kStateSelect);
        break;
    case kTaskPollGeneration: {
        if (m_NcCreateThread.GetResult(m_nResult, static_cast<int>(kHostCallLockWait.count())))
            break;  // still running
        m_bResultPending = false;
        if (m_pNcProgramCopy && m_pNcProgramCopy->IsFinished() && m_nResult == 0 && !IsOffice()) {
            m_nTask.store(kTaskProgramStart);
            SetPlacesPrepared(machine);
        } else {
            m_nTask.store(kTaskNone);
        }
        break;
    }
    default: break;
    }
    return {};
}

bool CTaskCoordination_Krv::SendToPlc(CPLC_Daten_Krv& record, int w1, int w2, int w3, const char* text)
{
    if (!IsPlcConnected())
        return false;
    return record.SetPlcMessage(static_cast<int16_t>(w1), static_cast<int16_t>(w2), static_cast<int16_t>(w3), text);
}

void CTaskCoordination_Krv::PostStatusTextOnChange(unsigned textId)
{
    if (textId == m_nLastStatusText)
        return;
    m_nLastStatusText = textId;
    PostStatusText(textId);
}

krv::Outcome CTaskCoordination_Krv::ProgramStartStep(CPLC_Daten_Krv& r, MachineAction& action)
{
    const int state = m_nState.load();
    const bool mainProgram = m_strProgramName == kProgramMain;
    if (state >= kStateSelect && state <= 67 && m_bAbort.load()) {
        m_nState.store(kStateAbortRun);
        return {};
    }
    // States that wait for the answer to the last message telegram.
    if (state >= 61 && state <= 64 && r.m_bMeldungAnstehend)
        return {};
    // The states that follow the program go by what the PLC reports over the
    // present link only: while the link is down, and after a reconnect until
    // the PLC's first status reply, they wait and then go on from there.
    if (state >= 65 && state <= 67 && (!IsPlcConnected() || r.m_nStatusEmpfangen == 0))
        return {};
    switch (state) {
    case kStateIdle:
        if (m_bAbort.load()) {
            r.m_bAbbruchAnforderung = 1;
            m_nState.store(kStateAbortReset);
        }
        break;
    case kStateAbortReset:
        m_bAbort.store(false);
        r.m_bStartAnforderung = 0;
        r.m_bWeiterAnforderung = 0;
        m_nState.store(kStateIdle);
        break;
    case kStateSelect:
        m_nLastStatusText = 0;  // a new start tells every status once
        if (!WriteProgramSelectFile() || !SendToPlc(r, 1, 7, 85, nullptr))
            return StartFailure();
        m_nState.store(61);
        break;
    case 61:
    case 63:
        if (r.m_nLinkStatus != kReplyOk || !SendToPlc(r, 2, 0, 0, nullptr))
            return StartFailure();
        m_nState.store(state + 1);
        break;
    case 62:
        if (r.m_nLinkStatus == kReplyOk) {
            if (!SendToPlc(r, 1, 4, 0, m_strProgramName.c_str()))
                return StartFailure();
            m_nState.store(63);
        } else if (r.m_nLinkStatus != kReplyAskAgain || !SendToPlc(r, 2, 0, 0, nullptr)) {
            return StartFailure();
        }
        break;
    case 64:
        if (r.m_nLinkStatus == kReplyOk) {
            r.RaiseStartRequest();
            r.m_bWeiterAnforderung = 1;
            PostStatusTextOnChange(kTextStarted);
            m_nState.store(65);
        } else if (r.m_nLinkStatus != kReplyAskAgain || !SendToPlc(r, 2, 0, 0, nullptr)) {
            return StartFailure();
        }
        break;
    case 65:
        PostStatusTextOnChange(kTextStarted);
        // Running, or already over while the module did not look (its part
        // finished, or the reply that ended it took the start request back,
        // CPLC_Daten_Krv::NoteProgramFlags), as when the replies of a short
        // run were lost; 66 then sees the end.
        if (r.m_bProgrammLaeuft || r.m_bTeilFertig || r.m_bStartAnforderung == 0) {
            r.m_bWeiterAnforderung = 0;
            if (mainProgram)
                action = MachineAction::PreparedToMachining;
            PostStatusTextOnChange(kTextRunning);
            m_nState.store(66);
        }
        break;
    case 66:
        if (r.m_bProgrammLaeuft) {
            r.m_bWeiterAnforderung = 0;
        } else if (r.m_bProgrammAngehalten) {
            r.m_bWeiterAnforderung = 1;
            PostStatusTextOnChange(kTextStarted);
        } else {
            r.m_bStartAnforderung = 0;
            if (r.m_bTeilFertig) {
                m_nState.store(67);
            } else {
                action = MachineAction::MachiningToPrepared;
                PostStatusTextOnChange(kTextEndedWithoutPart);
                m_nState.store(kStateIdle);
            }
        }
        break;
    case 67:
        if (r.m_bTeilFertig)
            break;
        if (mainProgram)
            action = MachineAction::Book;
        PostStatusTextOnChange(kTextPartDone);
        m_nState.store(kStateIdle);
        break;
    case kStateAbortRun:
        action = MachineAction::MachiningToPrepared;
        r.m_bStartAnforderung = 0;
        r.m_bWeiterAnforderung = 0;
        r.m_bAbbruchAnforderung = 1;
        m_nState.store(kStateAbortReset);
        break;
    default: m_nState.store(kStateIdle); break;
    }
    return {};
}

void CTaskCoordination_Krv::RunMachineAction(MachineAction action)
{
    if (action == MachineAction::None)
        return;
    CSaveMachine* proxy = MachineProxy();
    if (proxy != nullptr) {
        switch (action) {
        case MachineAction::PreparedToMachining:
            proxy->ChangeMagazinplatzStatus(kPlacePrepared, kPlaceInMachining);
            break;
        case MachineAction::MachiningToPrepared:
            proxy->ChangeMagazinplatzStatus(kPlaceInMachining, kPlacePrepared);
            break;
        case MachineAction::Book: {
            // The machined parts are booked on the held machine (their places
            // move on to "machined"); the booking reaches the job services.
            CPointerSaveMachine handle;
            if (proxy->LockMachine(handle, kSource, __LINE__)) {
                if (CMachine* machine = handle.GetPointerMachine())
                    m_nBookedParts.fetch_add(
                        static_cast<int>(krv::BookMachinedParts(*machine, std::time(nullptr)).size()));
                proxy->ReleasePointer(handle);
            }
            break;
        }
        case MachineAction::None: break;
        }
    }
    PostToHost(kMsgPlacesChanged, 0);
}
