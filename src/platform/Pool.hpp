#pragma once
// A scene's components come and go by the thousand every second. Its pool keeps each size of
// them side by side in large chunks, so that the per-frame loop over a class's components walks
// memory in order instead of hopping around the heap between objects' other parts (in the rise
// benchmark at 100,000 balloons, a third of the frame). One pool belongs to each scene's world
// and lives on the main thread with it. Under AddressSanitizer it hands out plain heap memory, so
// use-after-free stays visible.

#include <array>
#include <cstddef>
#include <vector>

namespace skypop {

class Pool {
public:
    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    // Its chunks go back to the system: nothing may still use them.
    ~Pool();

    void* allocate(std::size_t size);
    void release(void* block, std::size_t size) noexcept;

private:
    // Sizes are kept to a multiple of 8, so that a component of three words takes three. A class
    // that needs 16-byte alignment has a size that is a multiple of 16, and its blocks, carved
    // one after another from chunks aligned to 16, keep it.
    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLargest = 512;  // larger blocks come from the heap

    struct FreeBlock {
        FreeBlock* next;
    };
    struct Chunk {
        std::byte* memory;
        std::size_t bytes;
    };
    // One size class: a free list over chunks that are kept while the pool lives.
    struct SizeClass {
        FreeBlock* free = nullptr;
        std::vector<Chunk> chunks;
        std::size_t held = 0;  // bytes in all its chunks
        std::size_t used = 0;  // bytes handed out of the newest chunk
    };
    void* take(SizeClass& c, std::size_t blockSize);

    std::array<SizeClass, kLargest / kGrain> classes_;
};

}  // namespace skypop
