#include "platform/Semaphore.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

std::chrono::milliseconds Since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

}  // namespace

TEST(BinarySemaphoreTest, CountNeverExceedsOne)
{
    krv::BinarySemaphore sem;
    EXPECT_TRUE(sem.IsFree());
    EXPECT_TRUE(sem.TryAcquire());
    EXPECT_FALSE(sem.TryAcquire());
    EXPECT_FALSE(sem.TryAcquireFor(20ms));
    EXPECT_TRUE(sem.Release());
    // A second release of a free semaphore changes nothing: still only one taker.
    EXPECT_FALSE(sem.Release());
    EXPECT_TRUE(sem.TryAcquire());
    EXPECT_FALSE(sem.TryAcquire());
    EXPECT_TRUE(sem.Release());

    krv::BinarySemaphore taken(false);
    EXPECT_FALSE(taken.IsFree());
    EXPECT_FALSE(taken.AcquireInSteps(0));  // no steps: one try, no wait
    EXPECT_TRUE(taken.Release());
    EXPECT_TRUE(taken.AcquireInSteps(0));
}

TEST(BinarySemaphoreTest, NeverTwoHoldersAcrossThreads)
{
    krv::BinarySemaphore sem;
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    std::atomic<int> entries{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                ASSERT_TRUE(sem.AcquireInSteps(1000, 10ms));
                const int now = ++inside;
                int seen = maxInside.load();
                while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
                }
                ++entries;
                std::this_thread::yield();
                --inside;
                ASSERT_TRUE(sem.Release());
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(maxInside.load(), 1);
    EXPECT_EQ(entries.load(), 6 * 200);
    EXPECT_TRUE(sem.IsFree());
}

TEST(BinarySemaphoreTest, WaiterGetsItSoonAfterRelease)
{
    krv::BinarySemaphore sem;
    ASSERT_TRUE(sem.TryAcquire());
    std::atomic<bool> released{false};
    std::atomic<bool> got{false};
    std::atomic<bool> beforeRelease{false};
    Clock::time_point releasedAt;
    std::chrono::milliseconds wakeDelay{};
    std::thread waiter([&] {
        // One long step: only the release can end it early.
        const bool ok = sem.AcquireInSteps(1, 10000ms);
        wakeDelay = Since(releasedAt);
        beforeRelease = !released.load();
        got = ok;
    });
    std::this_thread::sleep_for(250ms);  // the waiter is in its steps now
    EXPECT_FALSE(got.load());
    releasedAt = Clock::now();
    released = true;
    ASSERT_TRUE(sem.Release());
    waiter.join();
    EXPECT_TRUE(got.load());
    EXPECT_FALSE(beforeRelease.load());
    // Woken by the release, not at the end of its step.
    EXPECT_LT(wakeDelay, 3000ms);
    EXPECT_FALSE(sem.IsFree());
}

TEST(BinarySemaphoreTest, TimesOutAfterItsSteps)
{
    krv::BinarySemaphore sem(false);
    const auto start = Clock::now();
    EXPECT_FALSE(sem.AcquireInSteps(5, 30ms));
    const auto waited = Since(start);
    EXPECT_GE(waited, 140ms);  // 5 x 30 ms, measured loosely
    EXPECT_LT(waited, 2000ms);

    const auto start2 = Clock::now();
    EXPECT_FALSE(sem.TryAcquireFor(60ms));
    EXPECT_GE(Since(start2), 55ms);
    EXPECT_FALSE(sem.IsFree());
}

TEST(BinarySemaphoreTest, StopRequestEndsTheWaitEarly)
{
    krv::BinarySemaphore sem(false);
    std::atomic<bool> result{true};
    std::chrono::milliseconds waited{};
    std::jthread waiter([&](std::stop_token stop) {
        const auto start = Clock::now();
        result = sem.AcquireInSteps(krv::kLockSteps, krv::kLockStep, stop);
        waited = Since(start);
    });
    std::this_thread::sleep_for(150ms);
    waiter.request_stop();
    waiter.join();
    EXPECT_FALSE(result.load());
    EXPECT_LT(waited, 3000ms);  // far from the 10 s of the full wait
    EXPECT_FALSE(sem.IsFree());

    // A stop already requested does not keep a free semaphore from being taken.
    std::stop_source stopped;
    stopped.request_stop();
    ASSERT_TRUE(sem.Release());
    EXPECT_TRUE(sem.AcquireInSteps(10, 10ms, stopped.get_token()));
    EXPECT_FALSE(sem.AcquireInSteps(10, 10ms, stopped.get_token()));
}

