/*
 * Exercises a handle that takes a binary semaphore when it is made and gives it back when it ends,
 * and that leaves its source place with the semaphore as the holder. Only one handle at a time
 * answers for the release: moving from it, detaching or releasing early leaves it empty, and an
 * empty handle's end frees nothing. The last two tests let a second thread wait for the semaphore
 * and join it before they check the results.
 */
#include "platform/LockHandle.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(LockHandleTest, HoldsUntilDestroyedAndRecordsTheCaller)
{
    krv::BinarySemaphore sem;
    {
        // Keep this line and the next together: the expected number is worked out from __LINE__,
        // so a line put between them breaks the test. The same goes for the __LINE__ + 1 pair
        // further down.
        krv::LockHandle lock(sem, KRV_HERE);
        const int line = __LINE__ - 1;
        ASSERT_TRUE(lock);
        EXPECT_EQ(lock.SourceFile(), "LockHandleTest.cpp");
        EXPECT_EQ(lock.Line(), line);
        EXPECT_EQ(lock.Semaphore(), &sem);
        EXPECT_FALSE(sem.IsFree());
        ASSERT_TRUE(sem.Holder().has_value());
        EXPECT_EQ(*sem.Holder(), lock.Where());
    }
    EXPECT_TRUE(sem.IsFree());

    // Without a tag the handle records the line where it is made.
    const int line = __LINE__ + 1;
    krv::LockHandle lock(sem);
    EXPECT_EQ(lock.Line(), line);
    EXPECT_EQ(lock.SourceFile(), "LockHandleTest.cpp");
}

TEST(LockHandleTest, HandleNotGrantedReleasesNothing)
{
    krv::BinarySemaphore sem;
    krv::LockHandle holder(sem, krv::SourceTag("Holder.cpp", 7));
    ASSERT_TRUE(holder);
    {
        // This same thread already holds the semaphore, so a wait without the 10 ms limit would
        // never end.
        krv::LockHandle second(sem, {}, 3, 10ms);
        EXPECT_FALSE(second);
        EXPECT_TRUE(second.Where().IsNone());
        EXPECT_EQ(second.Line(), -1);
        EXPECT_EQ(second.Semaphore(), nullptr);
    }
    // The failed handle's end did not free the holder's lock.
    EXPECT_FALSE(sem.IsFree());
    EXPECT_EQ(sem.Holder()->ToString(), "Holder.cpp:7");
    holder.Release();
    holder.Release();  // twice is harmless
    EXPECT_FALSE(holder);
    EXPECT_EQ(holder.Line(), -1);
    EXPECT_TRUE(sem.IsFree());
}

TEST(LockHandleTest, MovingPassesTheLockOnOnce)
{
    krv::BinarySemaphore a;
    krv::BinarySemaphore b;
    krv::LockHandle first(a, krv::SourceTag("A.cpp", 1));
    krv::LockHandle moved(std::move(first));
    EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): moved-from holds nothing
    EXPECT_TRUE(moved);
    EXPECT_EQ(moved.Where().ToString(), "A.cpp:1");
    first.Release();  // must not free the lock that moved holds
    EXPECT_FALSE(a.IsFree());

    krv::LockHandle other(b, krv::SourceTag("B.cpp", 2));
    other = std::move(moved);  // releases b, takes over a
    EXPECT_TRUE(b.IsFree());
    EXPECT_FALSE(a.IsFree());
    EXPECT_EQ(other.Semaphore(), &a);
    // Assigning an empty handle is another way to release: the old lock is given up and nothing is
    // taken over.
    other = krv::LockHandle();
    EXPECT_TRUE(a.IsFree());
}

TEST(LockHandleTest, AdoptAndDetach)
{
    krv::BinarySemaphore sem;
    // Adopting does not acquire, so the semaphore must be held already. The handle takes over the
    // release and enters its own tag as the holder.
    ASSERT_TRUE(sem.TryAcquire());
    {
        krv::LockHandle adopted(sem, std::adopt_lock, krv::SourceTag("Adopt.cpp", 5));
        EXPECT_TRUE(adopted);
        EXPECT_EQ(sem.Holder()->ToString(), "Adopt.cpp:5");
    }
    EXPECT_TRUE(sem.IsFree());

    krv::BinarySemaphore* detached = nullptr;
    {
        krv::LockHandle lock(sem);
        detached = lock.Detach();
        EXPECT_FALSE(lock);
    }
    EXPECT_EQ(detached, &sem);
    EXPECT_FALSE(sem.IsFree());  // the caller took over the release
    EXPECT_TRUE(detached->Release());
}

TEST(LockHandleTest, WaiterOnAnotherThreadGetsTheLockAfterTheHolder)
{
    krv::BinarySemaphore sem;
    std::atomic<bool> holderDone{false};
    std::atomic<bool> waiterGot{false};
    std::atomic<bool> waiterSawHolderDone{false};
    auto lock = std::make_unique<krv::LockHandle>(sem, krv::SourceTag("Main.cpp", 1));
    std::thread waiter([&] {
        krv::LockHandle mine(sem, krv::SourceTag("Waiter.cpp", 2));
        // The main thread sets holderDone before it releases, so a waiter that gets the lock only
        // after the release must read true here.
        waiterSawHolderDone = holderDone.load();
        waiterGot = static_cast<bool>(mine);
    });
    // Gives the waiter time to start blocking. A waiter that comes later still passes, so the
    // delay cannot make the test fail.
    std::this_thread::sleep_for(150ms);
    holderDone = true;
    lock.reset();
    waiter.join();
    EXPECT_TRUE(waiterGot.load());
    EXPECT_TRUE(waiterSawHolderDone.load());
    EXPECT_TRUE(sem.IsFree());
}

TEST(LockHandleTest, StopTokenCutsTheWaitShort)
{
    krv::BinarySemaphore sem;
    krv::LockHandle holder(sem);
    // Starts as true so that the false expected below can only come from the waiter.
    std::atomic<bool> got{true};
    std::jthread waiter([&](std::stop_token stop) {
        krv::LockHandle mine(sem, stop);
        got = static_cast<bool>(mine);
    });
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    // The holder keeps the semaphore throughout, so only this request can end the wait; without it
    // the join would hang.
    waiter.request_stop();
    waiter.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_FALSE(got.load());
    EXPECT_FALSE(sem.IsFree());  // still the holder's
}
