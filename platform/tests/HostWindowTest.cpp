/*
 * Checks two message carriers: a window that records what is posted or sent to it and answers
 * sends from a script, and a queue from which its user takes or dispatches what was posted. A
 * payload is moved into the call as a unique_ptr; the window's record then shares it with copies
 * of the message, while a refused payload is destroyed. One static counter of live payloads makes
 * that visible, so the tests that read it set it to zero first. Threads started here use locals of
 * their test by reference and are joined before those locals go out of scope.
 */
#include "platform/HostWindow.h"
#include "platform/ThreadMessageQueue.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Counts live payloads so that tests can see who destroyed them.
struct CountedPayload : krv::MessagePayload {
    // Atomic because the four posting threads of the many-threads test construct payloads at the
    // same time.
    static std::atomic<int> alive;
    explicit CountedPayload(int v) : value(v) { ++alive; }
    // The override compiles only with a virtual destructor in the base, so deleting through a
    // MessagePayload pointer still lowers the count.
    ~CountedPayload() override { --alive; }
    int value;
};
std::atomic<int> CountedPayload::alive{0};

std::unique_ptr<krv::MessagePayload> Text(std::string text)
{
    return std::make_unique<krv::TextPayload>(std::move(text));
}

}  // namespace

TEST(HostWindowTest, RecordsPostsAndSendsWithTheirPayloads)
{
    // This fixes WM_USER at 1024, so the plain numbers used below are WM_USER + 36 = 1060 and
    // WM_USER + 38 = 1062.
    EXPECT_EQ(krv::WM_USER + 38, 1062u);
    krv::RecordingHostWindow window;
    EXPECT_TRUE(window.IsAlive());
    EXPECT_TRUE(window.Post(krv::WM_USER + 36, 7, Text("Fehler \xC4")));
    EXPECT_TRUE(window.Post(krv::WM_USER + 55, 0));

    // The queued answers are used up in the order they were added: the first send gets 6, the
    // second 7, and the third falls back to 1.
    window.QueueAnswer(6);
    window.QueueAnswer(7);
    window.SetDefaultAnswer(1);
    EXPECT_EQ(window.Send(1062, 292, Text("Weiter?")), 6);
    EXPECT_EQ(window.Send(1062, 292, Text("Noch?")), 7);
    EXPECT_EQ(window.Send(1062, 48), 1);  // queue used up: the default

    // Posts and sends share one list in call order, here two posts and then three sends.
    // Messages() leaves the record as it is, so TakeMessages() still finds all five, and only that
    // call empties it.
    const auto messages = window.Messages();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0].msg, 1060u);
    EXPECT_EQ(messages[0].wParam, 7u);
    EXPECT_EQ(messages[0].Text(), "Fehler \xC4");
    EXPECT_FALSE(messages[0].sent);
    // A message without a payload reads as empty text, so callers of Text() need no null check of
    // their own.
    EXPECT_EQ(messages[1].payload, nullptr);
    EXPECT_EQ(messages[1].Text(), "");
    EXPECT_TRUE(messages[2].sent);
    EXPECT_EQ(messages[3].Text(), "Noch?");
    EXPECT_EQ(window.CountOf(1062), 3u);
    EXPECT_EQ(window.TakeMessages().size(), 5u);
    EXPECT_EQ(window.Count(), 0u);
}

TEST(HostWindowTest, SendHandlerSeesTheMessageAndAnswers)
{
    krv::RecordingHostWindow window;
    window.QueueAnswer(99);
    // A handler takes precedence over queued answers and does not consume them, which is why 99 is
    // still there once the handler is removed.
    window.SetSendHandler(
        [](const krv::RecordingHostWindow::Message& m) -> intptr_t { return m.Text() == "Ja?" ? 6 : 7; });
    EXPECT_EQ(window.Send(1062, 292, Text("Ja?")), 6);
    EXPECT_EQ(window.Send(1062, 292, Text("Nein?")), 7);
    window.SetSendHandler(nullptr);
    EXPECT_EQ(window.Send(1062, 292), 99);  // the queue was left alone meanwhile
}

TEST(HostWindowTest, WindowThatIsGoneDestroysThePayloads)
{
    // The counter is shared by the whole test program, so a value left by an earlier test would
    // spoil the absolute numbers expected here.
    CountedPayload::alive = 0;
    {
        krv::RecordingHostWindow window;
        EXPECT_TRUE(window.Post(1060, 0, std::make_unique<CountedPayload>(1)));
        EXPECT_EQ(CountedPayload::alive.load(), 1);  // held by the record
        window.SetAlive(false);
        EXPECT_FALSE(window.IsAlive());
        // The payload has been moved into the call, so the caller cannot get it back after a
        // refusal; the window has to destroy it.
        EXPECT_FALSE(window.Post(1060, 0, std::make_unique<CountedPayload>(2)));
        window.SetDefaultAnswer(6);
        // A window that is gone answers 0, not the default of 6 set just before.
        EXPECT_EQ(window.Send(1062, 292, std::make_unique<CountedPayload>(3)), 0);
        EXPECT_EQ(CountedPayload::alive.load(), 1);  // the refused ones are gone
        EXPECT_EQ(window.Count(), 1u);
        EXPECT_EQ(window.DroppedCount(), 2u);
        const auto copy = window.Messages();
        window.Clear();
        EXPECT_EQ(CountedPayload::alive.load(), 1);  // the copy still shares it
        EXPECT_EQ(copy[0].PayloadAs<CountedPayload>()->value, 1);
        // PayloadAs checks the real type and gives null on a mismatch instead of a wrongly typed
        // pointer.
        EXPECT_EQ(copy[0].PayloadAs<krv::TextPayload>(), nullptr);
    }
    EXPECT_EQ(CountedPayload::alive.load(), 0);
}

