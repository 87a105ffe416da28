#pragma once
// CTaskCoordination and CTaskCoordination_Krv: the module's link between the
// host's requests and the machine. The coordination owns the module's worker
// thread, which about every 100 ms runs one step of the coordination
// (CycleStep) until it is asked to stop.
//
// The worker thread keeps the PLC link (CKrvPlcClient, on its own stack):
// each cycle it connects while the link is down (not on an office
// installation) or polls the PLC while it is up and then posts the cycle
// message 1077, stores the client's link word in the PLC data, runs one
// CycleStep, and spends the cycle pause handling the socket's events.
//
// Stand-in for the program start of production control: there is no NC
// generation yet. StartTask, StartFindViceProgram and StartReferenceProgram
// answer false and change nothing; a cycle step takes the task lock, takes
// the machine through its locked proxy for the dispatch of the tasks that
// need no NC program (abort; a program start, which is dropped), and runs
// the idle and abort states of the program start.
//
// Lock order (every thread, every step): task lock, then the machine lock,
// then the PLC-data lock. A lock of a later kind is never held while one of
// an earlier kind is waited for, and every wait is bounded (task lock 100 ms
// in the cycle, 5000 ms in the host's calls; the proxies 100 x 100 ms).
//
// Threads: the host's user-interface thread calls the operations; the worker
// thread runs WorkerThreadProc and CycleStep. Stop is cooperative: it asks the
// thread to stop (std::jthread's stop token, which also cuts every wait of the
// thread short) and waits for it with a bound (30 s). A thread that ended is
// joined, so nothing of the coordination runs any more and whatever the
// thread used may be deleted; one that did not end within the bound is
// reported (process log, WasStopTimedOut) and left to end on its own, as no
// thread is ever killed.

#include <atomic>
#include <chrono>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "platform/Object.h"
#include "platform/Semaphore.h"

class CErrorEntry;
class CKrvPlcClient;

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
    // No NC generation in this build yet: false, nothing changes.
    virtual bool StartTask(CObject* ncProgram, int type);
    virtual bool StartFindViceProgram() { return false; }
    virtual bool StartReferenceProgram() { return false; }
    virtual bool AbortTask() { return true; }
    // A number for the PLC (sent once with the next data telegram): the
    // entry's number modulo 100000, or 9999. Base: true, nothing else.
    virtual bool SendNumberToPlc(const CErrorEntry& entry) { (void)entry; return true; }
    virtual bool SendNumber9999ToPlc() { return true; }
    virtual bool SetToolRequestsOn(bool on) { (void)on; return true; }
    virtual bool GetToolRequestsOn() const { return true; }
    virtual void SetStartWithoutPlc(bool on) { m_bStartWithoutPlc.store(on); }
    virtual bool GetStartWithoutPlc() const { return m_bStartWithoutPlc.load(); }
    // One step of the coordination, run by the worker thread (base: nothing).
    virtual void CycleStep() {}
    // Asks the worker thread to stop and waits until it has ended, at most
    // the stop bound. Harmless when no thread runs; the coordination can
    // start a new thread afterwards.
    virtual void Stop();
    // The same with a given bound; false when the thread did not end in time.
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
    // The PLC client's reply time-out for threads started from now on
    // (module-wide; tests shorten it).
    static void SetPlcReplyTimeout(std::chrono::milliseconds timeout);
    // One cycle of the worker: the PLC link, the cycle message, the link
    // word, the cycle step. The benchmark runs it too.
    void WorkerCycle(CKrvPlcClient& client);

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
    std::atomic<bool> m_bStopTimedOut{false};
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
    // False when the PLC data cannot be had.
    bool SendNumberToPlc(const CErrorEntry& entry) override;
    bool SendNumber9999ToPlc() override;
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
