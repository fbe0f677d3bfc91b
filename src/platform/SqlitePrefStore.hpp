#pragma once
// The preference store kept in an SQLite file: one row per key, each commit one transaction.
// WAL with synchronous=NORMAL means a crash of the process loses nothing committed.

#include "platform/PrefStore.hpp"

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace skypop {

class SqlitePrefStore final : public PrefStore {
public:
    // Never throws: an unreadable file is moved aside and a fresh store started; a store
    // that cannot be written keeps this run's progress in memory. Each is told on stderr.
    explicit SqlitePrefStore(std::filesystem::path path);
    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // False once progress is kept in memory only.
    bool savesToDisk() const { return db_ != nullptr; }

protected:
    void persist(const std::map<std::string, PrefValue>& changed) override;

private:
    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Db = std::unique_ptr<sqlite3, CloseDb>;
    using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;
    struct Outcome;

    Outcome open();
    Outcome prepareWrites();
    Outcome startAfresh(const std::string& reason);
    void keepInMemory(const std::string& reason);
    bool writeAll(const std::map<std::string, PrefValue>& changed);
    bool upsert(const std::string& key, const PrefValue& value);
    bool run(sqlite3_stmt* statement);
    void close();

    std::filesystem::path path_;
    bool loaded_ = false;
    std::string failure_;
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
