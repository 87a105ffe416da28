#pragma once
// CTaskCoordination and CTaskCoordination_Krv: the module's link between the
// host's requests (generate the NC program, start it, write and start the
// vice-search or referencing program, abort) and the machine. The
// coordination owns the module's worker thread, which about every 100 ms runs
// one step of the coordination (CycleStep) until it is asked to stop.
//
// The worker thread keeps the PLC link (CKrvPlcClient, on its own stack):
// each cycle it connects while the link is down (not on an office
// installation) or polls the PLC while it is up and then posts the cycle
// message 1077, stores the client's link word in the PLC data, runs one
// CycleStep, and spends the cycle pause handling the socket's events.
//
// A cycle step dispatches the pending task (start the NC generation thread,
// poll it, prepare a program start) on the locked machine and runs one step
// of the program start with the PLC: "FILLAV.TAB" names the program, message
// telegrams announce it, the start and continue requests run it, and the
// PLC's running, held and part-completion flags are followed until the part
// is booked.
//
// Lock order (every thread, every step): task lock, then the machine lock,
// then the PLC-data lock. A lock of an earlier kind is never waited for while
// one of a later kind is held: what the program start does to the machine
// (place states, booking) is noted while the PLC data are held and done after
// they are given back. Every wait is bounded (task lock 100 ms in the cycle,
// 5000 ms in the host's calls; the proxies 100 x 100 ms). Everything the host
// changes (task, program name, abort flag) is changed under the task lock.
//
// Threads: the host's user-interface thread calls the operations; the worker
// thread runs WorkerThreadProc and CycleStep; the NC generation thread runs
// the generation. Stop is cooperative: it waits for the generation (bounded),
// asks the worker to stop (std::jthread's stop token, which also cuts every
// wait of the thread short) and waits for it with a bound (30 s). A thread
// that ended is joined; one that did not end within the bound is reported
// (process log, WasStopTimedOut) and left to end on its own, as no thread is
// ever killed. Questions to the host from the worker (1085, 1086) wait at
// most kHostQuestionBound for the answer.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ErrorTable.h"
#include "frame/ErrorResult.h"
#include "platform/Object.h"
#include "platform/Semaphore.h"
#include "production/NcCreateThread.h"

class CErrorEntry;
class CKrvPlcClient;
class CMachine;
class CNcProgramJob;
class CPLC_Daten_Krv;
class CSavePLC_Daten;
class CSchwenkwinkel;
namespace krv {
struct MessagePayload;
}

class CTaskCoordination : public CObject {
    DECLARE_DYNCREATE(CTaskCoordination)

public:
    // Wait of the worker thread before its first cycle, and the cycle pause.
    static constexpr std::chrono::milliseconds kStartDelay{2000};
    static constexpr std::chrono::milliseconds kCyclePause{100};
    // Task codes.
    static constexpr int kTaskNone = 0;
    static constexpr int kTaskProgramStart = 2;
    static constexpr int kTaskGenerate = 4;
    static constexpr int kTaskAbort = 5;
    static constexpr int kTaskStartMpf0004 = 6;
    static constexpr int kTaskPollGeneration = 7;
    // Host messages.
    static constexpr unsigned kMsgBgAccepted = 1054;
    static constexpr unsigned kMsgStatusText = 1058;
    static constexpr unsigned kMsgPlacesChanged = 1075;
    static constexpr unsigned kMsgCycle = 1077;
    static constexpr unsigned kMsgNotification = 1079;
    static constexpr unsigned kMsgPlacesReleased = 1080;
    static constexpr unsigned kMsgToolRequest = 1085;
    static constexpr unsigned kMsgToolRequestRefused = 1086;
    // The longest wait for the host's answer to a question from the worker
    // (module-wide; tests shorten it).
    static constexpr std::chrono::milliseconds kHostQuestionBound{10000};
    static void SetHostQuestionBound(std::chrono::milliseconds bound);

    CTaskCoordination();
    CTaskCoordination(const CTaskCoordination&) = delete;
    CTaskCoordination& operator=(const CTaskCoordination&) = delete;
    // Stops the worker thread (and waits for it) when it still runs.
    ~CTaskCoordination() override;

