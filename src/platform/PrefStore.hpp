#pragma once
// The persistent preference store: text keys holding a signed 32-bit integer or a text.
// Reads come from memory; writes are kept until commit(), which the engine calls at the
// end of every frame and at exit, so one frame's writes land together or not at all.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace skypop {

using PrefValue = std::variant<std::int32_t, std::string>;

class PrefStore {
public:
    virtual ~PrefStore() = default;

    bool has(const std::string& key) const;
    // A key that holds a text reads as absent for getInt, and the other way round.
    std::int32_t getInt(const std::string& key) const;
    std::string getText(const std::string& key) const;
    void setInt(const std::string& key, std::int32_t value);
    void setText(const std::string& key, const std::string& value);

    // Every stored key, sorted: the driver's dump and the tests read it.
    const std::map<std::string, PrefValue>& all() const { return values_; }

    // Writes the keys changed since the last commit in one transaction; does nothing when
    // nothing changed.
    void commit();
    bool dirty() const { return !changed_.empty(); }

protected:
    // Backends persist the changed keys; a failure is theirs to report and absorb.
    virtual void persist(const std::map<std::string, PrefValue>& changed) = 0;
    std::map<std::string, PrefValue> values_;

private:
    // Records the key as changed only when its value (or its type) actually differs.
    void set(const std::string& key, PrefValue value);
    std::map<std::string, PrefValue> changed_;
};

// Keeps everything in memory: tests and `--memory`.
class MemoryPrefStore final : public PrefStore {
protected:
    void persist(const std::map<std::string, PrefValue>&) override {}
};

// Opens (or creates) an SQLite store at `path`. Never throws: an unreadable file is moved
// aside and a fresh store is started; an unwritable one leaves the game running in memory.
// Both are reported once on standard error.
std::unique_ptr<PrefStore> openSqlitePrefStore(const std::filesystem::path& path);

// `$XDG_DATA_HOME/skypop/prefs.sqlite` (when that is an absolute path), else
// `$HOME/.local/share/skypop/prefs.sqlite`, else `./skypop-prefs.sqlite`.
std::filesystem::path defaultPrefsPath();

}  // namespace skypop
