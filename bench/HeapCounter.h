#pragma once
// Heap accounting for one benchmark program: the program's operator new and
// delete count the usable size of every block they hand out, so that a
// benchmark can read the peak heap of one piece of work (HeapPeak).
//
// The replacements are program-wide and may not be inline: include this
// header in exactly one source file of a program.

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace krv::bench {

inline std::atomic<long long> g_heapNow{0};
inline std::atomic<long long> g_heapPeak{0};

inline void* CountedAllocate(std::size_t n)
{
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr)
        throw std::bad_alloc();
    const long long size = static_cast<long long>(malloc_usable_size(p));
    const long long now = g_heapNow.fetch_add(size) + size;
    long long peak = g_heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

inline void CountedRelease(void* p) noexcept
{
    if (p == nullptr)
        return;
    g_heapNow.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}

// The peak heap from its construction on, in bytes above the heap then in use.
class HeapPeak {
public:
    HeapPeak() : m_base(g_heapNow.load()) { g_heapPeak.store(m_base); }
    long long Bytes() const { return g_heapPeak.load() - m_base; }

private:
    long long m_base;
};

}  // namespace krv::bench

void* operator new(std::size_t n)
{
    return krv::bench::CountedAllocate(n);
}
void* operator new[](std::size_t n)
{
    return krv::bench::CountedAllocate(n);
}
void operator delete(void* p) noexcept
{
    krv::bench::CountedRelease(p);
}
void operator delete[](void* p) noexcept
{
    krv::bench::CountedRelease(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    krv::bench::CountedRelease(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    krv::bench::CountedRelease(p);
}
