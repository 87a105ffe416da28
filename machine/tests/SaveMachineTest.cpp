// The locked machine proxy with real threads: one holder at a time, waiters
// that get the machine when the holder lets go, time-outs that fail without
// touching the machine, and tool reads that never wait.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/SharedCopy.h"
#include "machine/Machine.h"
#include "machine/MachinePointer.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "machine/ToolData.h"
#include "machine/ToolStock.h"
#include "machine/ToolStockManager.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Builds one stock of four tools for machine 8. The radius of the first tool serves as a marker:
// by reading it back, a test knows which state of the stocks it sees.
std::unique_ptr<CToolStockManager> StocksWithRadius(double radius)
{
    auto manager = std::make_unique<CToolStockManager>();
    manager->m_nMaschine = 8;
    auto stock = std::make_unique<CToolStock>();
    stock->Init(8, 0, 4, 0);
    CToolDataArray tools;
    stock->GetAllToolData(tools);
    tools[0].m_dRadius1 = radius;
    // Just one tool gets type 1, so a place map asked for type 1 has exactly one entry.
    tools[0].m_nWzTyp = 1;
    // The edits were made in a local array and reach the stock through this call.
    stock->SetAllToolData(tools);
    manager->m_StockList.push_back(std::move(stock));
    return manager;
}

// Reads through the proxy, so the answer depends on the calling thread: the holder sees the live
// machine, other threads see the snapshot. A result of -1 stands for a failed read, as it can't be
// a real radius.
double RadiusOfPlace1(CSaveMachine& proxy)
{
    CToolData tool;
    if (!proxy.GetToolData(CToolPlace(1, 0, 8, 0, CToolPlace::kArtMagazine), tool))
        return -1.0;
    return tool.m_dRadius1;
}

class SaveMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine_.SetMachineKey(8);
        machine_.m_Bearbeitungseinheiten.Add(std::make_unique<CBearbeitungseinheit>(8));
        machine_.m_Spanneinheiten.Add(std::make_unique<CSpanneinheit>());
        machine_.m_Spanneinheiten.Add(std::make_unique<CSpanneinheit>());
        // Installed before the proxy is created, so the stocks are there from its first use on.
        machine_.SetToolStockManager(StocksWithRadius(5.0));
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        proxy_->SetLockWait(5, 20ms);  // about 100 ms instead of 10 s
    }

    // Declared before the proxy and therefore destroyed after it. The proxy keeps the machine's
    // address, so the order of these two members matters.
    CMachine machine_;
    std::unique_ptr<CSaveMachine> proxy_;
};

TEST_F(SaveMachineTest, GrantedHandleHoldsTheMachineAndNamesItsHolder)
{
    CPointerSaveMachine handle;
    EXPECT_EQ(handle.GetPointerMachine(), nullptr);
    EXPECT_EQ(handle.GetLine(), -1);

    ASSERT_TRUE(proxy_->LockMachine(handle, "Workflow.cpp", 42));
    EXPECT_EQ(handle.GetPointerMachine(), &machine_);
    EXPECT_EQ(handle.GetMachineKey(), 8);
    EXPECT_EQ(handle.GetSourceFile(), "Workflow.cpp");
    EXPECT_EQ(handle.GetLine(), 42);
    // The proxy knows its owner by the address of the handle, so the handle object has to stay
    // where it is while it holds the machine.
    EXPECT_EQ(proxy_->GetOwner(), &handle);
    EXPECT_NE(proxy_->DescribeLock().find("Workflow.cpp:42"), std::string::npos);

    EXPECT_TRUE(proxy_->ReleasePointer(handle));
    EXPECT_EQ(handle.GetPointerMachine(), nullptr);
    EXPECT_EQ(handle.GetMachineKey(), 0);
    EXPECT_EQ(handle.GetLine(), -1);
    EXPECT_TRUE(handle.GetSourceFile().empty());
    EXPECT_EQ(proxy_->GetOwner(), nullptr);
    EXPECT_EQ(proxy_->DescribeLock(), "free");

    // Releasing twice, or a handle that is not the owner, changes nothing.
    EXPECT_FALSE(proxy_->ReleasePointer(handle));
    CPointerSaveMachine stranger;
    EXPECT_FALSE(proxy_->ReleasePointer(stranger));
    // A null handle is refused like a stranger and must not be dereferenced.
    EXPECT_FALSE(proxy_->ReleasePointer(nullptr));
}

