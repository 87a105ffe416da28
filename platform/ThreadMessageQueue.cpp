/*
 * Passes messages between threads through a deque guarded by one mutex, with a condition variable
 * for waiting. Post appends and wakes the waiters; TryTake and DispatchPending take from the
 * front. Once Close has set closed_, nothing here clears it, so later posts fail.
 */
#include "platform/ThreadMessageQueue.h"

#include <utility>

namespace krv {

std::shared_ptr<ThreadMessageQueue> ThreadMessageQueue::ForCurrentThread()
{
    thread_local std::shared_ptr<ThreadMessageQueue> queue = std::make_shared<ThreadMessageQueue>();
    return queue;
}

bool ThreadMessageQueue::Post(unsigned msg, uintptr_t wParam, std::unique_ptr<MessagePayload> payload)
{
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        queue_.push_back(Message{msg, wParam, std::move(payload)});
    }
    posted_.notify_all();
    return true;
}

std::optional<ThreadMessageQueue::Message> ThreadMessageQueue::TryTake()
{
    std::lock_guard lock(mutex_);
    if (queue_.empty())
        return std::nullopt;
    Message message = std::move(queue_.front());
    queue_.pop_front();
    return message;
}

bool ThreadMessageQueue::HasPending() const
{
    std::lock_guard lock(mutex_);
    return !queue_.empty();
}

std::size_t ThreadMessageQueue::PendingCount() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool ThreadMessageQueue::WaitForMessage(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The wait also ends on closing, so the queue is checked again, still under the lock: closed
    // and empty answers false.
    return posted_.wait_for(lock, timeout, [this] { return closed_ || !queue_.empty(); }) && !queue_.empty();
}

void ThreadMessageQueue::SetHandler(Handler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::size_t ThreadMessageQueue::DispatchPending()
{
    std::deque<Message> batch;
    Handler handler;
    {
        // Only the swap and the copy of the handler need the lock; the handler runs without it and
        // can post or call SetHandler without deadlocking on mutex_.
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
        handler = handler_;
    }
    std::size_t dispatched = 0;
    for (Message& message : batch) {
        if (message.msg == WM_QUIT)
            continue;
        if (handler)
            handler(message);
        ++dispatched;
    }
    return dispatched;
}

void ThreadMessageQueue::Close()
{
    // Declared outside the lock's scope, so that the payloads are destroyed after mutex_ is
    // released.
    std::deque<Message> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(queue_);
    }
    posted_.notify_all();
}

bool ThreadMessageQueue::IsClosed() const
{
    std::lock_guard lock(mutex_);
    return closed_;
}

}  // namespace krv
