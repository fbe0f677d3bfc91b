#pragma once
// A folder of its own under the system's temporary folder, made unique by mkdtemp and removed
// with all it holds when it goes, unless it was kept to be looked at. Tests and benchmarks
// share it; TestFolder.hpp gives GoogleTest fixtures one each.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace skypop {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        // An unprivileged child (the store's tests) must be able to reach the files inside.
        std::filesystem::permissions(path_, std::filesystem::perms(0755));
    }
    ~TempFolder() {
        if (!kept_) remove();
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    void remove() noexcept {
        namespace fs = std::filesystem;
        std::error_code ignored;
        // Give back the folders a test locked, so that removing them cannot fail.
        for (auto it = fs::recursive_directory_iterator(path_, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored)) fs::permissions(it->path(), fs::perms(0755), ignored);
        }
        fs::remove_all(path_, ignored);
    }

    std::filesystem::path path_;
    bool kept_ = false;
};

}  // namespace skypop
