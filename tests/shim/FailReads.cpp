// A test helper loaded with LD_PRELOAD: it fails chosen reads of one file with EIO, as a
// failing disk would, and leaves every other read alone.
//
//   SKYPOP_FAIL_READS_OF=/abs/path/prefs.sqlite   the file, as /proc/self/fd names it
//   SKYPOP_FAIL_READS=4,5        fail its 4th and 5th reads (counted from 1, in this process)
//   SKYPOP_FAIL_READS=4-         fail its 4th read and every later one
//
// Reads of the file through read(), pread() and pread64() all count.

#include <dlfcn.h>
#include <errno.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using ReadFn = ssize_t (*)(int, void*, size_t);
using PreadFn = ssize_t (*)(int, void*, size_t, off_t);

std::atomic<long> readsSoFar{0};

bool ofTheFile(int fd) {
    const char* target = std::getenv("SKYPOP_FAIL_READS_OF");
    if (target == nullptr || *target == '\0') return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char name[PATH_MAX];
    const ssize_t size = readlink(link, name, sizeof name - 1);
    if (size < 0) return false;
    name[size] = '\0';
    return std::strcmp(name, target) == 0;
}

// Whether read number `n` is one to fail, by the list in SKYPOP_FAIL_READS.
bool chosen(long n) {
    const char* list = std::getenv("SKYPOP_FAIL_READS");
    if (list == nullptr) return false;
    while (*list != '\0') {
        char* end = nullptr;
        const long first = std::strtol(list, &end, 10);
        if (end == list) return false;
        if (*end == '-') {
            if (n >= first) return true;
            ++end;
        } else if (n == first) {
            return true;
        }
        list = *end == ',' ? end + 1 : end;
    }
    return false;
}

bool failThisOne(int fd) {
    if (!ofTheFile(fd)) return false;
    if (!chosen(++readsSoFar)) return false;
    errno = EIO;
    return true;
}

template <class Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* into, size_t size) {
    static const auto real = next<ReadFn>("read");
    return failThisOne(fd) ? -1 : real(fd, into, size);
}

ssize_t pread(int fd, void* into, size_t size, off_t at) {
    static const auto real = next<PreadFn>("pread");
    return failThisOne(fd) ? -1 : real(fd, into, size, at);
}

ssize_t pread64(int fd, void* into, size_t size, off_t at) {
    static const auto real = next<PreadFn>("pread64");
    return failThisOne(fd) ? -1 : real(fd, into, size, at);
}

}  // extern "C"
