#pragma once
// A scene's components come and go by the thousand every second. Its pool keeps each size of
// them side by side in large chunks, so that the per-frame loop over a class's components walks
// memory in order instead of hopping around the heap between objects' other parts (in the rise
// benchmark at 100,000 balloons, a third of the frame); and it hands out each size's blocks in
// the order of memory (Cells.hpp), so that the loop still does once many have come and gone. One
// pool belongs to each scene's world and lives on the main thread with it. Under AddressSanitizer
// it hands out plain heap memory, so use-after-free stays visible.

#include <array>
#include <cstddef>
#include <vector>

#include "platform/Cells.hpp"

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
    // Sizes are kept to a multiple of 8, so that a component of three words takes three. One
    // larger than a cache line is kept to a multiple of 32, so that its first 32 bytes (its
    // class, its object and the fields it declares first, what an update reads) never straddle
    // two lines: a walk over such components then reads one line of each, not one and a half.
    // A class that needs 16-byte alignment has a size that is a multiple of 16, and its blocks,
    // carved one after another from segments aligned to 64 KiB behind a header of a multiple of
    // 64 bytes, keep it.
    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kLineGrain = 32;
    static constexpr std::size_t kLargest = 512;  // larger blocks come from the heap
    static constexpr std::size_t kSegmentBytes = 64 * 1024;

    // A size class's blocks come from segments, each aligned to its size, so that a block finds
    // its segment by clearing the low bits of its address. The segment starts with this header;
    // its blocks follow.
    struct Segment {
        CellMap<kSegmentBytes / kGrain> cells;
    };
    static constexpr std::size_t kHeaderBytes = (sizeof(Segment) + kLine - 1) / kLine * kLine;
    static std::size_t blockSizeOf(std::size_t size);
    struct Chunk {
        std::byte* memory;
        std::size_t bytes;
    };
    // One size class: its segments, cut from chunks that are kept while the pool lives.
    struct SizeClass {
        FillOrder<Segment> order;
        std::vector<Chunk> chunks;
        std::size_t held = 0;    // bytes in all its chunks
        std::size_t carved = 0;  // bytes of the newest chunk cut into segments
    };
    static Segment& newSegment(SizeClass& c, std::size_t blockSize);

    std::array<SizeClass, kLargest / kGrain> classes_;
};

}  // namespace skypop
