// The task coordination's worker thread: its cycle, its PLC link against the
// PLC simulator, and its bounded stop.

#include "production/TaskCoordination.h"

#include <thread>

#include <gtest/gtest.h>

#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/tests/ManagerTestSupport.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/SaveMachine.h"
#include "platform/HostWindow.h"
#include "platform/Settings.h"
#include "production/ErrorEntry.h"
#include "production/KrvPlcClient.h"
#include "production/PLC_Daten_Krv.h"
#include "production/SavePLC_Daten.h"
#include "tools/PlcSimulator.h"

namespace {

using namespace std::chrono_literals;

// Fixture that gives a coordination one registered machine whose PLC data, machine proxy and host
// window are all members here, reached through the global manager and the host link. Some tests
// start the worker thread and poll for its effects, others call CycleStep on the test thread so
// that each step can be checked on its own.
class TaskCoordinationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager_.m_pMainWindow = &window_;
        access_ = krvtest::AddDefaultMachine(manager_);
        access_->m_pSavePLCDaten = &plcProxy_;
        access_->m_pSaveMachine = &machineProxy_;
        g_pGlobalMachineManager = &manager_;
        krv::SetHostLink(&manager_);
        krv::ResetMainWindowCheck();
        // The start delay is static and so outlives the test; TearDown puts kStartDelay back.
        CTaskCoordination::SetStartDelay(0ms);
    }
    void TearDown() override
    {
        // Stop comes first, because a running worker still uses the PLC data, the window and the
        // global manager that the next lines take away.
        tc_.Stop();
        CTaskCoordination::SetStartDelay(CTaskCoordination::kStartDelay);
        // The proxies are fixture members and are destroyed before manager_, so the machine entry
        // must not keep pointers to them.
        access_->m_pSavePLCDaten = nullptr;
        access_->m_pSaveMachine = nullptr;
        krv::SetHostLink(nullptr);
        krv::ResetMainWindowCheck();
        g_pGlobalMachineManager = nullptr;
    }

    // Waits until pred holds (at most 3 s).
    template <class Pred>
    static bool Eventually(Pred pred)
    {
        // 300 rounds of 10 ms give the 3 s. The predicate is evaluated again after the loop, so it
        // must be repeatable and free of side effects.
        for (int i = 0; i < 300 && !pred(); ++i)
            std::this_thread::sleep_for(10ms);
        return pred();
    }

    // Declaration order matters: members are destroyed in reverse, so tc_ goes first, each proxy
    // before the object it points to, and the window last.
    krv::RecordingHostWindow window_;
    CGlobalMachineManager manager_;
    CGlobalMachineAccess* access_ = nullptr;
    CPLC_Daten_Krv plc_;
    CSavePLC_Daten plcProxy_{&plc_};
    CMachine machine_;
    CSaveMachine machineProxy_{&machine_};
    CTaskCoordination_Krv tc_;
};

TEST_F(TaskCoordinationTest, WorkerCyclesUntilStoppedAndCanBeStartedAgain)
{
    ASSERT_TRUE(tc_.StartWorkerThread());
    EXPECT_FALSE(tc_.StartWorkerThread());  // one thread per coordination
    EXPECT_TRUE(Eventually([&] { return tc_.GetCycleCount() >= 3; }));
    EXPECT_EQ(CTaskCoordination::GetRunningWorkerThreads(), 1);
    tc_.Stop();
    EXPECT_FALSE(tc_.IsWorkerThreadRunning());
    EXPECT_EQ(CTaskCoordination::GetRunningWorkerThreads(), 0);
    const long cycles = tc_.GetCycleCount();
    // Long enough for a surviving worker to show itself by raising the count.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(tc_.GetCycleCount(), cycles);  // nothing runs after Stop

    ASSERT_TRUE(tc_.StartWorkerThread());
    EXPECT_TRUE(Eventually([&] { return tc_.GetCycleCount() >= 1; }));
    EXPECT_EQ(tc_.GetLinkWord(), 0);  // no machine data, so no PLC address
}

