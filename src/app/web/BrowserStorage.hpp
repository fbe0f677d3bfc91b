#pragma once
// The browser's localStorage as a WebStorage.

#include "app/web/WebPrefStore.hpp"

namespace skypop {

class BrowserStorage final : public WebStorage {
public:
    Read read(const std::string& key) override;
    bool write(const std::string& key, const std::string& text) override;
};

}  // namespace skypop
