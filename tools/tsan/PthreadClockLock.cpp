// Test support for the ThreadSanitizer build (linked into the test programs
// only when KRV_TSAN is on).
//
// libstdc++ of GCC 12 locks std::timed_mutex in try_lock_for/try_lock_until
// through pthread_mutex_clocklock, which GCC 12's ThreadSanitizer does not
// intercept: it does not see those locks and reports races on everything they
// guard. This definition takes the place of the C library's in the test
// programs and forwards to pthread_mutex_timedlock and pthread_mutex_trylock,
// which the sanitizer sees, with the same timing.

#include <cerrno>
#include <ctime>
#include <pthread.h>

namespace {

constexpr long kNanosPerSecond = 1000000000L;

// a - b, as a signed count of nanoseconds.
long long Difference(const timespec& a, const timespec& b)
{
    return (static_cast<long long>(a.tv_sec) - b.tv_sec) * kNanosPerSecond + (a.tv_nsec - b.tv_nsec);
}

}  // namespace

extern "C" int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const timespec* deadline)
{
    if (deadline->tv_nsec < 0 || deadline->tv_nsec >= kNanosPerSecond)
        return EINVAL;
    if (clock == CLOCK_REALTIME)
        return pthread_mutex_timedlock(mutex, deadline);
    if (clock != CLOCK_MONOTONIC)
        return EINVAL;
    // The same time left, measured on the clock pthread_mutex_timedlock uses.
    timespec now{};
    timespec realNow{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_REALTIME, &realNow);
    const long long left = Difference(*deadline, now);
    if (left <= 0) {
        const int rc = pthread_mutex_trylock(mutex);
        return rc == EBUSY ? ETIMEDOUT : rc;
    }
    const long long end = static_cast<long long>(realNow.tv_sec) * kNanosPerSecond + realNow.tv_nsec + left;
    const timespec realDeadline{static_cast<time_t>(end / kNanosPerSecond), static_cast<long>(end % kNanosPerSecond)};
    return pthread_mutex_timedlock(mutex, &realDeadline);
}
