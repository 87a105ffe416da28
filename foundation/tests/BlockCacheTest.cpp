// Kept blocks: a block comes back only for its own size, never to two holders
// at once, also past the number kept and when another thread freed them.

#include <cstddef>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/BlockCache.h"

namespace {

using krv::GiveBlock;
using krv::TakeBlock;

// Takes n blocks of size, fills each whole, and checks that no two are one.
std::vector<void*> TakeFilled(std::size_t n, std::size_t size, unsigned char fill)
{
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < n; ++i) {
        void* b = TakeBlock(size);
        std::memset(b, fill, size);
        blocks.push_back(b);
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), n) << "a block handed out twice";
    return blocks;
}

void GiveAll(const std::vector<void*>& blocks, std::size_t size)
{
    for (void* b : blocks)
        GiveBlock(b, size);
}

TEST(BlockCache, ABlockComesBackForItsOwnSizeOnly)
{
    if (!krv::kKeepsBlocks)
        GTEST_SKIP() << "blocks are not kept under the sanitizers";
    void* big = TakeBlock(2544);
    GiveBlock(big, 2544);
    // Other sizes, among them more than the sizes kept, never get it.
    std::vector<std::vector<void*>> others;
    for (std::size_t size : {16u, 1000u, 2543u, 2545u, 4096u, 5000u, 6000u}) {
        others.push_back(TakeFilled(3, size, 0xab));
        for (void* b : others.back())
            EXPECT_NE(b, big) << "size " << size;
    }
    EXPECT_EQ(TakeBlock(2544), big);
    GiveBlock(big, 2544);
    std::size_t i = 0;
    for (std::size_t size : {16u, 1000u, 2543u, 2545u, 4096u, 5000u, 6000u})
        GiveAll(others[i++], size);
}

TEST(BlockCache, BlocksPastTheNumberKeptAreDistinct)
{
    // More than a thread keeps of one size, given back and taken again in
    // rounds of different lengths.
    for (std::size_t n : {1u, 63u, 64u, 65u, 200u}) {
        std::vector<void*> first = TakeFilled(n, 3000, 0x11);
        GiveAll(first, 3000);
        std::vector<void*> second = TakeFilled(n + 7, 3000, 0x22);
        GiveAll(second, 3000);
    }
}

TEST(BlockCache, BlocksFreedOnAnotherThreadAreHandedOutThereOnceEach)
{
    std::vector<void*> blocks = TakeFilled(100, 2544, 0x33);
    std::thread other([&] {
        GiveAll(blocks, 2544);
        // That thread hands them out again, each once, and keeps what it
        // frees until it ends.
        std::vector<void*> again = TakeFilled(100, 2544, 0x44);
        GiveAll(again, 2544);
    });
    other.join();
    GiveAll(TakeFilled(10, 2544, 0x55), 2544);
}

}  // namespace
