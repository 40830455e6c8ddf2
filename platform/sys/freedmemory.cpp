#include "platform/sys/freedmemory.h"

#ifdef __GLIBC__
#include <malloc.h>

#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>
#endif

namespace kx::sys {

#ifdef __GLIBC__
namespace {

constexpr int kAllocatorThreshold = 128 << 10;

// The allocator keeps a few freed small blocks of each size for the thread
// that freed them, outside its free lists, so trimming never gives their
// pages back. After a job those blocks lie all over the memory the job
// grew, one or two to a page, and hold hundreds of pages. Taken here and
// freed on a thread that then ends, they go back to the free lists and
// merge with their free neighbours.
constexpr int kKeptPerSize = 7;
constexpr std::size_t kSmallestKept = 24;
constexpr std::size_t kLargestKept = 1032;
constexpr std::size_t kSizeStep = 16;

void ReturnKeptSmallBlocks() {
    std::vector<void*> blocks;
    blocks.reserve(((kLargestKept - kSmallestKept) / kSizeStep + 1) * kKeptPerSize);
    for (std::size_t size = kSmallestKept; size <= kLargestKept; size += kSizeStep)
        for (int i = 0; i < kKeptPerSize; ++i)
            if (void* block = std::malloc(size))
                blocks.push_back(block);
    const auto freeAll = [&blocks] {
        for (void* block : blocks)
            std::free(block);
    };
    try {
        std::thread(freeAll).join();
    } catch (const std::system_error&) {
        // No thread to spare: they are kept again, as they were.
        freeAll();
    }
}

} // namespace
#endif

void KeepFreedBlocksUpTo([[maybe_unused]] int largest) {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, largest);
    mallopt(M_TRIM_THRESHOLD, 2 * largest);
#endif
}

void HoldAllocatorThresholds() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kAllocatorThreshold);
    mallopt(M_TRIM_THRESHOLD, kAllocatorThreshold);
#endif
}

void ShareOneHeap() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

void GiveFreedMemoryBack() {
#ifdef __GLIBC__
    ReturnKeptSmallBlocks();
    malloc_trim(0);
#endif
}

} // namespace kx::sys
