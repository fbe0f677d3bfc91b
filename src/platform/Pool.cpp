#include "platform/Pool.hpp"

#include <array>
#include <new>
#include <vector>

#include "platform/HugePages.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define SKYPOP_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYPOP_POOL_OFF 1
#endif
#endif

namespace skypop::pool {

#ifdef SKYPOP_POOL_OFF

// Under AddressSanitizer every block comes from the heap, so that it sees each use after free.
void* allocate(std::size_t size) {
    return ::operator new(size);
}

void release(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

#else

namespace {
// Sizes are kept to a multiple of 8, so that a component of three words takes three. A class
// that needs 16-byte alignment has a size that is a multiple of 16, and its blocks, carved
// one after another from chunks aligned to 16, keep it.
constexpr std::size_t kGrain = 8;
constexpr std::size_t kLargest = 512;  // larger blocks come from the heap
constexpr std::size_t kChunkBytes = 64 * 1024;
// A size class that holds this much already takes chunks of a huge page each.
constexpr std::size_t kLargeClassBytes = huge::kPageBytes;

struct FreeBlock {
    FreeBlock* next;
};

struct Chunk {
    std::byte* memory;
    std::size_t bytes;
};

// One size class: a free list over chunks that are never returned while the program runs.
struct SizeClass {
    FreeBlock* free = nullptr;
    std::vector<Chunk> chunks;
    std::size_t held = 0;  // bytes in all its chunks
    std::size_t used = 0;  // bytes handed out of the newest chunk

    SizeClass() = default;
    SizeClass(const SizeClass&) = delete;
    SizeClass& operator=(const SizeClass&) = delete;
    ~SizeClass() {
        for (const Chunk& c : chunks) huge::release(c.memory, c.bytes, alignof(std::max_align_t));
    }

    void* take(std::size_t blockSize) {
        if (free) {
            FreeBlock* b = free;
            free = b->next;
            return b;
        }
        if (chunks.empty() || used + blockSize > chunks.back().bytes) {
            const std::size_t bytes = held < kLargeClassBytes ? kChunkBytes : huge::kPageBytes;
            chunks.push_back(
                {static_cast<std::byte*>(huge::allocate(bytes, alignof(std::max_align_t))), bytes});
            held += bytes;
            used = 0;
        }
        void* b = chunks.back().memory + used;
        used += blockSize;
        return b;
    }
};

std::array<SizeClass, kLargest / kGrain>& classes() {
    static std::array<SizeClass, kLargest / kGrain> all;
    return all;
}

constexpr std::size_t roundUp(std::size_t size) {
    return (size + kGrain - 1) / kGrain * kGrain;
}
}  // namespace

void* allocate(std::size_t size) {
    const std::size_t block = roundUp(size == 0 ? 1 : size);
    if (block <= kLargest) return classes()[block / kGrain - 1].take(block);
    return ::operator new(size);
}

void release(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t rounded = roundUp(size == 0 ? 1 : size);
    if (rounded <= kLargest) {
        SizeClass& c = classes()[rounded / kGrain - 1];
        c.free = new (block) FreeBlock{c.free};
        return;
    }
    ::operator delete(block);
}

#endif

}  // namespace skypop::pool
