#pragma once
// A thread's own message queue, standing in for the window-message queue that
// a waiting worker thread pumps. Any thread may post to it; the owning thread
// takes messages without blocking (TryTake) or dispatches all pending ones to
// its handler (DispatchPending).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/HostWindow.h"

namespace krv {

inline constexpr unsigned WM_QUIT = 0x0012;

class ThreadMessageQueue {
public:
    struct Message {
        unsigned msg = 0;
        uintptr_t wParam = 0;
        std::unique_ptr<MessagePayload> payload;
    };
    using Handler = std::function<void(Message&)>;

    ThreadMessageQueue() = default;
    ThreadMessageQueue(const ThreadMessageQueue&) = delete;
    ThreadMessageQueue& operator=(const ThreadMessageQueue&) = delete;

    // The calling thread's queue, made on first use. Other threads keep the
    // shared pointer to post to it; it stays valid after the thread ends
    // (posts then fail once the thread has closed it or simply pile up
    // until the last owner drops it).
    static std::shared_ptr<ThreadMessageQueue> ForCurrentThread();

    // Queues a message; false once the queue is closed (the payload is
    // destroyed then).
    bool Post(unsigned msg, uintptr_t wParam, std::unique_ptr<MessagePayload> payload = nullptr);
    bool PostQuit() { return Post(WM_QUIT, 0); }

    // Removes and answers the oldest message, nothing when empty; never waits.
    std::optional<Message> TryTake();
    bool HasPending() const;
    std::size_t PendingCount() const;
    // Waits until a message is pending (or the queue is closed); false on time-out.
    bool WaitForMessage(std::chrono::milliseconds timeout) const;

    // Handler of DispatchPending; messages without a handler are dropped.
    void SetHandler(Handler handler);
    // Dispatches the messages pending at the call, oldest first; quit
    // messages are dropped and the loop goes on. Messages posted meanwhile
    // (also by the handler) wait for the next call, so a handler that posts
    // cannot keep the caller here for ever. Answers how many were dispatched.
    std::size_t DispatchPending();

    // Refuses further posts and drops what is pending.
    void Close();
    bool IsClosed() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable posted_;
    std::deque<Message> queue_;
    Handler handler_;
    bool closed_ = false;
};

}  // namespace krv
