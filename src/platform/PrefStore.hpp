#pragma once
// The persistent preference store: text keys holding a signed 32-bit integer or a text.
// Reads come from memory; writes are kept until commit(), which the engine calls at the
// end of every frame and at exit, so one frame's writes land together or not at all.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace skypop {

using PrefValue = std::variant<std::int32_t, std::string>;

// Whether this run's progress reaches lasting storage, and when it does not, why, in a few words
// for the player: the front ends show it on screen for as long as it lasts.
struct SavingStatus {
    bool saving = true;
    std::string why;  // "another copy of the game has it open"
    bool operator==(const SavingStatus&) const = default;
};

class PrefStore {
public:
    virtual ~PrefStore() = default;

    bool has(const std::string& key) const;
    // A key that holds a text reads as 0 for getInt, and the other way round; the first such
    // read of a key says so on standard error.
    std::int32_t getInt(const std::string& key) const;
    std::string getText(const std::string& key) const;
    void setInt(const std::string& key, std::int32_t value);
    void setText(const std::string& key, const std::string& value);

    // Every stored key the game can read, sorted: the driver's dump and the tests read it.
    const std::map<std::string, PrefValue>& all() const { return values_; }
    // Keys whose saved value is of no kind the game knows: present, but read as 0 or empty,
    // and kept as they are until the game writes them.
    const std::set<std::string>& unreadable() const { return unreadable_; }

    // Writes the keys changed since the last commit in one transaction; does nothing when
    // nothing changed. Changes the backend could not write yet stay pending for the next one.
    void commit();
    bool dirty() const { return !changed_.empty(); }
    // A store kept in memory on purpose (tests, `--memory`) says it saves: nothing is lost that
    // the player expected to keep.
    virtual SavingStatus savingStatus() const { return {}; }

protected:
    // Backends persist the changed keys and return true, or false to have them handed over
    // again (with any later changes) at the next commit. Reporting failures is theirs.
    virtual bool persist(const std::map<std::string, PrefValue>& changed) = 0;
    std::map<std::string, PrefValue> values_;
    std::set<std::string> unreadable_;

private:
    // Records the key as changed only when its value (or its type) actually differs.
    void set(const std::string& key, PrefValue value);
    void tellMistyped(const std::string& key, const char* what) const;
    std::map<std::string, PrefValue> changed_;
    mutable std::set<std::string> mistypedTold_;
};

// Keeps everything in memory: tests and `--memory`.
class MemoryPrefStore final : public PrefStore {
protected:
    bool persist(const std::map<std::string, PrefValue>&) override { return true; }
};

// Opens (or creates) an SQLite store at `path`. Never throws: a file that is no store is moved
// aside and a fresh store started; one that cannot be written (or that another copy of the game
// holds) is read, and the run's progress stays in memory. Each is reported on standard error.
std::unique_ptr<PrefStore> openSqlitePrefStore(const std::filesystem::path& path);

// Why `path` cannot hold the store, when something other than a regular file is there: a folder,
// a named pipe (whose opening blocks), a device (which reads nothing and swallows writes), a
// socket, or links that go round in a loop. Empty when nothing is there yet or a regular file
// is. Asks without opening anything, so it never blocks.
std::optional<std::string> notAStoreFile(const std::filesystem::path& path);

// `$XDG_DATA_HOME/skypop/prefs.sqlite` (when that is an absolute path), else
// `$HOME/.local/share/skypop/prefs.sqlite`, else `./skypop-prefs.sqlite`.
std::filesystem::path defaultPrefsPath();

}  // namespace skypop