TEST_F(SaveMachineTest, SecondHandleFailsAfterTheWaitAndStaysEmpty)
{
    CPointerSaveMachine first;
    ASSERT_TRUE(proxy_->LockMachine(first, "A.cpp", 1));

    // Starts as true so that the false at the end must come from the call.
    bool granted = true;
    std::chrono::milliseconds waited{};
    {
        CPointerSaveMachine second;
        // Needs a real second thread, because the holding thread would be refused at once and no
        // wait could be measured.
        std::thread other([&] {
            const auto start = Clock::now();
            granted = proxy_->LockMachine(second, "B.cpp", 2);
            waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        });
        // Joining before the checks makes it valid to read granted and waited, which are plain
        // variables written by the other thread.
        other.join();
        EXPECT_FALSE(granted);
        EXPECT_EQ(second.GetPointerMachine(), nullptr);
        EXPECT_EQ(second.GetLine(), -1);
        // The full wait is 5 steps of 20 ms. The bound of 80 ms leaves room for timer inaccuracy
        // and still proves that the call waited.
        EXPECT_GE(waited, 80ms);
        EXPECT_NE(proxy_->GetLastLockFailure().find("A.cpp:1"), std::string::npos);
        // The handle that was never granted goes out of scope here: it must
        // not release the first holder's lock.
    }
    // second has been destroyed by now, so its destructor left the lock of first alone.
    EXPECT_EQ(proxy_->GetOwner(), &first);
    std::atomic<bool> countOk{true};
    std::thread probe([&] {
        // The start value 7 shows that a failed call overwrites the count with -1, which a caller
        // can't mistake for a real count.
        int count = 7;
        countOk = proxy_->GetBearbeitungseinheitCount(count);
        EXPECT_EQ(count, -1);
    });
    probe.join();
    EXPECT_FALSE(countOk);
    EXPECT_TRUE(proxy_->ReleasePointer(first));
}

TEST_F(SaveMachineTest, ALockedOperationOfTheHoldingThreadFailsAtOnceAndSaysWhy)
{
    CPointerSaveMachine first;
    ASSERT_TRUE(proxy_->LockMachine(first, "A.cpp", 1));
    const auto start = Clock::now();
    int count = 7;
    EXPECT_FALSE(proxy_->GetBearbeitungseinheitCount(count));
    // A wait for the lock would take about 100 ms, so staying under 80 ms means that none took
    // place.
    EXPECT_LT(Clock::now() - start, 80ms);  // no wait for its own lock
    EXPECT_EQ(count, -1);
    const std::string why = proxy_->GetLastLockFailure();
    EXPECT_NE(why.find("the calling thread holds the machine already"), std::string::npos) << why;
    // A time-out and a call by the holder itself have different messages, and they must not be
    // mixed up in the note.
    EXPECT_EQ(why.find("not had in time"), std::string::npos) << why;
    // The note names the operation's place in the proxy: "SaveMachine.cpp:<line>: ...".
    EXPECT_EQ(why.rfind("SaveMachine.cpp:", 0), 0u) << why;
    // Parses the digits behind the prefix and stops at the colon. A missing number would give 0
    // and fail.
    EXPECT_GT(std::atoi(why.c_str() + std::string_view("SaveMachine.cpp:").size()), 0) << why;
    EXPECT_EQ(proxy_->GetOwner(), &first);
    EXPECT_TRUE(proxy_->ReleasePointer(first));
}

// Three threads take handles and three run single operations, 40 times each. The test counts how
// many handle holders are inside at once and expects that number not to rise above one.
TEST_F(SaveMachineTest, TwoHoldersAtOnceAreImpossible)
{
    // Up to 200 steps of 10 ms are 2 s of patience. A time-out would make the exact totals at the
    // end fail.
    proxy_->SetLockWait(200, 10ms);
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    std::atomic<int> grants{0};
    std::atomic<int> counts{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        // t is captured by value, since the loop goes on changing it while the thread runs; the
        // counters are shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                if (t % 2 == 0) {
                    CPointerSaveMachine handle;
                    if (!proxy_->LockMachine(handle, "Thread.cpp", t))
                        continue;
                    ++grants;
                    const int now = ++inside;
                    int seen = maxInside.load();
                    // Raises the maximum without a lock. When another thread was faster, the
                    // exchange fails and loads the newer value into seen, and the loop ends as
                    // soon as now is no longer larger.
                    while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
                    }
                    // Stretches the time inside the lock, so a second holder would have a real
                    // chance to overlap and be counted.
                    std::this_thread::sleep_for(200us);
                    // Has to happen before the handle's destructor runs. Counting down after the
                    // release would let the next holder in first and show a 2 that was no overlap.
                    --inside;
                    // the handle's destructor hands the machine back
                } else {
                    // A locked single operation counts as a holder too.
                    int count = 0;
                    if (proxy_->GetSpanneinheitCount(count)) {
                        ++counts;
                        EXPECT_EQ(count, 2);
                    }
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(maxInside.load(), 1);
    // All 120 attempts must succeed, which shows that waiters aren't merely kept apart but do get
    // their turn.
    EXPECT_EQ(grants.load(), 3 * 40);
    EXPECT_EQ(counts.load(), 3 * 40);
    EXPECT_EQ(proxy_->DescribeLock(), "free");
}