    // ---- Operations of the host ----
    // True when the program start is under way (state not 0) or the task lock
    // is not had within 5000 ms.
    virtual bool IsBusy();
    virtual bool IsTask(int task) const { return m_nTask.load() == task; }
    // out = result of the last generation; answers whether it is still pending
    // (true as well when the lock is not had within timeoutMs).
    virtual bool GetTaskResult(int& out, int timeoutMs);
    virtual CObject* GetOwnedObject() const { return nullptr; }
    virtual bool SetText(const std::string& text)
    {
        (void)text;
        return true;
    }
    // Type 2: start the given program as it is (it needs no generation);
    // type 4: generate it first on the NC generation thread. The coordination
    // works on its own copy. False when the task lock is not had, a task or a
    // program start is under way, or the type is another.
    virtual bool StartTask(const CNcProgramJob* ncProgram, int type);
    // A new copy of the coordination's program copy in out (none when there
    // is none); true.
    virtual bool GetNcProgramCopy(std::unique_ptr<CNcProgramJob>& out);
    // Writes and starts a set-up program; the base starts none.
    virtual krv::Outcome StartFindViceProgram() { return krv::Outcome::Fail(krv::kErrSetUpBusyOrScriptMissing, 68); }
    virtual krv::Outcome StartReferenceProgram() { return krv::Outcome::Fail(krv::kErrSetUpBusyOrScriptMissing, 68); }
    virtual bool AbortTask() { return true; }
    // A number for the PLC (sent once with the next data telegram): the
    // entry's number modulo 100000, or 9999. Base: true, nothing else.
    virtual bool SendNumberToPlc(const CErrorEntry& entry)
    {
        (void)entry;
        return true;
    }
    virtual bool SendNumber9999ToPlc() { return true; }
    virtual bool SetToolRequestsOn(bool on)
    {
        (void)on;
        return true;
    }
    virtual bool GetToolRequestsOn() const { return true; }
    virtual void SetStartWithoutPlc(bool on) { m_bStartWithoutPlc.store(on); }
    virtual bool GetStartWithoutPlc() const { return m_bStartWithoutPlc.load(); }
    // One step of the coordination, run by the worker thread (base: nothing).
    virtual void CycleStep() {}
    // 1058 with the string id; 1079 with 21.
    virtual void PostStatusText(unsigned textId);
    virtual void PostNotification21();
    // 1085 with the BG name: the host's answer, 0 without a main window or
    // when the host has not answered within the question bound.
    virtual intptr_t AskHostToolRequest(const std::string& bgName);
    // Waits for the generation (bounded), then asks the worker thread to stop
    // and waits until it has ended, at most the stop bound. Harmless when no
    // thread runs; the coordination can start a new thread afterwards.
    virtual void Stop();
    // Copies the "MPF*" files of the mount folder into the NC directory and
    // the host's second program directory. Base: true.
    virtual bool MountNcPrograms() { return true; }

    // The worker's part of Stop with a given bound; false when the thread did
    // not end in time.
    bool StopWorker(std::chrono::milliseconds bound);
    static constexpr std::chrono::milliseconds kStopBound{30000};
    // True when the last Stop found a thread that did not end in time.
    bool WasStopTimedOut() const { return m_bStopTimedOut.load(); }

    // ---- The worker thread ----
    // Starts the worker thread on this coordination (below-normal priority).
    // False when one already runs.
    bool StartWorkerThread();
    // True from StartWorkerThread until the thread procedure has ended.
    bool IsWorkerThreadRunning() const { return m_bWorkerRunning.load(); }
    // Worker threads of all coordinations that have not ended yet.
    static int GetRunningWorkerThreads();
    // Cycles the worker thread has run since it started.
    long GetCycleCount() const { return m_nCycles.load(); }
    // The wait before the first cycle of threads started from now on
    // (module-wide; tests shorten it).
    static void SetStartDelay(std::chrono::milliseconds delay);
    static std::chrono::milliseconds GetStartDelay();

    int GetTask() const { return m_nTask.load(); }
    int GetState() const { return m_nState.load(); }
    // The link word the worker thread keeps (byte 0: connected, byte 1: a
    // request in flight).
    int GetLinkWord() const { return m_nLinkWord.load(); }
    bool IsPlcConnected() const { return (m_nLinkWord.load() & 0xFF) != 0; }
    // Milliseconds since the worker's client last took a reply of the PLC
    // (refused replies do not count); -1 when none has come on the link of
    // the running worker thread (and when no worker runs).
    int GetMsSinceReply() const;
    // The link word as a cycle step sees it (tests set it without a PLC).
    void SetLinkWord(int linkWord) { m_nLinkWord.store(linkWord); }
    // The PLC client's reply time-out for threads started from now on
    // (module-wide; tests shorten it).
    static void SetPlcReplyTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds GetPlcReplyTimeout();
    // One cycle of the worker: the PLC link, the cycle message, the link
    // word, the cycle step. The benchmark runs it too.
    void WorkerCycle(CKrvPlcClient& client);
    CNcCreateThread& GetNcCreateThread() { return m_NcCreateThread; }
    // Joins the questions to the host that were answered after their bound;
    // answers how many are still open.
    int ReapHostQuestions();