TEST(BinarySemaphoreTest, GiveUpPredicateIsAskedAfterEachStep)
{
    krv::BinarySemaphore sem(false);
    int asked = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(sem.AcquireInSteps(100, 20ms, [&] { return ++asked == 3; }));
    EXPECT_EQ(asked, 3);
    EXPECT_GE(Since(start), 55ms);  // three steps waited
    EXPECT_LT(Since(start), 1500ms);

    // A predicate that never gives up waits all steps.
    asked = 0;
    EXPECT_FALSE(sem.AcquireInSteps(4, 5ms, [&] {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 3);
}

// Whether the calling thread holds the semaphore follows every way it is
// taken, handed on and given back, also by another thread.
TEST(BinarySemaphoreTest, HeldByCurrentThreadFollowsTakingAndGivingBack)
{
    auto onOtherThread = [](const krv::BinarySemaphore& sem) {
        bool held = true;
        std::thread([&] { held = sem.HeldByCurrentThread(); }).join();
        return held;
    };
    krv::BinarySemaphore taken(false);  // taken by nobody
    EXPECT_FALSE(taken.HeldByCurrentThread());
    EXPECT_FALSE(onOtherThread(taken));

    krv::BinarySemaphore sem;
    std::thread([&] { ASSERT_TRUE(sem.TryAcquire()); }).join();
    EXPECT_FALSE(sem.HeldByCurrentThread());
    sem.SetHolder(krv::SourceTag("Adopt.cpp", 1));  // this thread adopts it
    EXPECT_TRUE(sem.HeldByCurrentThread());
    EXPECT_FALSE(onOtherThread(sem));
    std::thread([&] { ASSERT_TRUE(sem.Release()); }).join();  // given back elsewhere
    EXPECT_FALSE(sem.HeldByCurrentThread());
    sem.SetHolder(krv::SourceTag("Adopt.cpp", 2));  // free: nothing to adopt
    EXPECT_FALSE(sem.HeldByCurrentThread());
    ASSERT_TRUE(sem.TryAcquireFor(1ms));
    EXPECT_TRUE(sem.HeldByCurrentThread());
}

TEST(BinarySemaphoreTest, RecordsWhoHoldsIt)
{
    krv::BinarySemaphore sem;
    EXPECT_FALSE(sem.Holder().has_value());
    EXPECT_EQ(sem.Describe(), "free");

    const int line = __LINE__ + 1;
    ASSERT_TRUE(sem.TryAcquire());
    ASSERT_TRUE(sem.Holder().has_value());
    EXPECT_EQ(sem.Holder()->file, "SemaphoreTest.cpp");
    EXPECT_EQ(sem.Holder()->line, line);
    EXPECT_EQ(sem.Describe(), "taken at SemaphoreTest.cpp:" + std::to_string(line));
    EXPECT_TRUE(sem.HeldByCurrentThread());
    bool otherThread = true;
    std::thread([&] { otherThread = sem.HeldByCurrentThread(); }).join();
    EXPECT_FALSE(otherThread);
    ASSERT_TRUE(sem.Release());
    EXPECT_FALSE(sem.HeldByCurrentThread());

    ASSERT_TRUE(sem.AcquireInSteps(1, 1ms, krv::SourceTag("C:\\src\\machine\\SaveMachine.cpp", 42)));
    EXPECT_EQ(sem.Holder()->ToString(), "SaveMachine.cpp:42");
    ASSERT_TRUE(sem.Release());
    EXPECT_FALSE(sem.Holder().has_value());

    // The holder's text is overwritten whole, a long name by a short one.
    ASSERT_TRUE(sem.TryAcquire(krv::SourceTag("src/AVeryLongFileNameForTheHolder.cpp", 1234)));
    EXPECT_EQ(sem.Describe(), "taken at AVeryLongFileNameForTheHolder.cpp:1234");
    ASSERT_TRUE(sem.Release());
    ASSERT_TRUE(sem.TryAcquire(krv::SourceTag("B.cpp", 5)));
    EXPECT_EQ(sem.Holder()->ToString(), "B.cpp:5");
    ASSERT_TRUE(sem.Release());
}
