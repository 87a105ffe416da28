#include "production/NcCreateThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/ErrorResult.h"
#include "frame/FehlerDaten.h"
#include "platform/LockHandle.h"
#include "production/NcProgramJob.h"

IMPLEMENT_DYNCREATE(CNcCreateThread, CObject)

namespace {

constexpr int kBelowNormal = 5;
constexpr int kAnswerYes = 6;
constexpr std::chrono::milliseconds kWaitStep{100};
// How long the destructor waits for a cancelled generation.
constexpr std::chrono::milliseconds kDestroyBound{30000};

std::atomic<long long> g_AskIntervalMs{CNcCreateThread::kAskEvery.count()};

}  // namespace

// What the generation thread shares with its owner. It lives as long as
// either of them, so a thread that outlives its owner touches nothing gone.
struct CNcCreateThread::State {
    krv::BinarySemaphore lock;  // guards the fields below
    bool running = false;
    int result = 0;
    std::shared_ptr<CNcProgramJob> job;
    CMachine* machine = nullptr;  // not owned
    bool threadSet = false;       // a thread runs (or has not stored its result yet)
    unsigned run = 0;             // counts the runs; a run that was given up stores nothing
    std::atomic<bool> abandoned{false};
};

CNcCreateThread::CNcCreateThread() : m_pState(std::make_shared<State>()) {}

CNcCreateThread::~CNcCreateThread()
{
    std::shared_ptr<CNcProgramJob> job;
    {
        krv::LockHandle lock(m_pState->lock, KRV_HERE, 1, std::chrono::milliseconds(5000));
        if (lock && m_pState->threadSet)
            job = m_pState->job;
    }
    if (job)
        job->RequestCancel();
    const auto end = std::chrono::steady_clock::now() + kDestroyBound;
    std::lock_guard<std::mutex> guard(m_ThreadMutex);
    while (m_Thread.joinable() && std::chrono::steady_clock::now() < end) {
        {
            krv::LockHandle lock(m_pState->lock, KRV_HERE, 1, kWaitStep);
            if (lock && !m_pState->threadSet)
                break;
        }
        std::this_thread::sleep_for(kWaitStep);
    }
    ReapThread();
    if (m_Thread.joinable()) {
        m_pState->abandoned.store(true);
        m_Thread.detach();
    }
}

void CNcCreateThread::SetAskInterval(std::chrono::milliseconds interval)
{
    g_AskIntervalMs.store(interval.count());
}

void CNcCreateThread::ReapThread()
{
    if (!m_Thread.joinable())
        return;
    bool ended = false;
    {
        krv::LockHandle lock(m_pState->lock, KRV_HERE, 1, kWaitStep);
        ended = lock && !m_pState->threadSet;
    }
    if (ended)
        m_Thread.join();  // past its last use of the state: ends at once
}

bool CNcCreateThread::SetJob(CMachine* machine, std::shared_ptr<CNcProgramJob> program, int timeoutMs)
{
    krv::LockHandle lock(m_pState->lock, KRV_HERE, 1, std::chrono::milliseconds(timeoutMs));
    if (!lock || m_pState->running)
        return false;
    m_pState->job = std::move(program);
    m_pState->machine = machine;
    return true;
}

void CNcCreateThread::ResetJob()
{
    // The state's lock keeps the fields consistent for the thread's readers.
    krv::LockHandle lock(m_pState->lock, KRV_HERE, 1, std::chrono::milliseconds(5000));
    if (!lock || m_pState->running)
        return;
    m_pState->job.reset();
    m_pState->machine = nullptr;
}

bool CNcCreateThread::Start(int timeoutMs)
{
    std::lock_guard<std::mutex> guard(m_ThreadMutex);
    ReapThread();
    krv::LockHandle lock(m_pState->lock, KRV_HERE, 1, std::chrono::milliseconds(timeoutMs));
    if (!lock)
        return false;
    if (m_pState->running || !m_pState->job || m_Thread.joinable()) {
        m_pState->result = 1;
        return false;
    }
    m_pState->job->ClearCancel();
    m_pState->abandoned.store(false);
    m_pState->result = 0;
    m_pState->running = true;
    m_pState->threadSet = true;
    ++m_pState->run;
    try {
        m_Thread = std::jthread(&CNcCreateThread::ThreadProc, m_pState);
    } catch (const std::system_error&) {
        m_pState->running = false;
        m_pState->threadSet = false;
        m_pState->result = 1;
        return false;
    }
    return true;
}

