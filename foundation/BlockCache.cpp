#include "foundation/BlockCache.h"

#include <array>
#include <new>

namespace krv {

namespace {

constexpr std::size_t kSizes = 4;    // block sizes kept per thread
constexpr std::size_t kBlocks = 64;  // blocks kept of each size

struct Kept {
    std::size_t size = 0;  // 0: not taken yet
    std::size_t count = 0;
    std::array<void*, kBlocks> blocks{};
};

// Set when the thread's kept blocks are gone: a block freed later in the
// thread's end (by a static object's destructor) goes to the allocator.
thread_local bool tGone = false;

// The thread's kept blocks, freed when the thread ends.
struct ThreadBlocks {
    std::array<Kept, kSizes> kept{};
    ThreadBlocks() = default;
    ThreadBlocks(const ThreadBlocks&) = delete;
    ThreadBlocks& operator=(const ThreadBlocks&) = delete;
    ~ThreadBlocks()
    {
        tGone = true;
        for (Kept& k : kept)
            while (k.count > 0)
                ::operator delete(k.blocks[--k.count]);
    }
    Kept* Find(std::size_t size)
    {
        for (Kept& k : kept)
            if (k.size == size)
                return &k;
        return nullptr;
    }
};

ThreadBlocks& Local()
{
    thread_local ThreadBlocks blocks;
    return blocks;
}

}  // namespace

void* TakeBlock(std::size_t size)
{
    if constexpr (kKeepsBlocks) {
        if (tGone)
            return ::operator new(size);
        Kept* k = Local().Find(size);
        if (k != nullptr && k->count > 0)
            return k->blocks[--k->count];
    }
    return ::operator new(size);
}

void GiveBlock(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if constexpr (kKeepsBlocks) {
        if (tGone) {
            ::operator delete(block);
            return;
        }
        ThreadBlocks& local = Local();
        Kept* k = local.Find(size);
        if (k == nullptr)
            for (Kept& free : local.kept)
                if (free.size == 0) {
                    free.size = size;
                    k = &free;
                    break;
                }
        if (k != nullptr && k->count < kBlocks) {
            k->blocks[k->count++] = block;
            return;
        }
    }
    ::operator delete(block);
}

}  // namespace krv
