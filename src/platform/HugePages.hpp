#pragma once
// Memory for the arrays that a per-frame pass walks end to end. Past a few MiB such a walk costs
// a page-table walk every 4 KiB, as the processor's translation cache covers no more, and in a
// virtual machine each walk costs more again (at a million balloons, an eighth of the frame).
// A buffer of 2 MiB or more is taken here in whole huge pages where the system offers them
// (Linux's transparent huge pages, asked for with madvise); a smaller one, and every one in the
// browser, is plain memory.

#include <cstddef>
#include <new>
#include <vector>

namespace skypop::huge {

constexpr std::size_t kPageBytes = std::size_t{2} << 20;

// `bytes` of memory aligned to `alignment`, a power of two. Release it with the same figures.
void* allocate(std::size_t bytes, std::size_t alignment);
void release(void* memory, std::size_t bytes, std::size_t alignment) noexcept;

// For the vectors that the per-frame passes walk.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(huge::allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* memory, std::size_t n) noexcept {
        huge::release(memory, n * sizeof(T), alignof(T));
    }
    template <class U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
};

template <class T>
using Vector = std::vector<T, Allocator<T>>;

}  // namespace skypop::huge