TEST_F(TaskCoordinationTest, StopCutsTheStartDelayShort)
{
    // With a 10 s delay and a 1 s limit below, the test passes only if Stop interrupts the wait
    // instead of sitting it out.
    CTaskCoordination::SetStartDelay(10s);
    ASSERT_TRUE(tc_.StartWorkerThread());
    const auto start = std::chrono::steady_clock::now();
    tc_.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(tc_.GetCycleCount(), 0);
    EXPECT_FALSE(tc_.IsWorkerThreadRunning());
}

TEST_F(TaskCoordinationTest, WorkerEndsByItselfWhenThePlcDataOrTheHostWindowAreGone)
{
    // Starting still succeeds without PLC data; it is the thread that then ends, before it counts
    // a cycle.
    access_->m_pSavePLCDaten = nullptr;
    ASSERT_TRUE(tc_.StartWorkerThread());
    EXPECT_TRUE(Eventually([&] { return !tc_.IsWorkerThreadRunning(); }));
    EXPECT_EQ(tc_.GetCycleCount(), 0);
    // Stop is also called on a thread that has already ended, and the coordination can be started
    // again afterwards.
    tc_.Stop();

    access_->m_pSavePLCDaten = &plcProxy_;
    ASSERT_TRUE(tc_.StartWorkerThread());
    EXPECT_TRUE(Eventually([&] { return tc_.GetCycleCount() >= 1; }));
    window_.SetAlive(false);
    EXPECT_TRUE(Eventually([&] { return !tc_.IsWorkerThreadRunning(); }));
}

TEST_F(TaskCoordinationTest, AbortRunsThroughTheAbortStateBackToIdle)
{
    // No worker runs here. The first step clears the task to 0 and enters state 1, which still
    // counts as busy; the second step returns to state 0.
    ASSERT_TRUE(tc_.AbortTask());
    EXPECT_TRUE(tc_.IsTask(CTaskCoordination::kTaskAbort));
    tc_.CycleStep();  // dispatch takes the abort, the idle state sees it
    EXPECT_EQ(tc_.GetTask(), 0);
    EXPECT_EQ(tc_.GetState(), 1);
    EXPECT_TRUE(tc_.IsBusy());
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetState(), 0);
    EXPECT_FALSE(tc_.IsAborting());
    EXPECT_FALSE(tc_.IsBusy());
}

TEST_F(TaskCoordinationTest, CycleIsSkippedWhileTheHostHoldsTheMachine)
{
    CPointerSaveMachine handle;
    ASSERT_TRUE(machineProxy_.LockMachine(handle, "test", 1));
    // Keeps the wait for the held machine short, so CycleStep on this thread returns soon. The
    // abort stays pending and is taken by the first step after the release.
    machineProxy_.SetLockWait(1, 10ms);
    tc_.AbortTask();
    tc_.CycleStep();
    EXPECT_TRUE(tc_.IsTask(CTaskCoordination::kTaskAbort));  // not dispatched
    machineProxy_.ReleasePointer(handle);
    tc_.CycleStep();
    EXPECT_EQ(tc_.GetTask(), 0);
}