TEST_F(SaveMachineTest, WaiterGetsTheMachineWhenTheHolderLetsGo)
{
    // Up to 100 steps of 100 ms, so the waiter can't run out of time before the release.
    proxy_->SetLockWait(100, 100ms);
    CPointerSaveMachine holder;
    ASSERT_TRUE(proxy_->LockMachine(holder, "Holder.cpp", 10));

    std::atomic<bool> released{false};
    std::atomic<bool> grantedAfterRelease{false};
    std::atomic<bool> granted{false};
    std::thread waiter([&] {
        CPointerSaveMachine handle;
        granted = proxy_->LockMachine(handle, "Waiter.cpp", 20);
        // Read directly after the grant: if the waiter had been let in while the holder still had
        // the machine, the flag would still be false.
        grantedAfterRelease = released.load();
        if (granted) {
            EXPECT_EQ(handle.GetPointerMachine(), &machine_);
            EXPECT_EQ(proxy_->GetOwner(), &handle);
        }
    });
    // Gives the waiter time to start and to be in its wait before the release.
    std::this_thread::sleep_for(150ms);
    // Set before the release, because the waiter can be running again before ReleasePointer
    // returns. The other order would make the test fail at random.
    released = true;
    const auto start = Clock::now();
    EXPECT_TRUE(proxy_->ReleasePointer(holder));
    // After the join the waiter's handle is destroyed too, so the lock has to be free again at the
    // end.
    waiter.join();
    EXPECT_TRUE(granted);
    EXPECT_TRUE(grantedAfterRelease);
    // A release wakes the waiter at once, not at the end of a 100 ms step.
    EXPECT_LT(Clock::now() - start, 90ms);
    EXPECT_EQ(proxy_->DescribeLock(), "free");
}

TEST_F(SaveMachineTest, HandleDestructorHandsTheMachineBack)
{
    {
        CPointerSaveMachine handle;
        // Uses the overload that takes a pointer to the handle.
        ASSERT_TRUE(proxy_->LockMachine(&handle, "Scope.cpp", 1));
    }
    EXPECT_EQ(proxy_->GetOwner(), nullptr);
    CPointerSaveMachine next;
    EXPECT_TRUE(proxy_->LockMachine(next, "Next.cpp", 2));
    // A handle that holds a machine cannot take a second one.
    EXPECT_FALSE(proxy_->LockMachine(next, "Next.cpp", 3));
    // The refused second request leaves the handle as it was, with the line of the first grant and
    // not 3.
    EXPECT_EQ(next.GetLine(), 2);
    // A handle can hand the machine back by itself, without the caller knowing the proxy. The
    // second call has nothing left and answers false.
    EXPECT_TRUE(next.Release());
    EXPECT_FALSE(next.Release());
}

TEST_F(SaveMachineTest, HolderThreadFailsAtOnceInsteadOfWaitingOnItself)
{
    // A full wait would now last 10 s, so the limit of one second further down clearly separates
    // refusing from waiting.
    proxy_->SetLockWait(100, 100ms);
    CPointerSaveMachine handle;
    ASSERT_TRUE(proxy_->LockMachine(handle, "Self.cpp", 5));
    const auto start = Clock::now();
    int count = 5;
    EXPECT_FALSE(proxy_->GetBearbeitungseinheitCount(count));
    EXPECT_EQ(count, -1);
    // -1 means that the operation didn't run. A real answer is the number of places, which is 0 or
    // more.
    EXPECT_EQ(proxy_->ChangePlaceStatus(4, 5), -1);
    // The bare lock isn't recursive either: the holder gets a refusal and not a second level that
    // it would have to undo.
    EXPECT_FALSE(proxy_->Lock());
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_EQ(proxy_->GetOwner(), &handle);
    EXPECT_TRUE(proxy_->ReleasePointer(handle));
}

