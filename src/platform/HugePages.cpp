#include "platform/HugePages.hpp"

#include <algorithm>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define SKYPOP_HUGE_PAGES 1
#endif

namespace skypop::huge {

namespace {
#ifdef SKYPOP_HUGE_PAGES
constexpr bool kOffered = true;
#else
constexpr bool kOffered = false;  // nothing is gained by aligning to them
#endif

bool large(std::size_t bytes) {
    return kOffered && bytes >= kPageBytes;
}
// A large buffer takes whole huge pages, so that its last one is not shared with other memory.
std::size_t sizeOf(std::size_t bytes) {
    return large(bytes) ? (bytes + kPageBytes - 1) / kPageBytes * kPageBytes : bytes;
}
std::size_t alignmentOf(std::size_t bytes, std::size_t alignment) {
    return std::max({alignment, large(bytes) ? kPageBytes : std::size_t{1},
                     std::size_t{__STDCPP_DEFAULT_NEW_ALIGNMENT__}});
}
}  // namespace

void* allocate(std::size_t bytes, std::size_t alignment) {
    const std::size_t size = sizeOf(bytes);
    void* memory = ::operator new (size, std::align_val_t{alignmentOf(bytes, alignment)});
#ifdef SKYPOP_HUGE_PAGES
    // Only advice: where the system has no huge pages to give, the memory stays as it is.
    if (large(size)) madvise(memory, size, MADV_HUGEPAGE);
#endif
    return memory;
}

void release(void* memory, std::size_t bytes, std::size_t alignment) noexcept {
    ::operator delete (memory, std::align_val_t{alignmentOf(bytes, alignment)});
}

}  // namespace skypop::huge