    // The changes of the PLC link that the worker's client reported, each a
    // line for the operator, oldest first (the oldest are dropped beyond
    // kLinkEventsKept); taking them empties the list.
    struct LinkEventLine {
        std::string text;
        bool nothingListens = false;  // the connection was refused
    };
    static constexpr std::size_t kLinkEventsKept = 256;
    std::vector<LinkEventLine> TakeLinkEvents();
    void AddLinkEvent(LinkEventLine line);

protected:
    // What the worker thread pauses on. Made with the thread, on the thread
    // that starts it, so that a worker that only pauses and stops (a start
    // and shut-down) takes nothing from the heap.
    struct WorkerPause {
        std::mutex mutex;
        std::condition_variable_any wake;
    };
    // The thread procedure: start delay, then cycles while the PLC data of
    // machine type 8 exist, no stop is requested and the host window lives.
    void WorkerThreadProc(std::stop_token stop, WorkerPause& pause);
    // Sleeps the pause; false when stop was requested meanwhile.
    static bool PauseFor(std::stop_token& stop, WorkerPause& on, std::chrono::milliseconds pause);
    // Sends a question to the host's window on a thread of its own and waits
    // for the answer at most bound; 0 without a window or when no answer came
    // in time (the question then stays open until the host answers).
    intptr_t SendBounded(unsigned msg, uintptr_t wParam, std::unique_ptr<krv::MessagePayload> payload,
                         std::chrono::milliseconds bound);
    // StartTask with the task lock held by the caller.
    bool StartTaskLocked(const CNcProgramJob* ncProgram, int type);
    // Posts msg to the host's main window (nothing without one).
    static void PostToHost(unsigned msg, uintptr_t wParam, intptr_t lParam = 0);

    // Guarded by m_TaskLock: the task and state fields, the result fields,
    // the program copy (the fields are atomic only so that the unlocked
    // queries read them whole).
    krv::BinarySemaphore m_TaskLock;
    std::atomic<int> m_nTask{kTaskNone};
    std::atomic<int> m_nState{0};
    int m_nResult = 0;
    bool m_bResultPending = false;
    std::shared_ptr<CNcProgramJob> m_pNcProgramCopy;  // shared with a running generation
    CNcCreateThread m_NcCreateThread;
    std::atomic<bool> m_bToolRequests{false};
    std::atomic<bool> m_bStartWithoutPlc{false};
    std::atomic<int> m_nLinkWord{0};

private:
    struct HostQuestion;
    std::mutex m_QuestionMutex;  // guards m_OpenQuestions
    std::vector<std::shared_ptr<HostQuestion>> m_OpenQuestions;
    std::mutex m_LinkEventMutex;  // guards m_LinkEvents
    std::vector<LinkEventLine> m_LinkEvents;
    std::mutex m_ThreadMutex;  // guards m_WorkerThread against Start/Stop races
    std::jthread m_WorkerThread;
    std::atomic<bool> m_bWorkerRunning{false};
    // The end of the worker thread of the last start, told to StopWorker. It
    // is shared with that thread, which tells it after its last use of this
    // object: a thread left to end by itself may outlive the object.
    struct WorkerEnd {
        std::mutex mutex;
        std::condition_variable told;
        bool ended = false;
        WorkerPause pause;
    };
    std::shared_ptr<WorkerEnd> m_pWorkerEnd;
    std::atomic<bool> m_bStopTimedOut{false};
    std::atomic<long> m_nCycles{0};
    long m_nRepliesSeen = 0;                                      // worker thread only
    std::atomic<std::chrono::steady_clock::rep> m_tLastReply{0};  // 0: no reply yet
};

class CTaskCoordination_Krv : public CTaskCoordination {
    DECLARE_DYNCREATE(CTaskCoordination_Krv)

public:
    // Program-start states.
    static constexpr int kStateIdle = 0;
    static constexpr int kStateAbortReset = 1;
    static constexpr int kStateSelect = 60;
    static constexpr int kStateAbortRun = 68;
    // Place states of the magazine places.
    static constexpr int kPlacePrepared = 3;
    static constexpr int kPlaceInMachining = 4;
    // Host texts of the program start.
    static constexpr unsigned kTextStarted = 33245;
    static constexpr unsigned kTextRunning = 33248;
    static constexpr unsigned kTextPartDone = 33250;
    static constexpr unsigned kTextEndedWithoutPart = 33258;
    static constexpr unsigned kTextStartFailed = 35238;
    static constexpr unsigned kTextBusy = 33240;
    static constexpr unsigned kTextClampAssignment = 35237;