// Unlock frees the semaphore but leaves the handle as owner, so nested work can use the machine.
// Lock takes the semaphore back, and the handle is then released as usual.
TEST_F(SaveMachineTest, UnlockLendsTheHoldersLockForNestedWork)
{
    CPointerSaveMachine handle;
    ASSERT_TRUE(proxy_->LockMachine(handle, "Outer.cpp", 1));
    ASSERT_TRUE(proxy_->Unlock());

    // While lent, single operations of any thread get the machine ...
    std::thread nested([&] {
        int count = 0;
        // A single operation needs just the semaphore and doesn't ask who the owner is.
        EXPECT_TRUE(proxy_->GetSpanneinheitCount(count));
        EXPECT_EQ(count, 2);
        // ... but no other handle: the owner still owns the machine, and the
        // refused attempt must not keep the semaphore.
        CPointerSaveMachine intruder;
        EXPECT_FALSE(proxy_->LockMachine(intruder, "Intruder.cpp", 2));
        EXPECT_EQ(intruder.GetPointerMachine(), nullptr);
    });
    nested.join();
    // Describes the semaphore, which is free while the machine is lent, although the handle still
    // is the owner.
    EXPECT_EQ(proxy_->DescribeLock(), "free");

    // Works only because the refused handle gave the semaphore back; otherwise this call would run
    // into the time-out.
    ASSERT_TRUE(proxy_->Lock());
    EXPECT_EQ(proxy_->GetOwner(), &handle);
    std::atomic<bool> blocked{true};
    std::thread other([&] {
        int count = 0;
        // The lock is held again, so the operation that worked a moment ago has to fail after its
        // wait.
        blocked = !proxy_->GetSpanneinheitCount(count);
    });
    other.join();
    EXPECT_TRUE(blocked);
    EXPECT_TRUE(proxy_->ReleasePointer(handle));
    EXPECT_EQ(proxy_->DescribeLock(), "free");
}

