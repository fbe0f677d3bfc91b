/*
 * Keeps the preferences as one JSON object under a single storage key. The constructor loads it
 * into values_, for use, and stored_, the object as it was found. persist() puts changes into
 * stored_ and writes all of it, so entries that could not be read go back unchanged. saving_ goes
 * off when storage is refused or a damaged text cannot be kept aside; full_ only reflects the last
 * write.
 */
#include "app/web/WebPrefStore.hpp"

#include <cstdint>
#include <limits>

namespace skypop {

namespace {

// Brings an integer into the 32-bit range: 3000000000 becomes 2147483647. Unsigned numbers are
// compared as such, because one above the signed 64-bit range would turn negative in the second
// path and end up at the wrong limit.
std::int32_t clamped(const Json& number) {
    constexpr auto least = std::numeric_limits<std::int32_t>::min();
    constexpr auto most = std::numeric_limits<std::int32_t>::max();
    if (number.is_number_unsigned()) {
        return number.get<std::uint64_t>() > std::uint64_t(most) ? most
                                                                 : number.get<std::int32_t>();
    }
    const std::int64_t value = number.get<std::int64_t>();
    return value < least ? least : value > most ? most : std::int32_t(value);
}

}  // namespace

WebPrefStore::WebPrefStore(WebStorage& storage, std::function<void(const std::string&)> report)
    : storage_(storage), report_(std::move(report)) {
    const WebStorage::Read read = storage_.read(kKey);
    if (read.refused) {
        saving_ = false;
        notSaving_ = "this browser keeps no storage for this page";
        tell(
            "This browser keeps no saved progress for this page (its storage is off, as in a "
            "private window): the game goes on, and what you win lasts until the page closes.");
        return;
    }
    if (read.text) load(*read.text);
}

void WebPrefStore::load(const std::string& text) {
    // With exceptions off, a text that does not parse gives a discarded value, which is no object.
    // Broken text and valid JSON of another kind, such as `[1]`, are thus both kept aside.
    Json stored = Json::parse(text, nullptr, false);
    if (!stored.is_object()) {
        keepAside(text);
        return;
    }
    for (const auto& [key, value] : stored.items()) {
        if (value.is_string()) {
            values_[key] = value.get<std::string>();
            continue;
        }
        if (value.is_number_integer()) {
            values_[key] = clamped(value);
            // A number that had to be clamped is usable in values_ but is still marked, since it
            // is not what was stored.
            if (value != Json(std::get<std::int32_t>(values_[key]))) unreadable_.insert(key);
            continue;
        }
        unreadable_.insert(key);
    }
    stored_ = std::move(stored);
}

// Copies the damaged text under the first free numbered name, so earlier copies are not
// overwritten. Once that succeeds saving stays on, and the next persist() may replace the
// original.
void WebPrefStore::keepAside(const std::string& text) {
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = std::string(kAsideKey) + "." + std::to_string(n);
        const WebStorage::Read taken = storage_.read(aside);
        if (taken.text) continue;
        if (!taken.refused && storage_.write(aside, text)) {
            tell(
                "The saved progress could not be read; it is kept aside in the browser's "
                "storage as " +
                aside + ", and a new game begins.");
            return;
        }
        // A refused read or a failed write ends the search; only names already taken lead on to
        // the next number.
        break;
    }
    // Nowhere to keep it: it stays where it is, and nothing is written over it.
    saving_ = false;
    notSaving_ = "the saved progress could not be read, and is left as it is";
    tell(
        "The saved progress could not be read and there is no room to keep it aside, so it "
        "is left as it is: the game goes on without saving.");
}

bool WebPrefStore::persist(const std::map<std::string, PrefValue>& changed) {
    // With saving off this reports success without writing; savingStatus() is where the reason is
    // given.
    if (!saving_) return true;
    for (const auto& [key, value] : changed) {
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            stored_[key] = *number;
        } else {
            stored_[key] = std::get<std::string>(value);
        }
    }
    // Bytes that are not valid UTF-8 are replaced, as dump() would otherwise throw. After a failed
    // write the changes remain in stored_, so the next one that succeeds carries them too.
    full_ = !storage_.write(kKey, stored_.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (!full_) return true;
    // The player is told once, however many writes fail afterwards.
    if (!toldFull_) {
        toldFull_ = true;
        tell(
            "Your progress cannot be saved: the browser's storage is full or refused. The game "
            "goes on and saves again once there is room.");
    }
    return false;
}

SavingStatus WebPrefStore::savingStatus() const {
    if (!saving_) return {false, notSaving_};
    if (full_) return {false, "the browser's storage is full; it is saved once there is room"};
    return {};
}

void WebPrefStore::tell(std::string message) {
    if (report_) report_(message);
}

}  // namespace skypop
