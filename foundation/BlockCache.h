#pragma once
// Freed blocks of a few sizes kept per thread for the next allocation of the
// same size. Objects of a few kilobytes that a job makes and drops by the
// thousand (the machine entries) skip the allocator's path for large blocks,
// which merges free neighbours and sorts its bins on every call, and whose
// touches of neighbouring blocks miss the caches more the larger the heap is.
// A class uses it in its operator new and delete:
//
//     static void* operator new(std::size_t size) { return krv::TakeBlock(size); }
//     static void operator delete(void* p, std::size_t size) noexcept { krv::GiveBlock(p, size); }

#include <cstddef>

namespace krv {

// Under the sanitizers every block goes back to the allocator, so that a use
// after free is still found.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kKeepsBlocks = false;
#else
inline constexpr bool kKeepsBlocks = true;
#endif

// A block of size bytes: a kept one of that size, or a new one.
void* TakeBlock(std::size_t size);
// Keeps the block of size bytes for the next TakeBlock of that size, or
// frees it when the thread keeps enough of them.
void GiveBlock(void* block, std::size_t size) noexcept;

}  // namespace krv
