#include "platform/LockHandle.h"

#include <utility>

namespace krv {

LockHandle::LockHandle(BinarySemaphore& semaphore, SourceTag who, int steps, std::chrono::milliseconds step)
{
    if (semaphore.AcquireInSteps(steps, step, SourceTag(who))) {
        semaphore_ = &semaphore;
        where_ = std::move(who);
    }
}

LockHandle::LockHandle(BinarySemaphore& semaphore, std::stop_token stop, SourceTag who, int steps,
                       std::chrono::milliseconds step)
{
    if (semaphore.AcquireInSteps(steps, step, std::move(stop), SourceTag(who))) {
        semaphore_ = &semaphore;
        where_ = std::move(who);
    }
}

LockHandle::LockHandle(BinarySemaphore& semaphore, std::adopt_lock_t, SourceTag who)
    : semaphore_(&semaphore), where_(std::move(who))
{
    semaphore.SetHolder(where_);
}

LockHandle::LockHandle(LockHandle&& other) noexcept
    : semaphore_(std::exchange(other.semaphore_, nullptr)), where_(std::exchange(other.where_, SourceTag::None()))
{}

LockHandle& LockHandle::operator=(LockHandle&& other) noexcept
{
    if (this != &other) {
        Release();
        semaphore_ = std::exchange(other.semaphore_, nullptr);
        where_ = std::exchange(other.where_, SourceTag::None());
    }
    return *this;
}

LockHandle::~LockHandle()
{
    Release();
}

void LockHandle::Release() noexcept
{
    if (BinarySemaphore* semaphore = Detach())
        semaphore->Release();
}

BinarySemaphore* LockHandle::Detach() noexcept
{
    where_ = SourceTag::None();
    return std::exchange(semaphore_, nullptr);
}

}  // namespace krv
