#pragma once
// Objects and components come and go by the thousand every second. Keeping each size of them
// side by side in large blocks lets the per-frame passes walk memory in order instead of
// hopping around the heap. Game objects live on the main thread only, and so does this pool.
// Under AddressSanitizer it hands out plain heap memory, so use-after-free stays visible.

#include <cstddef>

namespace skypop::pool {

void* allocate(std::size_t size);
void release(void* block, std::size_t size) noexcept;

// Give a class pooled storage: `SKYPOP_POOLED` inside its definition.
#define SKYPOP_POOLED                                                     \
    static void* operator new(std::size_t size) {                         \
        return ::skypop::pool::allocate(size);                            \
    }                                                                     \
    static void operator delete(void* block, std::size_t size) noexcept { \
        ::skypop::pool::release(block, size);                             \
    }

}  // namespace skypop::pool
