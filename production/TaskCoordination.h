#pragma once
// CTaskCoordination and CTaskCoordination_Krv: the module's link between the
// host's requests and the machine. The coordination owns the module's worker
// thread, which about every 100 ms runs one step of the coordination
// (CycleStep) until it is asked to stop.
//
// Stand-in for the task coordination of production control: the worker
// thread, its stop and the task and state fields are real, but there is no
// PLC link and no NC generation yet. The thread never connects to a PLC (the
// link word stays 0, "not connected"), and a cycle step only takes the task
// lock, takes the machine through its locked proxy for the dispatch of the
// tasks that need no NC program (abort and the start of a program, which
// without a PLC link is dropped), and runs the idle and abort states of the
// program start. StartTask answers false: there is no NC generation to start.
//
// Threads: the host's user-interface thread calls the operations; the worker
// thread runs WorkerThreadProc and CycleStep. Stop is cooperative: it asks the
// thread to stop (std::jthread's stop token, which also cuts every wait of the
// thread short) and joins it, so after Stop nothing of the coordination runs
// any more and whatever the thread used may be deleted.

#include <atomic>
#include <chrono>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "platform/Object.h"
#include "platform/Semaphore.h"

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
    // No NC generation in this build: false, nothing changes.
    virtual bool StartTask(CObject* ncProgram, int type);
    virtual bool StartFindViceProgram() { return false; }
    virtual bool StartReferenceProgram() { return false; }
    virtual bool AbortTask() { return true; }
    virtual bool SetToolRequestsOn(bool on) { (void)on; return true; }
    virtual bool GetToolRequestsOn() const { return true; }
    virtual void SetStartWithoutPlc(bool on) { m_bStartWithoutPlc.store(on); }
    virtual bool GetStartWithoutPlc() const { return m_bStartWithoutPlc.load(); }
    // One step of the coordination, run by the worker thread (base: nothing).
    virtual void CycleStep() {}
    // Asks the worker thread to stop and waits until it has ended. Harmless
    // when no thread runs; the coordination can start a new thread afterwards.
    virtual void Stop();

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
    // The link word the worker thread keeps (byte 0: connected). Always 0 here.
    int GetLinkWord() const { return m_nLinkWord.load(); }

protected:
    // The thread procedure: start delay, then cycles while the PLC data of
    // machine type 8 exist, no stop is requested and the host window lives.
    void WorkerThreadProc(std::stop_token stop);
    // Sleeps the pause; false when stop was requested meanwhile.
    static bool PauseFor(std::stop_token& stop, std::chrono::milliseconds pause);

    krv::BinarySemaphore m_TaskLock;          // guards task, state and result
    std::atomic<int> m_nTask{kTaskNone};
    std::atomic<int> m_nState{0};
    int m_nResult = 0;
    bool m_bResultPending = false;
    std::atomic<bool> m_bStartWithoutPlc{false};
    std::atomic<int> m_nLinkWord{0};

private:
    std::mutex m_ThreadMutex;                 // guards m_WorkerThread against Start/Stop races
    std::jthread m_WorkerThread;
    std::atomic<bool> m_bWorkerRunning{false};
    std::atomic<long> m_nCycles{0};
};

class CTaskCoordination_Krv : public CTaskCoordination {
    DECLARE_DYNCREATE(CTaskCoordination_Krv)

public:
    CTaskCoordination_Krv() = default;
    ~CTaskCoordination_Krv() override;

    bool StartTask(CObject* ncProgram, int type) override;
    // Writing "MPF0004" needs the NC program of this machine, which this build
    // does not have yet: false, nothing changes.
    bool StartFindVice() { return StartFindViceProgram(); }
    bool StartReferenceRun() { return StartReferenceProgram(); }
    // Task 5: the next cycle clears the pending task and, when a program start
    // is under way, raises the abort.
    bool AbortTask() override;
    bool SetToolRequestsOn(bool on) override;
    bool GetToolRequestsOn() const override { return m_bToolRequests.load(); }
    void CycleStep() override;

    const std::string& GetProgramName() const { return m_strProgramName; }
    bool IsAborting() const { return m_bAbort.load(); }

private:
    // The task dispatch on the locked machine.
    void DispatchTask();
    // The idle and abort states of the program start.
    void ProgramStartStep();

    std::atomic<bool> m_bToolRequests{false};
    std::atomic<bool> m_bAbort{false};
    std::string m_strProgramName;
};