TEST_F(TaskCoordinationTest, WorkerKeepsThePlcLinkAndPostsTheCycleOnlyWhileItIsUp)
{
    krv::PlcSimulator plc;
    // Port 0 lets the system pick a free port, which is why the real one is read back and written
    // to the settings below.
    ASSERT_TRUE(plc.Start("127.0.0.1", 0));
    plc.SetToolNumber(12);
    CMachineData_Krv data;
    data.m_ByteArrayIpAdresseCNC_Server = {127, 0, 0, 1};
    access_->m_pMachineData = &data;
    krv::Settings::Instance().SetDword(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue, plc.GetPort());
    CTaskCoordination::SetPlcReplyTimeout(300ms);
    manager_.m_MainKonfiguration.m_bBueroVersion = false;  // an office installation never connects

    ASSERT_TRUE(tc_.StartWorkerThread());
    // Seeing tool number 12 in the proxy proves that data was read over the link, not just that a
    // connection was opened.
    EXPECT_TRUE(Eventually([&] { return tc_.IsPlcConnected() && plcProxy_.GetWerkzeugNr() == 12; }));
    EXPECT_TRUE(plcProxy_.GetConnectState());
    EXPECT_TRUE(Eventually([&] { return window_.CountOf(1077) >= 2; }));

    // The PLC goes away: the link drops and the cycle message stops.
    plc.SetFault(krv::PlcSimulator::Fault::Refuse, false);
    EXPECT_TRUE(Eventually([&] { return !tc_.IsPlcConnected(); }));
    std::this_thread::sleep_for(120ms);  // a cycle posted before the drop may still arrive
    const std::size_t posted = window_.CountOf(1077);
    const long cycles = tc_.GetCycleCount();
    // Three more cycles show that the worker is still running, so the unchanged message count
    // comes from the lost link and not from a stalled thread.
    EXPECT_TRUE(Eventually([&] { return tc_.GetCycleCount() >= cycles + 3; }));
    EXPECT_EQ(window_.CountOf(1077), posted);
    EXPECT_FALSE(plcProxy_.GetConnectState());

    // Back again: the worker reconnects by itself.
    plc.SetFault(krv::PlcSimulator::Fault::None);
    EXPECT_TRUE(Eventually([&] { return tc_.IsPlcConnected(); }));
    EXPECT_TRUE(Eventually([&] { return window_.CountOf(1077) > posted; }));

    // Must happen inside the test: plc and data are locals that are gone before TearDown runs, and
    // the worker uses both.
    tc_.Stop();
    EXPECT_FALSE(tc_.WasStopTimedOut());
    // The settings and the reply timeout are shared by the whole process, so they are reset for
    // later tests.
    krv::Settings::Instance().DeleteValue(krv::plc::kPlcSettingsKey, krv::plc::kPlcPortValue);
    CTaskCoordination::SetPlcReplyTimeout(CKrvPlcClient::kReplyTimeout);
    access_->m_pMachineData = nullptr;
}

TEST_F(TaskCoordinationTest, NumberRequestsGoToThePlcData)
{
    CErrorEntry entry;
    // Only the last five digits are expected in the request: 1234567 becomes 34567.
    entry.m_nNummer = 1234567;
    EXPECT_TRUE(tc_.SendNumberToPlc(entry));
    EXPECT_EQ(plc_.m_nNummerAnforderung, 34567);
    EXPECT_TRUE(tc_.SendNumber9999ToPlc());
    EXPECT_EQ(plc_.m_nNummerAnforderung, 9999);
    access_->m_pSavePLCDaten = nullptr;
    EXPECT_FALSE(tc_.SendNumber9999ToPlc());
}

// A coordination whose cycle step hangs until it is let go.
class HangingCoordination : public CTaskCoordination_Krv {
public:
    void CycleStep() override
    {
        // Tells the test that the worker is inside the step. The loop below looks only at letGo,
        // so a stop request cannot end it.
        entered.store(true);
        while (!letGo.load())
            std::this_thread::sleep_for(1ms);
    }
    // Atomic because the worker and the test thread each read what the other writes.
    std::atomic<bool> entered{false};
    std::atomic<bool> letGo{false};
};

TEST_F(TaskCoordinationTest, StopIsBoundedAndReportsAThreadThatDidNotEnd)
{
    auto hanging = std::make_unique<HangingCoordination>();
    ASSERT_TRUE(hanging->StartWorkerThread());
    ASSERT_TRUE(Eventually([&] { return hanging->entered.load(); }));
    const auto start = std::chrono::steady_clock::now();
    // The step hangs, so the 100 ms run out and the call returns false with the thread still
    // running. The 2 s limit below leaves room for a slow test machine.
    EXPECT_FALSE(hanging->StopWorker(100ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(hanging->WasStopTimedOut());
    EXPECT_TRUE(hanging->IsWorkerThreadRunning());
    // Let go, the thread ends by itself (its stop stays requested).
    hanging->letGo.store(true);
    // The thread must be gone before the object is destroyed, since it runs in that object's
    // members.
    EXPECT_TRUE(Eventually([&] { return !hanging->IsWorkerThreadRunning(); }));
    EXPECT_TRUE(hanging->StopWorker(100ms));
    hanging.reset();
}

}  // namespace
