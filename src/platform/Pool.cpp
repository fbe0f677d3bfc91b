/*
 * Serves small blocks from per-size classes and sends larger ones to the heap. allocate rounds the
 * size, picks its class and takes a cell from that class's FillOrder, which gets new segments
 * through newSegment; release works back from the address to the segment and cell. No size is
 * stored with a block, so release must be given one that rounds to the same block size.
 */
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
// A size class that holds this much already takes chunks of a huge page each.
constexpr std::size_t kLargeClassBytes = huge::kPageBytes;
}  // namespace

Pool::~Pool() {
    for (SizeClass& c : classes_) {
        for (const Chunk& chunk : c.chunks) huge::release(chunk.memory, chunk.bytes, kSegmentBytes);
    }
}

Pool::Segment& Pool::newSegment(SizeClass& c, std::size_t blockSize) {
    if (c.chunks.empty() || c.carved == c.chunks.back().bytes) {
        // A class grows by 64 KiB chunks until it holds 2 MiB, after 32 of them; each later chunk
        // is 2 MiB and yields 32 segments.
        const std::size_t bytes = c.held < kLargeClassBytes ? kSegmentBytes : huge::kPageBytes;
        c.chunks.push_back({static_cast<std::byte*>(huge::allocate(bytes, kSegmentBytes)), bytes});
        c.held += bytes;
        c.carved = 0;
    }
    std::byte* at = c.chunks.back().memory + c.carved;
    c.carved += kSegmentBytes;
    const auto blocks = static_cast<std::uint32_t>((kSegmentBytes - kHeaderBytes) / blockSize);
    return *new (at) Segment{CellMap<kSegmentBytes / kGrain>(blocks)};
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

std::size_t Pool::blockSizeOf(std::size_t size) {
    const std::size_t bytes = roundUp(size == 0 ? 1 : size, kGrain);
    // For example, 0 becomes 8 and 20 becomes 24, while 72 exceeds a line and becomes 96.
    return bytes > kLine ? roundUp(bytes, kLineGrain) : bytes;
}

void* Pool::allocate(std::size_t size) {
    const std::size_t blockSize = blockSizeOf(size);
    if (blockSize > kLargest) return ::operator new(size);
    // Block size 8 maps to class 0 and 512 to class 63.
    SizeClass& c = classes_[blockSize / kGrain - 1];
    const auto cell = c.order.take([&]() -> Segment& { return newSegment(c, blockSize); });
    return reinterpret_cast<std::byte*>(cell.block) + kHeaderBytes + cell.index * blockSize;
}

void Pool::release(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t blockSize = blockSizeOf(size);
    if (blockSize > kLargest) {
        ::operator delete(block);
        return;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    auto* segment = std::launder(reinterpret_cast<Segment*>(at & ~(kSegmentBytes - 1)));
    // Undoes allocate's arithmetic: with 24-byte blocks, an address 48 bytes past the header is
    // cell 2.
    const auto index = static_cast<std::uint32_t>(
        (at - reinterpret_cast<std::uintptr_t>(segment) - kHeaderBytes) / blockSize);
    classes_[blockSize / kGrain - 1].order.release(*segment, index);
}

#endif

}  // namespace skypop
