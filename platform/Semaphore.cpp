/*
 * Guards a single free/taken flag with a mutex and lets callers wait a bounded time for it on a
 * condition variable. The acquire paths check the flag under the mutex and finish in TakeLocked,
 * which also records the holder's tag and thread. The stepped overloads share one loop and differ
 * only in how a single step waits and when it gives up. Release resets flag, tag and thread
 * together, then wakes a waiter.
 */
#include "platform/Semaphore.h"

namespace krv {

BinarySemaphore::BinarySemaphore(bool available) : available_(available) {}

// The caller must hold mutex_ and have seen available_ true; nothing is checked here, so a call on
// a taken semaphore would overwrite the holder.
void BinarySemaphore::TakeLocked(const SourceTag& who)
{
    available_ = false;
    holder_ = who;
    holderThread_.store(std::this_thread::get_id());
}

bool BinarySemaphore::TryAcquire(const SourceTag& who)
{
    std::lock_guard lock(mutex_);
    if (!available_)
        return false;
    TakeLocked(who);
    return true;
}

bool BinarySemaphore::TryAcquireFor(std::chrono::milliseconds timeout, const SourceTag& who)
{
    std::unique_lock lock(mutex_);
    if (!available_ && timeout.count() > 0)
        freed_.wait_for(lock, timeout, [this] { return available_; });
    if (!available_)
        return false;
    TakeLocked(who);
    return true;
}

// wait(lock, step) waits one step for the semaphore and answers false when
// the caller gives up.
template <class Wait>
bool BinarySemaphore::AcquireWith(int steps, std::chrono::milliseconds step, const SourceTag& who, Wait&& wait)
{
    std::unique_lock lock(mutex_);
    // The flag is tested before the first wait, so a free semaphore is taken even with steps <= 0
    // or a stop already requested.
    for (int i = 0; i < steps && !available_; ++i) {
        if (!wait(lock, step))
            break;
    }
    // The flag decides, not the reason the loop ended: a release during the last step still
    // counts.
    if (!available_)
        return false;
    TakeLocked(who);
    return true;
}

bool BinarySemaphore::AcquireInSteps(int steps, std::chrono::milliseconds step, const SourceTag& who)
{
    return AcquireWith(steps, step, who, [this](std::unique_lock<std::mutex>& lock, std::chrono::milliseconds d) {
        freed_.wait_for(lock, d, [this] { return available_; });
        return true;
    });
}

bool BinarySemaphore::AcquireInSteps(int steps, std::chrono::milliseconds step, std::stop_token stop,
                                     const SourceTag& who)
{
    return AcquireWith(steps, step, who,
                       [this, &stop](std::unique_lock<std::mutex>& lock, std::chrono::milliseconds d) {
                           if (stop.stop_requested())
                               return false;
                           freed_.wait_for(lock, stop, d, [this] { return available_; });
                           return !stop.stop_requested() || available_;
                       });
}

bool BinarySemaphore::AcquireInSteps(int steps, std::chrono::milliseconds step, const std::function<bool()>& giveUp,
                                     const SourceTag& who)
{
    bool first = true;
    return AcquireWith(steps, step, who, [&](std::unique_lock<std::mutex>& lock, std::chrono::milliseconds d) {
        // No question before the first wait or after the last: with steps = 3, giveUp is asked at
        // most twice.
        if (!first && giveUp) {
            // Ask without holding the lock: giveUp may do anything.
            lock.unlock();
            const bool stop = giveUp();
            lock.lock();
            // The semaphore may have been released while the lock was open; it is then taken
            // despite giveUp's answer, as the wait below returns at once.
            if (stop && !available_)
                return false;
        }
        first = false;
        freed_.wait_for(lock, d, [this] { return available_; });
        return true;
    });
}

bool BinarySemaphore::Release()
{
    {
        std::lock_guard lock(mutex_);
        if (available_)
            return false;
        available_ = true;
        holder_.Clear();
        holderThread_.store(std::thread::id());
    }
    // One waiter is enough, since only one can take it. If another caller gets in first, the woken
    // waiter's predicate sends it back to waiting for the rest of its time.
    freed_.notify_one();
    return true;
}

bool BinarySemaphore::IsFree() const
{
    std::lock_guard lock(mutex_);
    return available_;
}

std::optional<SourceTag> BinarySemaphore::Holder() const
{
    std::lock_guard lock(mutex_);
    if (available_)
        return std::nullopt;
    return holder_;
}

bool BinarySemaphore::HeldByCurrentThread() const
{
    // The id is the empty one whenever the semaphore is free, and only this
    // thread stores its own id: one load answers without the mutex.
    return holderThread_.load() == std::this_thread::get_id();
}

std::string BinarySemaphore::Describe() const
{
    std::lock_guard lock(mutex_);
    if (available_)
        return "free";
    return "taken at " + holder_.ToString();
}

// The calling thread becomes the recorded one too, so HeldByCurrentThread then answers true here
// and false on the thread that acquired.
void BinarySemaphore::SetHolder(const SourceTag& who)
{
    std::lock_guard lock(mutex_);
    if (available_)
        return;
    holder_ = who;
    holderThread_.store(std::this_thread::get_id());
}

}  // namespace krv
