/*
 * Reads and writes the page's storage through the bridge, keeping storage that cannot be used
 * (refused) apart from a key that holds nothing (an empty Read).
 */
#include "app/web/BrowserStorage.hpp"

#include <cstdlib>

#include "app/web/BrowserBridge.hpp"

namespace skypop {

WebStorage::Read BrowserStorage::read(const std::string& key) {
    if (!skypop_js_storage_usable()) return {true, std::nullopt};
    char* text = skypop_js_storage_read(key.c_str());
    if (!text) return {};
    Read read{false, std::string(text)};
    // The bridge's string is owned here: it is freed once `read` has its own copy.
    std::free(text);
    return read;
}

bool BrowserStorage::write(const std::string& key, const std::string& text) {
    return skypop_js_storage_write(key.c_str(), text.c_str()) != 0;
}

}  // namespace skypop
