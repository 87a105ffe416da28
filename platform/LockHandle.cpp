/*
 * Ties the release of a semaphore to the life of a handle. A non-null semaphore_ means that this
 * handle owes one release; constructors set it only once the semaphore is had, and moves and
 * Detach pass that duty on by nulling it.
 */
#include "platform/LockHandle.h"

#include <utility>

namespace krv {

LockHandle::LockHandle(BinarySemaphore& semaphore, const SourceTag& who, int steps, std::chrono::milliseconds step)
{
    if (semaphore.AcquireInSteps(steps, step, who)) {
        semaphore_ = &semaphore;
        where_ = who;
    }
}

LockHandle::LockHandle(BinarySemaphore& semaphore, std::stop_token stop, const SourceTag& who, int steps,
                       std::chrono::milliseconds step)
{
    if (semaphore.AcquireInSteps(steps, step, std::move(stop), who)) {
        semaphore_ = &semaphore;
        where_ = who;
    }
}

LockHandle::LockHandle(BinarySemaphore& semaphore, std::adopt_lock_t, const SourceTag& who)
    : semaphore_(&semaphore), where_(who)
{
    semaphore.SetHolder(where_);
}

LockHandle::LockHandle(LockHandle&& other) noexcept
    : semaphore_(std::exchange(other.semaphore_, nullptr)), where_(std::move(other.where_))
{
    other.where_.Clear();
}

LockHandle& LockHandle::operator=(LockHandle&& other) noexcept
{
    // Without this test a self-move would release the semaphore the handle still needs.
    if (this != &other) {
        Release();
        semaphore_ = std::exchange(other.semaphore_, nullptr);
        where_ = std::move(other.where_);
        other.where_.Clear();
    }
    return *this;
}

LockHandle::~LockHandle()
{
    Release();
}

void LockHandle::Release() noexcept
{
    // Detach nulls the pointer first, so a second Release or the destructor finds nothing left to
    // release.
    if (BinarySemaphore* semaphore = Detach())
        semaphore->Release();
}

BinarySemaphore* LockHandle::Detach() noexcept
{
    where_.Clear();
    return std::exchange(semaphore_, nullptr);
}

}  // namespace krv
