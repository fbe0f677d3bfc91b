#pragma once
// The preference store kept in an SQLite file: one row per key, each commit one transaction.
// WAL with synchronous=NORMAL means a crash of the process loses nothing committed. A commit
// that fails (a lock, a full disk) is tried again at the next one, never given up.

#include "platform/PrefStore.hpp"

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace skypop {

class SqlitePrefStore final : public PrefStore {
public:
    // Never throws. A file that is no store is moved aside and a fresh store started. One that
    // is locked, held by another copy of the game or cannot be written is read as it is, and
    // this run's progress stays in memory. Each is told on stderr.
    explicit SqlitePrefStore(std::filesystem::path path);
    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // False when nothing of this run is saved.
    bool savesToDisk() const { return db_ != nullptr; }
    // True while the latest commit could not be written; its changes wait for the next.
    bool failing() const { return failing_; }
    SavingStatus savingStatus() const override;

protected:
    bool persist(const std::map<std::string, PrefValue>& changed) override;

private:
    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Db = std::unique_ptr<sqlite3, CloseDb>;
    using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;
    // An advisory lock on the store file for as long as this copy of the game writes to it.
    class Claim {
    public:
        enum class Result { Taken, Held, Replaced };
        Claim() = default;
        ~Claim() { release(); }
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        Claim(Claim&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
        Claim& operator=(Claim&& other) noexcept;
        // Tries for a short while: Held when another copy keeps holding the file, Replaced when
        // the file was renamed away while this copy waited for it.
        Result take(const std::filesystem::path& file);
        void release();

    private:
        int fd_ = -1;
    };
    struct Outcome;

    Outcome open();
    Outcome prepareWrites();
    Outcome startAfresh(const Outcome& damaged);
    void readWithoutWriting();
    void stopSaving(const Outcome& why);
    void undo();
    bool writeAll(const std::map<std::string, PrefValue>& changed);
    bool upsert(const std::string& key, const PrefValue& value);
    bool run(sqlite3_stmt* statement);
    void close();

    std::filesystem::path path_;
    bool loaded_ = false;
    bool failing_ = false;
    std::string notSaving_;  // why nothing of this run is saved, in the player's words
    std::string failure_;
    int failureCode_ = 0;  // SQLite's extended code for failure_
    // Declared before the connection, so the file is let go only after it is closed.
    Claim claim_;
    // Declared before the statements so that they are finalized first.
    Db db_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement upsert_;
};

// Where an unreadable store at `file` is moved: `<name>.corrupt-YYYYMMDD-HHMMSS` in local
// time, with `-2`, `-3`, ... appended while that name or one of its -wal/-shm/-journal
// companions is taken. Empty when no free name is found.
std::filesystem::path corruptAsideName(const std::filesystem::path& file, std::time_t when);

}  // namespace skypop