// A machine whose IsValidSide keeps the caller inside the lock until released.
class BlockingMachine : public CMachine {
public:
    // Reports that the call has arrived inside the lock and then keeps it there. Both flags are
    // atomic because the test thread reads one and sets the other while this loop runs.
    bool IsValidSide(int) override
    {
        entered = true;
        while (!go)
            std::this_thread::sleep_for(1ms);
        return true;
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> go{false};
};

TEST(SaveMachineLentTest, ReleaseWhileLentReleasesNothingItDidNotTake)
{
    BlockingMachine machine;
    CSaveMachine proxy(&machine);
    proxy.SetLockWait(5, 20ms);
    CPointerSaveMachine handle;
    ASSERT_TRUE(proxy.LockMachine(handle, "Outer.cpp", 1));
    ASSERT_TRUE(proxy.Unlock());

    std::thread nested([&] { EXPECT_TRUE(proxy.IsValidSide(1)); });
    // Waits until the nested call really holds the semaphore. Without it the release below could
    // come first, and the test would check an ordinary release.
    while (!machine.entered)
        std::this_thread::sleep_for(1ms);
    // The nested call holds the semaphore now; the owner hands its handle
    // back, which must not release the nested call's lock.
    EXPECT_TRUE(proxy.ReleasePointer(handle));
    // The owner is gone, but the semaphore belongs to the nested call. A release that freed it
    // regardless would let the next handle in beside that call.
    EXPECT_NE(proxy.DescribeLock(), "free");
    std::atomic<bool> intruder{true};
    std::thread other([&] {
        CPointerSaveMachine h;
        intruder = proxy.LockMachine(h, "Other.cpp", 2);
    });
    other.join();
    // The handle waits its 100 ms in vain, as the nested call is still inside.
    EXPECT_FALSE(intruder);
    // Must come before the join, because the nested thread loops until this flag is set.
    machine.go = true;
    nested.join();
    EXPECT_EQ(proxy.DescribeLock(), "free");
}

// A machine whose ResetEntryUnitAlt only counts its calls.
class UnitResettingMachine : public CMachine {
public:
    // Answers true and touches neither argument, so the test may pass a null entry.
    bool ResetEntryUnitAlt(CBasisEintrag*, int) override
    {
        ++calls;
        return true;
    }
    // Atomic because the calls come from more than one thread.
    std::atomic<int> calls{0};
};

TEST(SaveMachineUnitTest, ResettingAnEntrysUnitDoesNotWaitForTheMachine)
{
    UnitResettingMachine machine;
    CSaveMachine proxy(&machine);
    proxy.SetLockWait(5, 20ms);
    CPointerSaveMachine handle;
    ASSERT_TRUE(proxy.LockMachine(handle, "Holder.cpp", 7));

    // Another thread gets the machine's answer at once while the lock is held.
    std::atomic<bool> answer{false};
    std::chrono::milliseconds waited{};
    // Runs on a second thread, since the refusal for the holder depends on which thread calls.
    std::thread other([&] {
        const auto start = Clock::now();
        answer = proxy.ResetEntryUnitAlt(nullptr, 0);
        waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    });
    other.join();
    EXPECT_TRUE(answer);
    // Less than the 100 ms that waiting for the lock would take.
    EXPECT_LT(waited, 80ms);
    EXPECT_EQ(machine.calls, 1);
    // Passing by a held lock is no failure and must not leave a note behind.
    EXPECT_TRUE(proxy.GetLastLockFailure().empty());

    // The holding thread still fails at once, without calling the machine.
    EXPECT_FALSE(proxy.ResetEntryUnitAlt(nullptr, 0));
    // The count is still 1, so the refusal came from the proxy before the machine was reached.
    EXPECT_EQ(machine.calls, 1);
    const std::string why = proxy.GetLastLockFailure();
    EXPECT_NE(why.find("the calling thread holds the machine already"), std::string::npos) << why;
    EXPECT_EQ(why.rfind("SaveMachine.cpp:", 0), 0u) << why;
    EXPECT_EQ(proxy.GetOwner(), &handle);

    EXPECT_TRUE(proxy.ReleasePointer(handle));
    // The same thread succeeds once its handle is released: what blocked it was holding the lock,
    // not the thread itself.
    EXPECT_TRUE(proxy.ResetEntryUnitAlt(nullptr, 0));
    EXPECT_EQ(machine.calls, 2);
}

// Locks without a handle, so there is no owner and no destructor that gives the lock back. The
// caller has to pair the two calls itself.
TEST_F(SaveMachineTest, BareLockAndUnlockPair)
{
    EXPECT_FALSE(proxy_->Unlock());  // nothing to give back
    ASSERT_TRUE(proxy_->Lock());
    std::atomic<bool> gotIt{true};
    std::thread other([&] {
        CPointerSaveMachine handle;
        gotIt = proxy_->LockMachine(handle, "Other.cpp", 1);
    });
    other.join();
    EXPECT_FALSE(gotIt);
    EXPECT_TRUE(proxy_->Unlock());
    // A second Unlock is refused and doesn't raise the semaphore again, which would let two
    // callers in at once.
    EXPECT_FALSE(proxy_->Unlock());
    EXPECT_EQ(proxy_->DescribeLock(), "free");
}

// Follows one edit through the two views of the stocks. While the lock is held, the holder reads
// the live machine with 12.5 and other threads read the snapshot with 5.0. The release makes the
// edited stocks visible to them all.
TEST_F(SaveMachineTest, ToolReadsUseACopyTakenUnderTheLock)
{
    CPointerSaveMachine handle;
    ASSERT_TRUE(proxy_->LockMachine(handle, "ToolDialog.cpp", 1));
    // The holder edits the stocks on the bare machine.
    CToolStockManager* stocks = handle.GetPointerMachine()->GetToolStockManager();
    CToolDataArray tools;
    stocks->m_StockList[0]->GetAllToolData(tools);
    tools[0].m_dRadius1 = 12.5;
    stocks->m_StockList[0]->SetAllToolData(tools);
    // The holder's own thread reads the machine itself.
    EXPECT_DOUBLE_EQ(RadiusOfPlace1(*proxy_), 12.5);
    // The holding thread gets no snapshot, because it could miss the holder's own edits.
    EXPECT_EQ(proxy_->GetToolSnapshot(), nullptr);

    // Another thread does not wait and sees the stocks as they were when the
    // lock was last handed back.
    double seen = 0.0;
    // Kept past the end of the threads so that the old and the new snapshot can be compared later.
    std::shared_ptr<const CToolStockManager> before, after;
    const CToolPlace place1(1, 0, 8, 0, CToolPlace::kArtMagazine);
    std::chrono::nanoseconds took{};
    std::thread reader([&] {
        const auto start = Clock::now();
        seen = RadiusOfPlace1(*proxy_);
        before = proxy_->GetToolSnapshot();
        CToolStock stock;
        EXPECT_TRUE(proxy_->GetToolStock(0, stock));
        // The copy also knows which stocks don't exist; there is just the one with index 0.
        EXPECT_FALSE(proxy_->GetToolStock(3, stock));
        std::vector<int> types;
        EXPECT_TRUE(proxy_->GetToolTypeList(types));
        took = Clock::now() - start;
    });
    reader.join();
    EXPECT_DOUBLE_EQ(seen, 5.0);
    // Waiting for the lock even once would cost about 100 ms.
    EXPECT_LT(took, 50ms);

    ASSERT_TRUE(proxy_->ReleasePointer(handle));
    // Read from another thread again, so that both reads take the path through the snapshot.
    std::thread later([&] {
        seen = RadiusOfPlace1(*proxy_);
        after = proxy_->GetToolSnapshot();
    });
    later.join();
    EXPECT_DOUBLE_EQ(seen, 12.5);
    // A snapshot taken stays as it was; a new one has the handed-back stocks.
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    ASSERT_NE(before->FindToolData(place1), nullptr);
    ASSERT_NE(after->FindToolData(place1), nullptr);
    // The old snapshot still has 5.0 after the release, so the proxy replaces the object and
    // doesn't edit it. Readers can go on using theirs without a lock.
    EXPECT_DOUBLE_EQ(before->FindToolData(place1)->m_dRadius1, 5.0);
    EXPECT_DOUBLE_EQ(after->FindToolData(place1)->m_dRadius1, 12.5);
}

// Every field of every place, as the search compares candidate maps.
bool SamePlaceMaps(const CSaveMachine::ToolPlaceMap& a, const CSaveMachine::ToolPlaceMap& b)
{
    // The sizes are compared first because std::equal gets no end for b: with a shorter b it would
    // read past its last entry.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.second == y.second && SameToolPlace(x.first, y.first);
           });
}

