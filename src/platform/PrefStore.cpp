#include "platform/PrefStore.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace skypop {

bool PrefStore::has(const std::string& key) const {
    return values_.contains(key) || unreadable_.contains(key);
}

std::int32_t PrefStore::getInt(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (const auto* number = std::get_if<std::int32_t>(&it->second)) return *number;
    tellMistyped(key, "a text where the game keeps a number; it reads as 0");
    return 0;
}

std::string PrefStore::getText(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    tellMistyped(key, "a number where the game keeps a text; it reads as the empty text");
    return {};
}

// Once a key, on the first read of the other type: the player's "Coin" of '500' reading as 0
// must not go by without a word.
void PrefStore::tellMistyped(const std::string& key, const char* what) const {
    if (!mistypedTold_.insert(key).second) return;
    // stdio, not iostream: the browser build then carries no streams or locales.
    std::fprintf(stderr, "skypop: the saved \"%s\" holds %s\n", key.c_str(), what);
    std::fflush(stderr);
}

void PrefStore::setInt(const std::string& key, std::int32_t value) {
    set(key, value);
}

void PrefStore::setText(const std::string& key, const std::string& value) {
    set(key, value);
}

void PrefStore::set(const std::string& key, PrefValue value) {
    if (unreadable_.erase(key) > 0) values_.erase(key);  // the game's own value replaces it
    mistypedTold_.erase(key);
    const auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        // Components rewrite the same value every frame; that must not cost a transaction.
        if (it->second == value) return;
        it->second = value;
    }
    changed_.insert_or_assign(key, std::move(value));
}

void PrefStore::commit() {
    if (changed_.empty()) return;
    if (persist(changed_)) changed_.clear();
}

std::filesystem::path defaultPrefsPath() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "skypop" / "prefs.sqlite";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "skypop" / "prefs.sqlite";
    }
    return "./skypop-prefs.sqlite";
}

}  // namespace skypop
