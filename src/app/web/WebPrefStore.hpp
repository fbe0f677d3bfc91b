#pragma once
// Saved progress in the browser's storage: every key and value as one JSON object under one
// storage key, written whole in one call at the end of each frame that changed something, so
// what is stored is always the whole of one frame's progress and a closed tab or a reload
// loses nothing already committed.
//
// Storage that is refused (private modes) or full is reported once and the game goes on in
// memory; a full one is tried again at every commit, so progress lands once there is room. A
// stored text that is no such object is kept aside under a key of its own, never overwritten,
// and a fresh store begins. Values of no kind the game knows stay as they are until the game
// writes their keys; a number beyond 32 bits reads clamped.

#include <functional>
#include <optional>
#include <string>

#include "platform/Json.hpp"
#include "platform/PrefStore.hpp"

namespace skypop {

// The browser's key-value storage (localStorage), or a stand-in in the tests.
class WebStorage {
public:
    struct Read {
        bool refused = false;  // the browser allows no storage at all
        std::optional<std::string> text;
    };

    virtual ~WebStorage() = default;
    virtual Read read(const std::string& key) = 0;
    // One atomic write; false when the storage is full or refused.
    virtual bool write(const std::string& key, const std::string& text) = 0;
};

class WebPrefStore final : public PrefStore {
public:
    static constexpr const char* kKey = "skypop.prefs";
    // An unreadable text goes to the first of kAsideKey.1, kAsideKey.2, ... that is free.
    static constexpr const char* kAsideKey = "skypop.prefs.unreadable";

    // `report` is told each trouble once, in words for the player.
    WebPrefStore(WebStorage& storage, std::function<void(const std::string&)> report);

    SavingStatus savingStatus() const override;

protected:
    bool persist(const std::map<std::string, PrefValue>& changed) override;

private:
    void load(const std::string& text);
    void keepAside(const std::string& text);
    void tell(std::string message);

    WebStorage& storage_;
    std::function<void(const std::string&)> report_;
    Json stored_ = Json::object();  // what the storage holds, as the next write will hold it
    bool saving_ = true;            // false: everything stays in memory
    std::string notSaving_;         // why not, in the player's words
    bool full_ = false;             // the latest write was refused; it is tried again
    bool toldFull_ = false;
};

}  // namespace skypop