TEST_F(SaveMachineTest, SharedPlaceMapsAreTheMachinesAnswerUntilTheStocksChange)
{
    // Asks the machine directly, without the proxy. That is valid here because no other thread is
    // running and the lock is free whenever it is called.
    auto live = [&](int type) {
        CSaveMachine::ToolPlaceMap map;
        EXPECT_TRUE(machine_.GetStockToolMap(0, map, type));
        return map;
    };
    struct Change {
        const char* what;
        void (*apply)(CToolDataArray&);
    };
    // Each row edits another tool through another field. The stocks aren't reset between rows, so
    // the edits add up and each row starts from the state the last one left.
    const Change changes[] = {
        {"place blocked", [](CToolDataArray& t) { t[1].m_ToolPlace.m_bGesperrt = true; }},
        {"tool type", [](CToolDataArray& t) { t[2].m_nWzTyp = 1; }},
        {"place kind", [](CToolDataArray& t) { t[0].m_ToolPlace.m_nArt = CToolPlace::kArtStorage; }},
        {"place flag", [](CToolDataArray& t) { t[3].m_ToolPlace.m_bExtraFlag1 = true; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        krv::SharedCopy<CSaveMachine::ToolPlaceMap> all, drills, again;
        ASSERT_TRUE(proxy_->GetSharedStockToolMap(0, 0, all));
        ASSERT_TRUE(proxy_->GetSharedStockToolMap(0, 1, drills));
        ASSERT_TRUE(proxy_->GetSharedStockToolMap(0, 0, again));
        EXPECT_TRUE(SamePlaceMaps(all, live(0)));
        EXPECT_TRUE(SamePlaceMaps(drills, live(1)));
        // A repeated question without a change in between gets the same shared map, not an equal
        // second one.
        EXPECT_TRUE(again.SharesWith(all));
        // Real copies of the contents. Comparing a shared map with itself later would not show
        // that it had been altered.
        const CSaveMachine::ToolPlaceMap allBefore = all;
        const CSaveMachine::ToolPlaceMap drillsBefore = drills;

        // The holder edits the stocks; its own thread has no shared map.
        CPointerSaveMachine handle;
        ASSERT_TRUE(proxy_->LockMachine(handle, "ToolDialog.cpp", 1));
        // Refused for the same reason as the snapshot: a shared map could be older than the stocks
        // the holder is editing.
        EXPECT_FALSE(proxy_->GetSharedStockToolMap(0, 0, again));
        CToolStock& stock = *handle.GetPointerMachine()->GetToolStockManager()->m_StockList[0];
        CToolDataArray tools;
        stock.GetAllToolData(tools);
        change.apply(tools);
        stock.SetAllToolData(tools);
        ASSERT_TRUE(proxy_->ReleasePointer(handle));

        krv::SharedCopy<CSaveMachine::ToolPlaceMap> allAfter, drillsAfter;
        ASSERT_TRUE(proxy_->GetSharedStockToolMap(0, 0, allAfter));
        ASSERT_TRUE(proxy_->GetSharedStockToolMap(0, 1, drillsAfter));
        EXPECT_TRUE(SamePlaceMaps(allAfter, live(0)));
        EXPECT_TRUE(SamePlaceMaps(drillsAfter, live(1)));
        // A change may show in just one of the two maps, so the test asks that they are not both
        // unchanged.
        EXPECT_FALSE(SamePlaceMaps(allAfter, allBefore) && SamePlaceMaps(drillsAfter, drillsBefore));
        // Maps handed out before stay as they were.
        EXPECT_TRUE(SamePlaceMaps(all, allBefore));
        EXPECT_TRUE(SamePlaceMaps(drills, drillsBefore));
    }

    // New stocks handed to the machine through the proxy (the save fails, the copy stays).
    machine_.GetToolStockManager()->SetArchiveDirectory("/nonexistent-krv-dir/sub");
    // The temporary manager is gone at the end of this statement, so the machine must have its own
    // copy by then.
    proxy_->SetToolStocks(StocksWithRadius(2.0).get());
    krv::SharedCopy<CSaveMachine::ToolPlaceMap> replaced;
    ASSERT_TRUE(proxy_->GetSharedStockToolMap(0, 1, replaced));
    EXPECT_TRUE(SamePlaceMaps(replaced, live(1)));
    // The replacement gives type 1 to a single tool, while the rows before had set it on another
    // tool as well.
    EXPECT_EQ(replaced.size(), 1u);
    // A stock that does not exist has an empty map, as the machine answers.
    ASSERT_TRUE(proxy_->GetSharedStockToolMap(5, 0, replaced));
    EXPECT_TRUE(replaced.empty());
}

TEST_F(SaveMachineTest, SetToolStocksTakesTheLock)
{
    auto replacement = StocksWithRadius(8.0);
    replacement->SetArchiveDirectory("/nonexistent-krv-dir/sub");  // the save fails, the copy stays
    CPointerSaveMachine handle;
    ASSERT_TRUE(proxy_->LockMachine(handle, "Import.cpp", 1));
    std::atomic<bool> done{true};
    // Runs on its own thread, waits its 100 ms for the lock and gives up.
    std::thread importer([&] { done = proxy_->SetToolStocks(replacement.get()); });
    importer.join();
    EXPECT_FALSE(done);
    // Read by the holding thread and so from the live machine, which shows that the machine itself
    // was left alone and not merely the snapshot.
    EXPECT_DOUBLE_EQ(RadiusOfPlace1(*proxy_), 5.0);  // not replaced while held
    ASSERT_TRUE(proxy_->ReleasePointer(handle));
    // The lock is free by now, so this refusal is due to the null pointer.
    EXPECT_FALSE(proxy_->SetToolStocks(nullptr));
}

TEST_F(SaveMachineTest, ProxyGoneBeforeTheHandle)
{
    CPointerSaveMachine handle;
    ASSERT_TRUE(proxy_->LockMachine(handle, "Late.cpp", 1));
    // The handle outlives the proxy here. The proxy has to empty it on the way out, or the
    // handle's destructor would later call into an object that is gone.
    proxy_.reset();
    EXPECT_EQ(handle.GetPointerMachine(), nullptr);
    EXPECT_FALSE(handle.Release());
}

TEST_F(SaveMachineTest, MachineCopyCountsAndPlaceOperations)
{
    machine_.m_Magazinplaetze.Add(std::make_unique<CMagazinplatz>());
    // The second place, at index 1, is the one that place1 names in the calls further down.
    machine_.m_Magazinplaetze.Add(std::make_unique<CMagazinplatz>());
    machine_.m_Magazinplaetze[1]->m_nStatus = 4;

    int count = 0;
    EXPECT_TRUE(proxy_->GetBearbeitungseinheitCount(count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(proxy_->GetSpanneinheitCount(count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(proxy_->GetMagazinplatzCount(count));
    EXPECT_EQ(count, 2);
    std::vector<CClampData> clamps;
    EXPECT_TRUE(proxy_->GetAllClampData(clamps));
    EXPECT_EQ(clamps.size(), 2u);

    CMachinePointer copy;
    ASSERT_TRUE(proxy_->GetMachineCopy(copy));
    ASSERT_NE(copy.GetMachine(), nullptr);
    // The copy is a machine of its own, so it stays usable after the lock has been given back.
    EXPECT_NE(copy.GetMachine(), &machine_);
    EXPECT_EQ(copy.GetMachine()->m_Magazinplaetze.GetSize(), 2);

    std::vector<int> keys;
    const CMagazinePlaceIdent place1(1, CMagazinePlaceIdent::kMachinePlace, 8);
    EXPECT_TRUE(proxy_->MagazinplatzAction(place1, keys, 1));
    EXPECT_TRUE(proxy_->MagazinplatzAction(place1, keys, 3));
    // Action 4 is refused for an existing place, while the next call fails because there is no
    // place 5.
    EXPECT_FALSE(proxy_->MagazinplatzAction(place1, keys, 4));
    EXPECT_FALSE(proxy_->MagazinplatzAction(CMagazinePlaceIdent(5, 2, 8), keys, 1));
    EXPECT_TRUE(proxy_->SetMagazinplatzData(place1, 2));
    EXPECT_EQ(machine_.m_Magazinplaetze[1]->m_nDatenCode, 2);
    EXPECT_TRUE(proxy_->AddMagazinplatzEntry(place1, {7, 9}));
    EXPECT_TRUE(machine_.IsKeyOnOccupiedPlace(7) == false);  // the place is not occupied
    // Both keys are stored on the place, whether or not it is occupied.
    EXPECT_TRUE(machine_.m_Magazinplaetze[1]->HasKey(9));
    CMagazinplatzPointer holder;
    EXPECT_TRUE(proxy_->UpdateMagazinplatz(place1, holder));
    ASSERT_NE(holder.GetPlatz(), nullptr);
    // Checked before the status change below; the holder was filled with the place in its state of
    // that moment.
    EXPECT_EQ(holder.GetPlatz()->m_nStatus, 4);
    // 2 is the number of places, as with the bare machine; just one of them had status 4.
    EXPECT_EQ(proxy_->ChangePlaceStatus(4, 5), 2);
    EXPECT_EQ(machine_.m_Magazinplaetze[1]->m_nStatus, 5);
}

}  // namespace

// The snapshot is copied again only when the holder may have changed the
// stocks: each way of changing them shows after the release, and a holder
// that only reads leaves the snapshot that readers share.
TEST_F(SaveMachineTest, SnapshotIsTakenAgainOnlyWhenTheStocksChanged)
{
    const CToolPlace place1(1, 0, 8, 0, CToolPlace::kArtMagazine);
    struct Change {
        const char* what;
        void (*apply)(CMachine&);
    };
    // The rows take five different ways to the same tool, each with a radius not used before. An
    // edit by a way that the change detection overlooks leaves the old snapshot in place and fails
    // its row.
    const Change changes[] = {
        {"manager update",
         [](CMachine& m) {
             CToolData tool;
             // ASSERT returns from the lambda only, not from the test. The check that the radius
             // is a new one catches a row that stopped early.
             ASSERT_TRUE(m.GetToolData(CToolPlace(1, 0, 8, 0, CToolPlace::kArtMagazine), tool));
             tool.m_dRadius1 = 7.0;
             ASSERT_TRUE(m.GetToolStockManager()->UpdateTool(tool, false));
         }},
        {"stock handed out",
         [](CMachine& m) {
             CToolStock* stock = m.GetToolStockManager()->GetToolStockById(0);
             ASSERT_NE(stock, nullptr);
             CToolDataArray tools;
             stock->GetAllToolData(tools);
             tools[0].m_dRadius1 = 8.0;
             ASSERT_TRUE(stock->UpdateTool(tools[0]));
         }},
        {"tool list of a listed stock",
         [](CMachine& m) {
             CToolStock& stock = *m.GetToolStockManager()->m_StockList[0];
             CToolDataArray tools;
             stock.GetAllToolData(tools);
             tools[0].m_dRadius1 = 9.0;
             stock.SetAllToolData(tools);
         }},
        {"stock assigned from an edited copy",
         [](CMachine& m) {
             CToolStock& stock = *m.GetToolStockManager()->m_StockList[0];
             CToolStock copy = stock;
             // Edits the copy's tool array directly, so the change enters the listed stock through
             // the assignment alone.
             copy.m_ToolDataArray[0].m_dRadius1 = 10.0;
             stock = copy;
         }},
        {"new manager", [](CMachine& m) { m.SetToolStockManager(StocksWithRadius(11.0)); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Holding this pointer keeps the old snapshot alive. Its address can't be reused for a new
        // one, so comparing pointers reliably tells whether a new copy was made.
        const std::shared_ptr<const CToolStockManager> before = proxy_->GetToolSnapshot();
        ASSERT_NE(before, nullptr);
        CPointerSaveMachine reader;
        ASSERT_TRUE(proxy_->LockMachine(reader, "Reader.cpp", 1));
        CToolData tool;
        EXPECT_TRUE(reader.GetPointerMachine()->GetToolData(place1, tool));
        ASSERT_TRUE(proxy_->ReleasePointer(reader));
        // A holder that just read leaves the very same object, which spares a copy on each
        // release.
        EXPECT_EQ(proxy_->GetToolSnapshot(), before);

        CPointerSaveMachine writer;
        ASSERT_TRUE(proxy_->LockMachine(writer, "ToolDialog.cpp", 1));
        change.apply(*writer.GetPointerMachine());
        // Read from the live machine while the writer still holds it, so the snapshot is compared
        // with what the machine really contained and not with a number repeated from the table.
        const double radius = [&] {
            CToolData t;
            return writer.GetPointerMachine()->GetToolData(place1, t) ? t.m_dRadius1 : -1.0;
        }();
        ASSERT_TRUE(proxy_->ReleasePointer(writer));
        const std::shared_ptr<const CToolStockManager> after = proxy_->GetToolSnapshot();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before);
        ASSERT_NE(after->FindToolData(place1), nullptr);
        EXPECT_DOUBLE_EQ(after->FindToolData(place1)->m_dRadius1, radius);
        // Guards the test itself: if a row left the radius as it was, a new snapshot would prove
        // nothing. In the first row 7.0 stands against 5.0, and later rows are compared with the
        // value of the row before.
        EXPECT_NE(radius, before->FindToolData(place1)->m_dRadius1);
    }
}
