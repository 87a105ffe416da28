#pragma once
// A binary semaphore (initial and maximum count 1, as the proxies' locks
// have) with bounded waits. Every wait here has a limit: callers wait in
// steps (100 ms by default) so that they can also give up when their thread
// is asked to stop.
//
// Unlike std::binary_semaphore, releasing a semaphore that is already free
// is harmless: Release() answers false and changes nothing (the count never
// exceeds 1). The semaphore has no owner thread; any thread may release it.
// Each acquisition records the acquirer's SourceTag for diagnostics.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "platform/SourceTag.h"

namespace krv {

// The proxies' wait: up to kLockSteps waits of kLockStep each (about 10 s).
inline constexpr std::chrono::milliseconds kLockStep{100};
inline constexpr int kLockSteps = 100;

class BinarySemaphore {
public:
    explicit BinarySemaphore(bool available = true);
    BinarySemaphore(const BinarySemaphore&) = delete;
    BinarySemaphore& operator=(const BinarySemaphore&) = delete;

    // Takes the semaphore when it is free; never waits.
    bool TryAcquire(const SourceTag& who = {});
    // Waits at most timeout (0 or less: one try).
    bool TryAcquireFor(std::chrono::milliseconds timeout, const SourceTag& who = {});

    // Up to `steps` waits of `step` each; answers true as soon as the
    // semaphore is had (a release wakes the waiter at once, not at the end of
    // a step). steps <= 0 tries once without waiting.
    bool AcquireInSteps(int steps, std::chrono::milliseconds step = kLockStep, const SourceTag& who = {});
    // The same, giving up as soon as stop is requested (the request wakes
    // the waiter). A free semaphore is still taken when stop is already
    // requested: only the waiting is cut short.
    bool AcquireInSteps(int steps, std::chrono::milliseconds step, std::stop_token stop, const SourceTag& who = {});
    // The same, asking giveUp() after every step that timed out; true from
    // giveUp ends the wait without the semaphore.
    bool AcquireInSteps(int steps, std::chrono::milliseconds step, const std::function<bool()>& giveUp,
                        const SourceTag& who = {});

    // Makes the semaphore free and wakes one waiter. False (and no change)
    // when it was already free.
    bool Release();

    bool IsFree() const;
    // Who took the semaphore (the acquirer's tag), nothing when free.
    std::optional<SourceTag> Holder() const;
    // True when the semaphore is taken and was taken on the calling thread:
    // a further wait on it from here would wait on itself.
    bool HeldByCurrentThread() const;
    // "free" or "taken at File.cpp:123" for messages and logs.
    std::string Describe() const;

    // Replaces the recorded holder tag of a taken semaphore (a lock handle
    // that adopts an acquisition made elsewhere). No effect when free.
    void SetHolder(const SourceTag& who);

private:
    template <class Wait>
    bool AcquireWith(int steps, std::chrono::milliseconds step, const SourceTag& who, Wait&& wait);
    void TakeLocked(const SourceTag& who);

    mutable std::mutex mutex_;
    std::condition_variable_any freed_;
    bool available_;
    // Copied into on every acquisition (its text buffer is kept, so a long
    // name allocates once); emptied in place on release.
    SourceTag holder_ = SourceTag::None();
    // The thread that took the semaphore, the empty id while it is free:
    // written under mutex_ together with available_, read without it by
    // HeldByCurrentThread (only the calling thread can make its own id appear).
    std::atomic<std::thread::id> holderThread_{};
};

}  // namespace krv
