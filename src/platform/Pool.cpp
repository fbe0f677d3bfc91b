#include "platform/Pool.hpp"

#include <array>
#include <memory>
#include <new>
#include <vector>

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

struct FreeBlock {
    FreeBlock* next;
};

// One size class: a free list over chunks that are never returned while the program runs.
struct SizeClass {
    FreeBlock* free = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> chunks;
    std::size_t used = kChunkBytes;  // bytes handed out of the newest chunk

    void* take(std::size_t blockSize) {
        if (free) {
            FreeBlock* b = free;
            free = b->next;
            return b;
        }
        if (used + blockSize > kChunkBytes) {
            chunks.push_back(std::make_unique<std::byte[]>(kChunkBytes));
            used = 0;
        }
        void* b = chunks.back().get() + used;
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