    CTaskCoordination_Krv() = default;
    ~CTaskCoordination_Krv() override;

    bool StartTask(const CNcProgramJob* ncProgram, int type) override;
    // Write "MPF0004" into the NC directory and start it (task 6). Nothing
    // is written while a task or a program start is under way or the task
    // lock is not had: number 1001 with the host's busy text, which Report
    // leaves to the caller's own words. A program that cannot be written
    // carries number 3001 with its file and the system's reason. Nothing is
    // posted: the caller reports it.
    krv::Outcome StartFindViceProgram() override;
    krv::Outcome StartReferenceProgram() override;
    // Task 5: the next cycle drops the pending task and, when a program start
    // is under way, raises the abort. False when the task lock is not had.
    bool AbortTask() override;
    // False when the PLC data cannot be had.
    bool SendNumberToPlc(const CErrorEntry& entry) override;
    bool SendNumber9999ToPlc() override;
    bool SetToolRequestsOn(bool on) override;
    bool GetToolRequestsOn() const override { return m_bToolRequests.load(); }
    void CycleStep() override;
    // Copies and then deletes the mounted programs; false (nothing deleted)
    // when a copy failed.
    bool MountNcPrograms() override;

    // The program name (copy taken under the task lock).
    std::string GetProgramName();
    bool IsAborting() const { return m_bAbort.load(); }
    // Parts booked since this coordination was made.
    int GetBookedParts() const { return m_nBookedParts.load(); }

    // True when any of A, B, C differs by 0.01 or more.
    static bool SwivelAnglesDiffer(const CSchwenkwinkel& a, const CSchwenkwinkel& b);
    // The one line of "FILLAV.TAB" for a program in an NC directory: the
    // directory, a backslash and the name, with the controller's CR LF.
    static std::string ProgramSelectLine(const std::string& ncDirectory, const std::string& programName);
    // Writes "FILLAV.TAB" into the NC directory (replaced atomically).
    bool WriteProgramSelectFile();

private:
    // What a program-start step does to the machine once the PLC data are
    // given back.
    enum class MachineAction { None, PreparedToMachining, MachiningToPrepared, Book };

    krv::Outcome StartMpf0004(bool referencing);
    // The machine takes what the PLC reports (the caller holds the machine):
    // the first machining unit its tool, swivel angles and position, each
    // clamp unit its two states (bit i of the magazine word, flags 2 and 4,
    // marked valid in flags 1 and 3) and its position, with its contour
    // rebuilt when either changed. The clamp positions are also kept in the
    // installation's file; the answer is the warning to tell the host (once
    // the machine is given back) when they could not be, empty otherwise.
    std::string SyncMachineFromPlc(CMachine& machine);
    void SyncUnitFromPlc(CMachine& machine, CSavePLC_Daten& plc);
    std::string SyncClampsFromPlc(CMachine& machine);
    // Machined places whose part no clamp holds any more (none of the
    // clamps of its identifier's place closed in the magazine word) are
    // cleared with that place, and the PLC's place mask emptied; 1080 and
    // 1079 (30) tell the host.
    void ReleaseEmptiedPlaces(CMachine& machine);
    void ToolRequests();
    // The failure of a task or of a start step comes back as its record;
    // CycleStep posts it once the machine or the PLC data are given back.
    krv::Outcome DispatchTask(CMachine& machine);
    krv::Outcome ProgramStartStep(CPLC_Daten_Krv& record, MachineAction& action);
    void RunMachineAction(MachineAction action);
    bool CheckClampAssignment(CMachine& machine, int clampCount);
    // Back to idle, with the record of the failed start.
    krv::Outcome StartFailure();
    // Posts the record of a failure to the host (a failed start also as the status text).
    void ReportFailure(const krv::Outcome& outcome);
    bool SendToPlc(CPLC_Daten_Krv& record, int w1, int w2, int w3, const char* text);
    // Posts the status text when it is not the one posted last in this start.
    void PostStatusTextOnChange(unsigned textId);
    static void SetPlacesPrepared(CMachine& machine);
    // The record of a failure: number and group, detail 1 the host's text.
    static krv::Outcome Failure(krv::ErrorNumber number, int group, unsigned textId);
    static constexpr int kStartFailedGroup = 64;

    std::atomic<bool> m_bAbort{false};
    std::atomic<int> m_nBookedParts{0};
    std::string m_strProgramName;    // guarded by m_TaskLock
    unsigned m_nLastStatusText = 0;  // guarded by m_TaskLock
    // The clamp positions (ClampPositionsText) that could not be kept and
    // whose failure was told; empty once a keeping succeeds. Guarded by m_TaskLock.
    std::string m_strUnkeptClampPositions;
};
