#pragma once
// A move-only handle that holds a BinarySemaphore for as long as it lives.
// It records the caller's source tag (file name and line) so that the lock
// can say who holds it (BinarySemaphore::Holder, LockHandle::Where).
//
//   krv::LockHandle lock(semaphore);            // waits up to 100 x 100 ms
//   if (!lock) return false;                    // not had within the limit
//   ...                                         // released at scope end

#include <chrono>
#include <mutex>
#include <stop_token>
#include <string>

#include "platform/Semaphore.h"
#include "platform/SourceTag.h"

namespace krv {

class LockHandle {
public:
    // Holds nothing.
    LockHandle() noexcept = default;

    // Waits for the semaphore in `steps` waits of `step`; the handle holds it
    // when it was had (check with operator bool). The tag defaults to the
    // caller's place.
    explicit LockHandle(BinarySemaphore& semaphore, const SourceTag& who = {}, int steps = kLockSteps,
                        std::chrono::milliseconds step = kLockStep);
    // The same, giving up the wait when stop is requested.
    LockHandle(BinarySemaphore& semaphore, std::stop_token stop, const SourceTag& who = {}, int steps = kLockSteps,
               std::chrono::milliseconds step = kLockStep);
    // Takes over a semaphore that the caller has already acquired; the
    // handle releases it. The semaphore's holder tag becomes `who`.
    LockHandle(BinarySemaphore& semaphore, std::adopt_lock_t, const SourceTag& who = {});

    LockHandle(LockHandle&& other) noexcept;
    LockHandle& operator=(LockHandle&& other) noexcept;  // releases what this held
    LockHandle(const LockHandle&) = delete;
    LockHandle& operator=(const LockHandle&) = delete;
    ~LockHandle();

    explicit operator bool() const noexcept { return semaphore_ != nullptr; }
    bool OwnsLock() const noexcept { return semaphore_ != nullptr; }

    // Releases the semaphore; afterwards the handle holds nothing (file
    // empty, line -1). Harmless when it holds nothing.
    void Release() noexcept;
    // Gives the semaphore up without releasing it (the caller takes over the
    // release) and answers it, or null when the handle held nothing.
    BinarySemaphore* Detach() noexcept;

    // The tag recorded when the lock was had; SourceTag::None() when free.
    const SourceTag& Where() const noexcept { return where_; }
    const std::string& SourceFile() const noexcept { return where_.file; }
    int Line() const noexcept { return where_.line; }
    // The semaphore held, or null.
    BinarySemaphore* Semaphore() const noexcept { return semaphore_; }

private:
    BinarySemaphore* semaphore_ = nullptr;
    SourceTag where_ = SourceTag::None();
};

}  // namespace krv