// Each thread posts under its own message number, WM_USER + t, and counts wParam up from 0. The
// threads may interleave in any way, yet the order within one thread can still be checked.
TEST(HostWindowTest, PostsFromManyThreadsKeepEachThreadsOrder)
{
    krv::RecordingHostWindow window;
    constexpr int kThreads = 4;
    constexpr int kEach = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&window, t] {
            for (int i = 0; i < kEach; ++i)
                window.Post(krv::WM_USER + static_cast<unsigned>(t), static_cast<uintptr_t>(i),
                            std::make_unique<CountedPayload>(i));
        });
    }
    // Waits for 4 x 250 = 1000 messages, for at most 5 seconds. The joins are needed all the same,
    // since destroying a joinable std::thread ends the program.
    EXPECT_TRUE(window.WaitForCount(kThreads * kEach, 5s));
    for (auto& thread : threads)
        thread.join();
    // next[t] is the wParam expected from thread t's next message, and in the end the number of
    // its messages seen.
    std::vector<int> next(kThreads, 0);
    for (const auto& m : window.Messages()) {
        // Turns the message number back into the thread's index, for example 1026 into 2. The two
        // assertions keep a stray number from indexing outside next.
        const int t = static_cast<int>(m.msg - krv::WM_USER);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(m.wParam, static_cast<uintptr_t>(next[t]));
        EXPECT_EQ(m.PayloadAs<CountedPayload>()->value, next[t]);
        ++next[t];
    }
    for (int n : next)
        EXPECT_EQ(n, kEach);
    // No message 1001 will come, so the wait runs out and reports false.
    EXPECT_FALSE(window.WaitForCount(kThreads * kEach + 1, 10ms));
}

TEST(ThreadMessageQueueTest, WorkerTakesWhatOthersPost)
{
    krv::ThreadMessageQueue queue;
    EXPECT_FALSE(queue.TryTake().has_value());  // never blocks
    EXPECT_FALSE(queue.WaitForMessage(10ms));
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            queue.Post(krv::WM_USER + 1, static_cast<uintptr_t>(i), Text("m"));
    });
    poster.join();
    // The poster has been joined, so its messages are already there and a zero wait is enough.
    // Waiting removes nothing: all three are still pending afterwards.
    EXPECT_TRUE(queue.WaitForMessage(0ms));
    EXPECT_EQ(queue.PendingCount(), 3u);
    for (uintptr_t i = 0; i < 3; ++i) {
        auto m = queue.TryTake();
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->wParam, i);
        EXPECT_EQ(dynamic_cast<krv::TextPayload&>(*m->payload).text, "m");
    }
    EXPECT_FALSE(queue.HasPending());
}

TEST(ThreadMessageQueueTest, DispatchSkipsQuitAndStopsAtWhatWasPending)
{
    krv::ThreadMessageQueue queue;
    std::vector<uintptr_t> seen;
    // The handler posts to the queue that is calling it, so dispatching must allow posts from
    // inside a handler.
    queue.SetHandler([&](krv::ThreadMessageQueue::Message& m) {
        seen.push_back(m.wParam);
        queue.Post(krv::WM_USER, m.wParam + 100);  // a handler that always posts more
    });
    queue.Post(krv::WM_USER, 1);
    queue.PostQuit();
    queue.Post(krv::WM_USER, 2);
    // The quit between the two messages is neither handed to the handler nor counted. Only 1 and 2
    // are handled now; 101 and 102 follow in the second call, which in turn leaves 201 and 202
    // behind.
    EXPECT_EQ(queue.DispatchPending(), 2u);
    EXPECT_EQ(seen, (std::vector<uintptr_t>{1, 2}));
    EXPECT_EQ(queue.PendingCount(), 2u);  // the handler's posts wait for the next pump
    EXPECT_EQ(queue.DispatchPending(), 2u);
    EXPECT_EQ(seen, (std::vector<uintptr_t>{1, 2, 101, 102}));
}

TEST(ThreadMessageQueueTest, ClosedQueueRefusesAndFreesPayloads)
{
    CountedPayload::alive = 0;
    auto queue = std::make_shared<krv::ThreadMessageQueue>();
    EXPECT_TRUE(queue->Post(1, 0, std::make_unique<CountedPayload>(1)));
    // Closing destroys the waiting payload at once, although the queue object itself lives on
    // through the shared pointer.
    queue->Close();
    EXPECT_TRUE(queue->IsClosed());
    EXPECT_EQ(CountedPayload::alive.load(), 0);
    EXPECT_FALSE(queue->Post(1, 0, std::make_unique<CountedPayload>(2)));
    EXPECT_EQ(CountedPayload::alive.load(), 0);
    EXPECT_FALSE(queue->WaitForMessage(10ms));
}

TEST(ThreadMessageQueueTest, EachThreadHasItsOwnQueue)
{
    auto mine = krv::ThreadMessageQueue::ForCurrentThread();
    EXPECT_EQ(mine, krv::ThreadMessageQueue::ForCurrentThread());
    std::shared_ptr<krv::ThreadMessageQueue> theirs;
    // Joining in the same statement makes sure that theirs is assigned before it is read.
    std::thread([&] { theirs = krv::ThreadMessageQueue::ForCurrentThread(); }).join();
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    // The ended thread's queue stays usable through the shared pointer.
    EXPECT_TRUE(theirs->Post(krv::WM_USER, 5));
    EXPECT_TRUE(theirs->TryTake().has_value());
}
