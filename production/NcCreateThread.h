#pragma once
// CNcCreateThread: runs one NC program generation at a time on a thread of
// its own, so that the worker thread and the host's user interface stay
// responsive while the program merges its channels, checks collisions and
// writes "MPF0001".
//
// The task coordination hands it a job (the program and a machine argument),
// starts it and polls it. The generation runs without the lock; the thread
// takes the lock only to store its result.
//
// Threads end cooperatively. WaitForEnd asks the user after every 10 s of
// waiting whether to give the generation up; on yes the wait ends at once:
// the result is 1, the host shows that the generation was given up, and the
// generation is asked to cancel and left to end on its own (it stores
// nothing, and the job goes with it). The thread is never killed, so no lock it holds is
// left taken and the program copy is never left half built for another user:
// the thread keeps its job alive until it has ended. A wait with a bound that
// runs out leaves the thread to end on its own (WasAbandoned); its state
// lives with the thread, so nothing it touches goes away under it.

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Object.h"
#include "platform/Semaphore.h"

class CMachine;
class CNcProgramJob;

class CNcCreateThread : public CObject {
    DECLARE_DYNCREATE(CNcCreateThread)

public:
    // Error record of a failed generation whose program set none.
    static constexpr unsigned kTextGeneration = 35010;
    // The question after every 10 s of waiting, and the box after giving up.
    static constexpr unsigned kTextAskGiveUp = 35019;
    static constexpr unsigned kTextGivenUp = 35020;
    static constexpr std::chrono::milliseconds kAskEvery{10000};

    CNcCreateThread();
    CNcCreateThread(const CNcCreateThread&) = delete;
    CNcCreateThread& operator=(const CNcCreateThread&) = delete;
    // Asks a running generation to cancel and waits for it (at most the
    // destruction bound), else leaves it to end on its own.
    ~CNcCreateThread() override;

    // Stores the job under the lock (waiting at most timeoutMs); false while a
    // generation runs or when the lock is not had. The thread shares the job
    // until it has ended.
    bool SetJob(CMachine* machine, std::shared_ptr<CNcProgramJob> program, int timeoutMs);
    // Program and machine argument back to none (no generation may run).
    void ResetJob();
    // Starts the generation of the job: false (result 1) when one runs, no job
    // is set or the thread cannot be made; false, nothing changed, when the
    // lock is not had.
    bool Start(int timeoutMs);
    // Answers whether the generation still runs; when not, result = its
    // result. True (running), result untouched, when the lock is not had.
    bool GetResult(int& result, int timeoutMs);
    // How a wait ended: true when no generation runs any more; givenUp when
    // the user gave it up, which the caller then shows (kTextGivenUp).
    struct [[nodiscard]] WaitEnd {
        bool ended = false;
        bool givenUp = false;
        explicit operator bool() const { return ended; }
    };
    // Waits until no generation runs; asks the user after every 10 s whether
    // to give it up. Not ended when the bound ran out first (the generation
    // is then left to end on its own).
    WaitEnd WaitForEnd(int timeoutMs, std::chrono::milliseconds bound = std::chrono::milliseconds::max());
    // Shows the user that the generation was given up.
    static void ReportGivenUp();
    bool IsRunning();
    // True when a wait gave the last generation up while it still ran.
    bool WasAbandoned() const;

    // The waits between the questions (tests shorten it; module-wide).
    static void SetAskInterval(std::chrono::milliseconds interval);

private:
    struct State;
    static void ThreadProc(std::shared_ptr<State> state);
    // Joins a thread that has ended; the caller holds m_ThreadMutex.
    void ReapThread();

    std::shared_ptr<State> m_pState;
    std::mutex m_ThreadMutex;  // guards m_Thread (taken before the state's lock)
    std::jthread m_Thread;
};
