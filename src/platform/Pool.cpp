#include "platform/Pool.hpp"

#include <new>

#include "platform/HugePages.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define SKYPOP_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYPOP_POOL_OFF 1
#endif
#endif

namespace skypop {

namespace {
constexpr std::size_t kChunkBytes = 64 * 1024;
// A size class that holds this much already takes chunks of a huge page each.
constexpr std::size_t kLargeClassBytes = huge::kPageBytes;
}  // namespace

Pool::~Pool() {
    for (SizeClass& c : classes_) {
        for (const Chunk& chunk : c.chunks) {
            huge::release(chunk.memory, chunk.bytes, alignof(std::max_align_t));
        }
    }
}

void* Pool::take(SizeClass& c, std::size_t blockSize) {
    if (c.free) {
        FreeBlock* b = c.free;
        c.free = b->next;
        return b;
    }
    if (c.chunks.empty() || c.used + blockSize > c.chunks.back().bytes) {
        const std::size_t bytes = c.held < kLargeClassBytes ? kChunkBytes : huge::kPageBytes;
        c.chunks.push_back(
            {static_cast<std::byte*>(huge::allocate(bytes, alignof(std::max_align_t))), bytes});
        c.held += bytes;
        c.used = 0;
    }
    void* b = c.chunks.back().memory + c.used;
    c.used += blockSize;
    return b;
}

#ifdef SKYPOP_POOL_OFF

// Under AddressSanitizer every block comes from the heap, so that it sees each use after free.
void* Pool::allocate(std::size_t size) {
    return ::operator new(size);
}

void Pool::release(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

#else

namespace {
constexpr std::size_t roundUp(std::size_t size, std::size_t grain) {
    return (size + grain - 1) / grain * grain;
}
}  // namespace

void* Pool::allocate(std::size_t size) {
    const std::size_t block = roundUp(size == 0 ? 1 : size, kGrain);
    if (block <= kLargest) return take(classes_[block / kGrain - 1], block);
    return ::operator new(size);
}

void Pool::release(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t rounded = roundUp(size == 0 ? 1 : size, kGrain);
    if (rounded <= kLargest) {
        SizeClass& c = classes_[rounded / kGrain - 1];
        c.free = new (block) FreeBlock{c.free};
        return;
    }
    ::operator delete(block);
}

#endif

}  // namespace skypop