void CNcCreateThread::ThreadProc(std::shared_ptr<State> state)
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBelowNormal);
    std::shared_ptr<CNcProgramJob> job;
    CMachine* machine = nullptr;
    unsigned run = 0;
    {
        // Start holds the lock until the thread exists: this waits for it.
        krv::LockHandle lock(state->lock, KRV_HERE, INT_MAX, kWaitStep);
        job = state->job;
        machine = state->machine;
        run = state->run;
    }
    bool ok = false;
    if (job) {
        // The generation runs without the lock.
        const krv::Outcome generated = job->Generate(machine, false);
        ok = generated.ok() && !job->IsCancelRequested();
        if (!ok && !job->IsCancelRequested()) {
            // A failure that asks for a message box of its own shows it
            // before its record is posted.
            if (!generated.ok() && generated.told() == krv::Outcome::Told::AsBox)
                krv::Report(generated);
            CHWQFehlerInfo error = job->GetFehlerInfo();
            if (error.GetFehlerDaten().m_nFehlerNr != 0)
                error.FehlerMelden();
            else
                error.SetFehler(krv::kErrGenerationFailed, 0, kTextGeneration, std::string());
        }
    }
    krv::LockHandle lock(state->lock, KRV_HERE, INT_MAX, kWaitStep);
    if (run != state->run)
        return;  // given up: the owner has stored its result and gone on
    if (ok) {
        job->AlignChannels();
        state->result = 0;
    } else if (job && !job->IsCancelRequested() && job->GetFehlerInfo().GetFehlerDaten().m_nFehlerNr != 0) {
        state->result = job->GetFehlerInfo().GetFehlerDaten().m_nFehlerNr;
    } else {
        state->result = 1;
    }
    state->running = false;
    state->threadSet = false;
}

bool CNcCreateThread::GetResult(int& result, int timeoutMs)
{
    krv::LockHandle lock(m_pState->lock, KRV_HERE, 1, std::chrono::milliseconds(timeoutMs));
    if (!lock)
        return true;
    if (!m_pState->running)
        result = m_pState->result;
    return m_pState->running;
}

bool CNcCreateThread::IsRunning()
{
    int ignored = 0;
    return GetResult(ignored, 5000);
}

bool CNcCreateThread::WasAbandoned() const
{
    return m_pState->abandoned.load();
}

CNcCreateThread::WaitEnd CNcCreateThread::WaitForEnd(int timeoutMs, std::chrono::milliseconds bound)
{
    const auto start = std::chrono::steady_clock::now();
    auto askFrom = start;
    for (;;) {
        std::shared_ptr<CNcProgramJob> job;
        {
            krv::LockHandle lock(m_pState->lock, KRV_HERE, 1, std::chrono::milliseconds(timeoutMs));
            if (lock && !m_pState->threadSet) {
                lock.Release();
                std::lock_guard<std::mutex> guard(m_ThreadMutex);
                ReapThread();
                return WaitEnd{true, false};
            }
            if (lock)
                job = m_pState->job;
        }
        const auto now = std::chrono::steady_clock::now();
        if (bound != std::chrono::milliseconds::max() && now - start >= bound) {
            // Given up while it still runs: it ends on its own, with what it shares.
            std::lock_guard<std::mutex> guard(m_ThreadMutex);
            if (m_Thread.joinable()) {
                m_pState->abandoned.store(true);
                m_Thread.detach();
            }
            return WaitEnd{false, false};
        }
        std::this_thread::sleep_for(kWaitStep);
        if (std::chrono::steady_clock::now() - askFrom < std::chrono::milliseconds(g_AskIntervalMs.load()))
            continue;
        if (SendAfxMessageBox(kTextAskGiveUp, krv::kMbYesNoQuestion) == kAnswerYes && job) {
            // Given up: the generation is asked to cancel at its next step and
            // left to end on its own; it stores nothing, the result is 1 now
            // and the wait ends.
            job->RequestCancel();
            {
                krv::LockHandle lock(m_pState->lock, KRV_HERE, INT_MAX, kWaitStep);
                if (m_pState->threadSet) {
                    ++m_pState->run;
                    m_pState->running = false;
                    m_pState->threadSet = false;
                    m_pState->result = 1;
                    m_pState->job.reset();  // the abandoned thread keeps it alone
                }
            }
            {
                std::lock_guard<std::mutex> guard(m_ThreadMutex);
                if (m_Thread.joinable()) {
                    m_pState->abandoned.store(true);
                    m_Thread.detach();
                }
            }
            return WaitEnd{true, true};
        }
        askFrom = std::chrono::steady_clock::now();
    }
}

void CNcCreateThread::ReportGivenUp()
{
    PostAfxMessageBox(kTextGivenUp, krv::kMbIconExclamation);
}
