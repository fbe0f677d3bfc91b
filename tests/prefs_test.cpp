#include "platform/PrefStore.hpp"
#include "platform/SqlitePrefStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "StoreFiles.hpp"
#include "TempFolder.hpp"
#include "app/script/Dump.hpp"
#include "platform/Engine.hpp"
#include "scenes/Scenes.hpp"

namespace skypop {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, PrefValue>;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// ---------------------------------------------------------------------------------------------
// Small helpers: a temporary folder (TempFolder.hpp), whole-file reads and writes, a raw
// SQLite connection, and a forked child for crashes and lowered privileges.

struct TempDir : TempFolder {
    TempDir() : TempFolder("skypop-prefs") {}
};

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    return fs::path(file.string() + suffix);
}

// A second connection, as another process (or tool) would have.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    // Changes whenever another connection commits to the file.
    int dataVersion() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &statement, nullptr);
        const int version =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return version;
    }

private:
    sqlite3* db_ = nullptr;
};

constexpr int kCannotDropPrivileges = 77;

bool dropToNobody() {
    constexpr gid_t kNobodyGroup = 65534;
    constexpr uid_t kNobody = 65534;
    return setgroups(0, nullptr) == 0 && setgid(kNobodyGroup) == 0 && setuid(kNobody) == 0;
}

// Runs `body` in a forked child that exits without the parent's cleanup. Failures inside print
// from the child and fail its exit status. As root, `unprivileged` runs it as "nobody", since
// file modes do not stop root. Returns false when privileges could not be dropped.
[[nodiscard]] bool runInChild(bool unprivileged, const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == -1) {
        ADD_FAILURE() << "fork failed";
        return true;
    }
    if (child == 0) {
        if (unprivileged && geteuid() == 0 && !dropToNobody()) _exit(kCannotDropPrivileges);
        body();
        std::fflush(stdout);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropPrivileges) return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed, see above";
    return true;
}

// Parameterised cases are named, and printed in failures, by their `name` field.
template <class T>
requires requires(const T& c) {
    c.name;
}
void PrintTo(const T& c, std::ostream* out) {
    *out << c.name;
}

struct ParamName {
    template <class T>
    std::string operator()(const testing::TestParamInfo<T>& param) const {
        return param.param.name;
    }
};

void write(PrefStore& store, const std::string& key, const PrefValue& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        store.setInt(key, *number);
    } else {
        store.setText(key, std::get<std::string>(value));
    }
}

std::string unwritableLine(const fs::path& file, const std::string& reason) {
    return "skypop: cannot save progress to " + file.string() + " (" + reason +
           "); progress of this run is kept in memory only\n";
}

// The reason in the message is SQLite's own wording; the rest of the line is ours.
void expectOneUnwritableLine(const std::string& said, const fs::path& file, bool savedShows) {
    const std::string head = "skypop: cannot save progress to " + file.string() + " (";
    const std::string tail = savedShows
                                 ? "); the saved progress shows, but progress of this run will "
                                   "not be saved\n"
                                 : "); progress of this run is kept in memory only\n";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind(head, 0), 0u) << said;
    ASSERT_GE(said.size(), head.size() + tail.size()) << said;
    EXPECT_EQ(said.substr(said.size() - tail.size()), tail) << said;
}

// ---------------------------------------------------------------------------------------------
// The base class: what commit hands to a backend.

class RecordingStore final : public PrefStore {
public:
    std::vector<Values> persisted;

protected:
    bool persist(const Values& changed) override {
        persisted.push_back(changed);
        return true;
    }
};

TEST(PrefStoreCommit, HandsOverEachChangedKeyOnceWithItsLastValue) {
    RecordingStore store;
    store.setInt("Coin", 1);
    store.setText("On", "On");
    store.setInt("Coin", 2);
    EXPECT_TRUE(store.dirty());
    store.commit();
    EXPECT_FALSE(store.dirty());
    store.setInt("MaxLevel", 3);
    store.commit();
    ASSERT_EQ(store.persisted.size(), 2u);
    EXPECT_EQ(store.persisted[0], (Values{{"Coin", 2}, {"On", "On"}}));
    EXPECT_EQ(store.persisted[1], (Values{{"MaxLevel", 3}}));
}

TEST(PrefStoreCommit, RewritingTheHeldValueIsNoChangeButAnotherTypeIs) {
    RecordingStore store;
    store.setInt("Coin", 5);
    store.setText("On", "On");
    store.commit();
    store.setInt("Coin", 5);
    store.setText("On", "On");
    EXPECT_FALSE(store.dirty());
    store.commit();
    EXPECT_EQ(store.persisted.size(), 1u);
    store.setText("Coin", "5");  // same digits, but now a text
    store.commit();
    ASSERT_EQ(store.persisted.size(), 2u);
    EXPECT_EQ(store.persisted[1], (Values{{"Coin", "5"}}));
}

TEST(PrefStoreCommit, NothingChangedPersistsNothing) {
    RecordingStore store;
    store.commit();
    EXPECT_TRUE(store.persisted.empty());
}

// ---------------------------------------------------------------------------------------------
// Where the store lives by default.

struct PathCase {
    const char* name;
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
};

class DefaultPrefsPath : public testing::TestWithParam<PathCase> {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) setOrUnset(name.c_str(), value);
    }
    static void setOrUnset(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(DefaultPrefsPath, FollowsTheDataFolderRules) {
    const PathCase& c = GetParam();
    auto asOptional = [](const char* v) {
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    setOrUnset("XDG_DATA_HOME", asOptional(c.xdg));
    setOrUnset("HOME", asOptional(c.home));
    EXPECT_EQ(defaultPrefsPath(), fs::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultPrefsPath,
    testing::Values(
        PathCase{"XdgAbsolute", "/data/xdg", "/home/p", "/data/xdg/skypop/prefs.sqlite"},
        PathCase{"XdgRelativeIsIgnored", "rel/xdg", "/home/p",
                 "/home/p/.local/share/skypop/prefs.sqlite"},
        PathCase{"XdgEmpty", "", "/home/p", "/home/p/.local/share/skypop/prefs.sqlite"},
        PathCase{"XdgUnset", nullptr, "/home/p", "/home/p/.local/share/skypop/prefs.sqlite"},
        PathCase{"HomeEmpty", nullptr, "", "./skypop-prefs.sqlite"},
        PathCase{"NeitherSet", nullptr, nullptr, "./skypop-prefs.sqlite"}),
    ParamName{});

// ---------------------------------------------------------------------------------------------
// The store's rules, the same for every backend. "SqliteReopened" reads each case back through
// a new store on the same file, as the next run of the game would.

struct Backend {
    const char* name;
    bool onDisk;
    bool reopen;
};

struct Write {
    std::string key;
    PrefValue value;
};

struct RuleCase {
    const char* name;
    std::vector<Write> writes;  // each in a frame of its own
    std::string key;
    bool has;
    std::int32_t asInt;
    std::string asText;
};

const std::vector<RuleCase>& ruleCases() {
    static const std::vector<RuleCase> cases{
        {"absent key reads 0 and empty", {}, "Coin", false, 0, ""},
        {"absent key among others", {{"Bomb", 1}}, "Coin", false, 0, ""},
        {"integer", {{"Coin", 7}}, "Coin", true, 7, ""},
        {"zero is present", {{"Coin", 0}}, "Coin", true, 0, ""},
        {"text", {{"On", "On"}}, "On", true, 0, "On"},
        {"text of digits is no integer", {{"On", "42"}}, "On", true, 0, "42"},
        {"empty text is present", {{"On", ""}}, "On", true, 0, ""},
        {"overwrite replaces", {{"Coin", 1}, {"Coin", -4}}, "Coin", true, -4, ""},
        {"text replaced by integer", {{"k", "five"}, {"k", 5}}, "k", true, 5, ""},
        {"integer replaced by text", {{"k", 5}, {"k", "five"}}, "k", true, 0, "five"},
        {"negative", {{"Coin", -4}}, "Coin", true, -4, ""},
        {"smallest integer", {{"Coin", kMin}}, "Coin", true, kMin, ""},
        {"largest integer", {{"Coin", kMax}}, "Coin", true, kMax, ""},
        {"unicode text",
         {{"name", "Balon patlatıcı 🎈 ğüşöç"}},
         "name",
         true,
         0,
         "Balon patlatıcı 🎈 ğüşöç"},
        {"unicode key", {{"reklamsüresi", 30}}, "reklamsüresi", true, 30, ""},
        {"text with a NUL inside",
         {{"t", std::string("a\0b", 3)}},
         "t",
         true,
         0,
         std::string("a\0b", 3)},
        {"key that reads as SQL",
         {{"x'); DROP TABLE prefs; --", 1}, {"Coin", 2}},
         "x'); DROP TABLE prefs; --",
         true,
         1,
         ""},
        {"keys differ by case", {{"coin", 1}, {"Coin", 2}}, "coin", true, 1, ""},
    };
    return cases;
}

std::size_t distinctKeys(const std::vector<Write>& writes) {
    std::set<std::string> keys;
    for (const Write& w : writes) keys.insert(w.key);
    return keys.size();
}

class StoreRules : public testing::TestWithParam<Backend> {
protected:
    std::unique_ptr<PrefStore> make(const fs::path& file) const {
        if (!GetParam().onDisk) return std::make_unique<MemoryPrefStore>();
        return openSqlitePrefStore(file);
    }
    TempDir dir_;
};

TEST_P(StoreRules, EachCaseReadsBackAsWritten) {
    for (std::size_t i = 0; i < ruleCases().size(); ++i) {
        const RuleCase& c = ruleCases()[i];
        SCOPED_TRACE(c.name);
        const fs::path file = dir_.path() / ("case" + std::to_string(i) + ".sqlite");
        std::unique_ptr<PrefStore> store = make(file);
        for (const Write& w : c.writes) {
            write(*store, w.key, w.value);
            store->commit();
        }
        if (GetParam().reopen) {
            store.reset();
            store = make(file);
        }
        EXPECT_EQ(store->has(c.key), c.has);
        EXPECT_EQ(store->getInt(c.key), c.asInt);
        EXPECT_EQ(store->getText(c.key), c.asText);
        EXPECT_EQ(store->all().size(), distinctKeys(c.writes));
    }
}

TEST_P(StoreRules, AllListsEveryKeySortedWithItsValue) {
    std::unique_ptr<PrefStore> store = make(dir_.path() / "prefs.sqlite");
    store->setInt("MaxLevel", 4);
    store->setText("On", "Off");
    store->setInt("Coin", -12);
    store->setInt("img10", 3);
    if (GetParam().reopen) {
        store.reset();  // the destructor saves what the last frame left pending
        store = make(dir_.path() / "prefs.sqlite");
    }
    const std::vector<std::pair<std::string, PrefValue>> listed(store->all().begin(),
                                                                store->all().end());
    const std::vector<std::pair<std::string, PrefValue>> expected{
        {"Coin", -12}, {"MaxLevel", 4}, {"On", "Off"}, {"img10", 3}};
    EXPECT_EQ(listed, expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreRules,
                         testing::Values(Backend{"Memory", false, false},
                                         Backend{"Sqlite", true, false},
                                         Backend{"SqliteReopened", true, true}),
                         ParamName{});

// ---------------------------------------------------------------------------------------------
// The SQLite file: what reaches the disk and when.

class SqliteStore : public testing::Test {
protected:
    fs::path file() const { return dir_.path() / "prefs.sqlite"; }
    TempDir dir_;
};

TEST_F(SqliteStore, WritesReachTheFileOnlyAtCommit) {
    auto store = openSqlitePrefStore(file());
    store->setInt("Coin", 1);
    store->commit();
    store->setInt("Coin", 2);
    store->setText("On", "Off");
    EXPECT_EQ(rowsOnDisk(file()), (std::vector<std::string>{"'Coin' 1 NULL"}));
    store->commit();
    EXPECT_EQ(rowsOnDisk(file()), (std::vector<std::string>{"'Coin' 2 NULL", "'On' NULL 'Off'"}));
}

TEST_F(SqliteStore, CreatesMissingFolders) {
    const fs::path deep = dir_.path() / "a" / "b" / "prefs.sqlite";
    openSqlitePrefStore(deep)->setInt("Coin", 3);
    EXPECT_EQ(openSqlitePrefStore(deep)->getInt("Coin"), 3);
}

TEST_F(SqliteStore, CommitWithNothingChangedWritesNothing) {
    auto store = openSqlitePrefStore(file());
    store->setInt("Coin", 5);
    store->commit();
    RawDb probe(file());
    const int before = probe.dataVersion();
    store->commit();
    store->setInt("Coin", 5);  // the value it already holds
    store->commit();
    EXPECT_EQ(probe.dataVersion(), before);
    store->setInt("Coin", 6);
    store->commit();
    EXPECT_NE(probe.dataVersion(), before);  // the probe does see real commits
}

struct CrashCase {
    const char* name;
    void (*die)();
};

class SqliteCrash : public testing::TestWithParam<CrashCase> {
protected:
    TempDir dir_;
};

// The game dies mid-frame: everything committed survives, nothing of the open frame does.
TEST_P(SqliteCrash, KeepsExactlyTheCommittedFrames) {
    const fs::path file = dir_.path() / "prefs.sqlite";
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SqlitePrefStore store(file);
        store.setInt("Coin", 10);
        store.setText("On", "On");
        store.setInt("MaxLevel", 3);
        store.commit();
        store.setInt("Coin", 99);
        store.setInt("img1", 3);
        store.setText("On", "Off");
        GetParam().die();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) || WIFEXITED(status));
    EXPECT_TRUE(fs::exists(withSuffix(file, "-wal")));  // the store never got to close
    const auto store = openSqlitePrefStore(file);
    EXPECT_EQ(store->all(), (Values{{"Coin", 10}, {"MaxLevel", 3}, {"On", "On"}}));
}

INSTANTIATE_TEST_SUITE_P(Deaths, SqliteCrash,
                         testing::Values(CrashCase{"Killed", [] { raise(SIGKILL); }},
                                         CrashCase{"ExitWithoutCleanup", [] { _exit(0); }}),
                         ParamName{});

// A row the game could not have written is never mistaken for an absent key: a number beyond
// 32 bits reads as the nearest one, any other kind leaves the key present and unreadable. The
// rows stay in the file as they are, until the game writes one of those keys; the player hears
// of them once.
TEST_F(SqliteStore, KeepsRowsItCannotRepresentAndTheirKeysCount) {
    {
        RawDb raw(file());
        raw.exec(
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, "
            "text_value TEXT)");
        raw.exec(
            "INSERT INTO prefs VALUES ('big', 2147483648, NULL), "
            "('small', -2147483649, NULL), ('real', 1.5, NULL), ('blob', NULL, X'0102'), "
            "(X'6B6579', 1, NULL), ('both', 1, 'x'), ('neither', NULL, NULL), "
            "('fine', 7, NULL), ('min', -2147483648, NULL), ('t', NULL, 'x')");
    }
    const std::vector<std::string> before = rowsOnDisk(file());
    testing::internal::CaptureStderr();
    {
        const auto store = openSqlitePrefStore(file());
        EXPECT_EQ(store->all(), (Values{{"big", kMax},
                                        {"fine", 7},
                                        {"key", 1},
                                        {"min", kMin},
                                        {"small", kMin},
                                        {"t", "x"}}));
        EXPECT_EQ(store->unreadable(), (std::set<std::string>{"blob", "both", "neither", "real"}));
        for (const char* key : {"big", "small", "real", "blob", "both", "neither"}) {
            EXPECT_TRUE(store->has(key)) << key;
        }
        EXPECT_EQ(store->getInt("real"), 0);
        EXPECT_EQ(store->getText("blob"), "");
        EXPECT_EQ(store->getInt("key"), 1);  // a key stored as a blob names the key it spells
        store->setInt("fine", 8);            // other writes leave those rows alone
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skypop: " + file().string() +
                  " holds saved values out of range or of an unknown kind (big, small, blob, "
                  "both, neither, real); they read as the nearest number or as nothing, and stay "
                  "in the file as they are\nskypop: " +
                  file().string() +
                  " holds keys stored as something other than a text (key); each counts as the "
                  "key it spells, and stays in the file as it is\n");
    std::vector<std::string> expected = before;
    std::replace(expected.begin(), expected.end(), std::string("'fine' 7 NULL"),
                 std::string("'fine' 8 NULL"));
    EXPECT_EQ(rowsOnDisk(file()), expected);
    {
        testing::internal::CaptureStderr();
        const auto store = openSqlitePrefStore(file());
        testing::internal::GetCapturedStderr();
        store->setInt("real", 3);  // the game's own write replaces the row
        store->setText("big", "now a text");
    }
    testing::internal::CaptureStderr();
    const auto reread = openSqlitePrefStore(file());
    EXPECT_EQ(reread->getInt("real"), 3);
    EXPECT_EQ(reread->getText("big"), "now a text");
    EXPECT_EQ(reread->unreadable(), (std::set<std::string>{"blob", "both", "neither"}));
    testing::internal::GetCapturedStderr();
}

// ---------------------------------------------------------------------------------------------
// A file that is not a readable store is moved aside, never deleted, and the game starts
// afresh at the same place.

std::vector<fs::path> setAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool companion =
            name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.starts_with("prefs.sqlite.corrupt-") && !companion) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// One line, with SQLite's reason in brackets.
void expectMovedLine(const std::string& said, const fs::path& file, const fs::path& aside) {
    const std::string head =
        "skypop: the saved progress at " + file.string() + " could not be read (";
    const std::string tail =
        "); it was moved to " + aside.string() + " and a fresh store was started\n";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind(head, 0), 0u) << said;
    ASSERT_GT(said.size(), head.size() + tail.size()) << said;
    EXPECT_EQ(said.substr(said.size() - tail.size()), tail) << said;
}

std::string garbage(char fill) {
    return std::string(3000, fill) + " this was never a store\n";
}

void savedStore(const fs::path& file, int keys) {
    SqlitePrefStore store(file);
    for (int i = 0; i < keys; ++i) store.setText("img" + std::to_string(i), std::string(100, 'x'));
}

void damagePage(const fs::path& file, int page) {
    savedStore(file, 300);
    constexpr std::streamoff kPageSize = 4096;
    overwriteBytes(file, std::string(kPageSize, '\xa5'), kPageSize * (page - 1));
}

struct Damage {
    const char* name;
    void (*make)(const fs::path& file);
    std::size_t salvaged = 0;  // values the new store starts with, read around the damage
};

const Damage kDamages[] = {
    {"GarbageBytes", [](const fs::path& f) { writeBytes(f, garbage('#')); }},
    {"BrokenHeader",
     [](const fs::path& f) {
         savedStore(f, 3);
         overwriteBytes(f, "NOT A DATABASE!!", 0);
     }},
    // Page 2 is the root of the prefs table, page 3 that of its key index: reading the rows
    // never visits the index, only the integrity check does.
    {"BrokenTablePage", [](const fs::path& f) { damagePage(f, 2); }},
    {"BrokenKeyIndexPage", [](const fs::path& f) { damagePage(f, 3); }, 300},
    {"PrefsMissingAColumn",
     [](const fs::path& f) {
         RawDb(f).exec(
             "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); "
             "INSERT INTO prefs VALUES ('Coin', 5)");
     }},
    {"PrefsKeyNotPrimary",
     [](const fs::path& f) {
         RawDb(f).exec("CREATE TABLE prefs(key TEXT, int_value INTEGER, text_value TEXT)");
     }},
    {"PrefsIsAView",
     [](const fs::path& f) {
         RawDb(f).exec(
             "CREATE TABLE t(key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT);"
             "CREATE VIEW prefs AS SELECT * FROM t");
     }},
};

class UnreadableFile : public testing::TestWithParam<Damage> {
protected:
    fs::path file() const { return dir_.path() / "prefs.sqlite"; }
    TempDir dir_;
};

TEST_P(UnreadableFile, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(file());
    ASSERT_FALSE(fs::exists(withSuffix(file(), "-wal")));
    const std::string original = readBytes(file());
    const std::size_t salvaged = GetParam().salvaged;
    testing::internal::CaptureStderr();
    {
        const auto store = openSqlitePrefStore(file());
        EXPECT_EQ(store->all().size(), salvaged);
        store->setInt("Coin", 7);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const std::vector<fs::path> aside = setAside(dir_.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), original);
    if (salvaged == 0) {
        expectMovedLine(said, file(), aside[0]);
    } else {
        EXPECT_NE(said.find("); it was moved to " + aside[0].string() +
                            ", and a new store was started with the " + std::to_string(salvaged) +
                            " values that could be read\n"),
                  std::string::npos)
            << said;
    }

    testing::internal::CaptureStderr();
    const auto reopened = openSqlitePrefStore(file());
    EXPECT_EQ(reopened->all().size(), salvaged + 1);
    EXPECT_EQ(reopened->getInt("Coin"), 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A -wal beside a damaged file may hold the last frames; it moves with the file, untouched.
TEST_P(UnreadableFile, TakesItsWalAlong) {
    GetParam().make(file());
    writeBytes(withSuffix(file(), "-wal"), garbage('w'));
    testing::internal::CaptureStderr();
    openSqlitePrefStore(file());
    testing::internal::GetCapturedStderr();
    const std::vector<fs::path> aside = setAside(dir_.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(withSuffix(aside[0], "-wal")), garbage('w'));
    EXPECT_FALSE(fs::exists(withSuffix(file(), "-wal")));  // the fresh store closed cleanly
}

INSTANTIATE_TEST_SUITE_P(Damages, UnreadableFile, testing::ValuesIn(kDamages), ParamName{});

// Another copy holds a damaged file (say, in the middle of setting it aside itself): it is left
// where it is, as it is, and this copy plays without saving.
TEST_F(SqliteStore, AFileAnotherCopyHoldsIsNeverSetAside) {
    writeBytes(file(), garbage('#'));
    const int holder = ::open(file().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    testing::internal::CaptureStderr();
    {
        SqlitePrefStore store(file());
        EXPECT_FALSE(store.savesToDisk());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    ::close(holder);
    EXPECT_TRUE(setAside(dir_.path()).empty());
    EXPECT_EQ(readBytes(file()), garbage('#'));
    EXPECT_NE(said.find("another copy of the game or another program holds"), std::string::npos)
        << said;
}

TEST_F(SqliteStore, SecondUnreadableFileKeepsTheFirst) {
    for (const char fill : {'1', '2'}) {
        writeBytes(file(), garbage(fill));
        testing::internal::CaptureStderr();
        openSqlitePrefStore(file());
        testing::internal::GetCapturedStderr();
    }
    const std::vector<fs::path> aside = setAside(dir_.path());
    ASSERT_EQ(aside.size(), 2u);
    std::set<std::string> contents;
    for (const fs::path& p : aside) contents.insert(readBytes(p));
    EXPECT_EQ(contents, (std::set<std::string>{garbage('1'), garbage('2')}));
}

TEST_F(SqliteStore, AsideNameCountsUpWhileTaken) {
    const char* saved = std::getenv("TZ");
    const std::optional<std::string> tz = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("TZ", "UTC0", 1);
    tzset();
    constexpr std::time_t kWhen = 1700000000;  // 2023-11-14 22:13:20 UTC
    const fs::path base = dir_.path() / "prefs.sqlite.corrupt-20231114-221320";
    EXPECT_EQ(corruptAsideName(file(), kWhen), base);
    writeBytes(base, "x");
    EXPECT_EQ(corruptAsideName(file(), kWhen), withSuffix(base, "-2"));
    writeBytes(withSuffix(base, "-2-wal"), "x");  // a companion alone also takes the name
    EXPECT_EQ(corruptAsideName(file(), kWhen), withSuffix(base, "-3"));
    if (tz) {
        setenv("TZ", tz->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// ---------------------------------------------------------------------------------------------
// A store that cannot be written: the game goes on in memory and says so once.

// Two frames after the failure: values stay readable, and the player is told only once.
void playTwoFrames(PrefStore& store) {
    store.setInt("Coin", 13);
    store.commit();
    store.setInt("Coin", 14);
    store.setText("On", "Off");
    store.commit();
    EXPECT_EQ(store.getInt("Coin"), 14);
    EXPECT_EQ(store.getText("On"), "Off");
}

TEST_F(SqliteStore, FolderThatIsAFileKeepsTheGameInMemory) {
    writeBytes(dir_.path() / "file", "not a folder");
    const fs::path impossible = dir_.path() / "file" / "prefs.sqlite";
    testing::internal::CaptureStderr();
    {
        SqlitePrefStore store(impossible);
        EXPECT_FALSE(store.savesToDisk());
        EXPECT_TRUE(store.all().empty());
        playTwoFrames(store);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, unwritableLine(impossible, "unable to open database file"));
    EXPECT_EQ(readBytes(dir_.path() / "file"), "not a folder");
}

struct Lockdown {
    const char* name;
    bool storeExists;
    fs::perms folder;
    fs::perms file;
};

class ReadOnlyStore : public testing::TestWithParam<Lockdown> {
protected:
    TempDir dir_;
};

// Runs as "nobody" when the tests run as root, since root writes through any file mode.
TEST_P(ReadOnlyStore, LoadsWhatItCanAndKeepsTheGameInMemory) {
    const Lockdown& c = GetParam();
    const fs::path folder = dir_.path() / "data";
    const fs::path file = folder / "prefs.sqlite";
    fs::create_directory(folder);
    const Values saved{{"Coin", 12}, {"On", "On"}};
    if (c.storeExists) {
        SqlitePrefStore store(file);
        for (const auto& [key, value] : saved) write(store, key, value);
    }
    const std::string before = c.storeExists ? readBytes(file) : "";
    if (c.storeExists) fs::permissions(file, c.file);
    fs::permissions(folder, c.folder);

    const bool ran = runInChild(true, [&] {
        testing::internal::CaptureStderr();
        {
            SqlitePrefStore store(file);
            EXPECT_FALSE(store.savesToDisk());
            EXPECT_EQ(store.savingStatus(), (SavingStatus{false, "its file cannot be written"}));
            EXPECT_EQ(store.all(), c.storeExists ? saved : Values{});
            playTwoFrames(store);
        }
        expectOneUnwritableLine(testing::internal::GetCapturedStderr(), file, c.storeExists);
    });
    fs::permissions(folder, fs::perms(0755));
    if (!ran) GTEST_SKIP() << "running as root and cannot drop to an unprivileged user";
    if (c.storeExists) {
        EXPECT_EQ(readBytes(file), before);
    } else {
        EXPECT_FALSE(fs::exists(file));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ReadOnlyStore,
    testing::Values(Lockdown{"ReadOnlyFile", true, fs::perms(0777), fs::perms(0444)},
                    Lockdown{"ReadOnlyFolderAndFile", true, fs::perms(0555), fs::perms(0444)},
                    Lockdown{"ReadOnlyFolderWritableFile", true, fs::perms(0555), fs::perms(0666)},
                    Lockdown{"ReadOnlyFolderNoFileYet", false, fs::perms(0555), fs::perms(0)}),
    ParamName{});

// ---------------------------------------------------------------------------------------------
// Faults of the disk, played through SQLite itself: a VFS in front of the system's one that can
// fail the writes (a full disk) or the opening of the -wal (an I/O error while the main file
// still reads).

namespace faults {

bool diskFull = false;
// When above 0, a disk of this many bytes: a write that would grow the files open on it past
// that size fails as a full disk would.
sqlite3_int64 diskSize = 0;
bool walWontOpen = false;

sqlite3_vfs* system() {
    static sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    return unix;
}

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the system's file, kept right behind this one
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

// The system's files open through this VFS, to add up the disk's use.
std::set<sqlite3_file*>& openFiles() {
    static std::set<sqlite3_file*> files;
    return files;
}

int close(sqlite3_file* f) {
    openFiles().erase(real(f));
    const int code = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    return code;
}
int read(sqlite3_file* f, void* into, int amount, sqlite3_int64 at) {
    return real(f)->pMethods->xRead(real(f), into, amount, at);
}
sqlite3_int64 sizeOf(sqlite3_file* file) {
    sqlite3_int64 size = 0;
    file->pMethods->xFileSize(file, &size);
    return size;
}

bool noRoomFor(sqlite3_file* file, int amount, sqlite3_int64 at) {
    if (diskSize <= 0) return false;
    const sqlite3_int64 growth = std::max<sqlite3_int64>(0, at + amount - sizeOf(file));
    sqlite3_int64 used = 0;
    for (sqlite3_file* open : openFiles()) used += sizeOf(open);
    return used + growth > diskSize;
}

int write(sqlite3_file* f, const void* from, int amount, sqlite3_int64 at) {
    if (diskFull || noRoomFor(real(f), amount, at)) return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), from, amount, at);
}
int truncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int sync(sqlite3_file* f, int flags) {
    return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int lock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int unlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int checkReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int sectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int deviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** at) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, at);
}
int shmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int shmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int fetch(sqlite3_file* f, sqlite3_int64 at, int amount, void** out) {
    *out = nullptr;  // no memory map: every read goes through read() above
    (void)f, (void)at, (void)amount;
    return SQLITE_OK;
}
int unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    (void)f, (void)at, (void)p;
    return SQLITE_OK;
}

const sqlite3_io_methods kMethods = {3,
                                     close,
                                     read,
                                     write,
                                     truncate,
                                     sync,
                                     fileSize,
                                     lock,
                                     unlock,
                                     checkReservedLock,
                                     fileControl,
                                     sectorSize,
                                     deviceCharacteristics,
                                     shmMap,
                                     shmLock,
                                     shmBarrier,
                                     shmUnmap,
                                     fetch,
                                     unfetch};

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    if (walWontOpen && (flags & SQLITE_OPEN_WAL)) return SQLITE_IOERR;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int code = system()->xOpen(system(), name, file->real, flags, outFlags);
    if (code == SQLITE_OK) {
        file->base.pMethods = &kMethods;
        openFiles().insert(file->real);
    }
    return code;
}

// The default for every connection this program opens, faults off until a test turns one on.
void install() {
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v = *system();
        v.zName = "faults";
        v.szOsFile = static_cast<int>(sizeof(File)) + system()->szOsFile;
        v.xOpen = open;
        v.pAppData = nullptr;
        v.pNext = nullptr;
        return v;
    }();
    sqlite3_vfs_register(&vfs, 1);
}

const bool kInstalled = (install(), true);

// Turns a fault on for the scope.
class On {
public:
    explicit On(bool& fault) : fault_(fault) { fault_ = true; }
    ~On() { fault_ = false; }
    On(const On&) = delete;
    On& operator=(const On&) = delete;

private:
    bool& fault_;
};

}  // namespace faults

// ---------------------------------------------------------------------------------------------
// Faults at start, seen through the game: the level scene opened on a damaged, locked or held
// store must show the saved progress, and leave the file as it found it.

const Values kSavedProgress{{"Bomb", 1},  {"Coin", 120},   {"CurrentLevel", 7}, {"MaxLevel", 7},
                            {"On", "On"}, {"Rewarded", 0}, {"Thunder", 1}};

const std::vector<std::string> kFirstRunRows{
    "'Bomb' 1 NULL",  "'Coin' 0 NULL",     "'CurrentLevel' 1 NULL", "'MaxLevel' 1 NULL",
    "'On' NULL 'On'", "'Rewarded' 0 NULL", "'Thunder' 1 NULL"};

// The level scene, two frames into play, as the driver's dump shows it.
Json playLevelOn(PrefStore& store) {
    const SceneRegistry scenes = gameScenes();
    const ClipBank noClips;
    RecordingAudioDevice audio(noClips);
    Engine engine(scenes, store, audio);
    engine.loadScene("Game");
    engine.step();
    engine.step();
    return dumpState(engine);
}

struct StartFault {
    const char* name;
    void (*damage)(const fs::path& file);            // after the progress was saved
    std::shared_ptr<void> (*hold)(const fs::path&);  // held while the game plays
    std::string coinLabel;
    int maxLevel;
    bool firstRun;        // the file ends up holding the first-run values, else as it was
    std::string message;  // a part of the one line on stderr; empty: nothing is said
};

std::shared_ptr<void> holdNothing(const fs::path&) {
    return nullptr;
}

const std::string kShownNotSaved =
    "the saved progress shows, but progress of this run will not be saved";

const std::string kHeld =
    "another copy of the game or another program holds the saved progress at ";

const StartFault kStartFaults[] = {
    {"HeldByAnotherCopy", [](const fs::path&) {},
     [](const fs::path& f) -> std::shared_ptr<void> {
         return std::make_shared<SqlitePrefStore>(f);
     },
     "120", 7, false, kHeld},
    {"LockedByAnotherProgram", [](const fs::path&) {},
     [](const fs::path& f) -> std::shared_ptr<void> {
         auto db = std::make_shared<RawDb>(f);
         db->exec(
             "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
             "UPDATE prefs SET int_value = 0 WHERE key = 'Coin'");
         return db;
     },
     "120", 7, false, kHeld},
    {"WalCannotBeOpened", [](const fs::path&) {},
     [](const fs::path&) -> std::shared_ptr<void> {
         return std::make_shared<faults::On>(faults::walWontOpen);
     },
     "120", 7, false, kShownNotSaved},
    {"CoinBeyond32Bits",
     [](const fs::path& f) {
         RawDb(f).exec("UPDATE prefs SET int_value = 9999999999 WHERE key = 'Coin'");
     },
     holdNothing, "2147483647", 7, false, "out of range or of an unknown kind (Coin)"},
    {"CoinOfAnUnknownKind",
     [](const fs::path& f) {
         RawDb(f).exec("UPDATE prefs SET int_value = 1.5 WHERE key = 'Coin'");
     },
     holdNothing, "0", 7, false, "out of range or of an unknown kind (Coin)"},
    {"ZeroLengthFile", [](const fs::path& f) { writeBytes(f, ""); }, holdNothing, "0", 1, true, ""},
    // The key's bytes spell "Coin": the store is past its first run, and no default is written.
    {"CoinUnderABlobKey",
     [](const fs::path& f) {
         RawDb(f).exec("UPDATE prefs SET key = CAST(key AS BLOB) WHERE key = 'Coin'");
     },
     holdNothing, "120", 7, false, "keys stored as something other than a text (Coin)"},
    {"CoinHoldsAText",
     [](const fs::path& f) {
         RawDb(f).exec("UPDATE prefs SET int_value = NULL, text_value = '120' WHERE key = 'Coin'");
     },
     holdNothing, "0", 7, false, "the saved \"Coin\" holds a text where the game keeps a number"},
    // Level 1 stays playable, and the level played counts as the highest unlocked one.
    {"MaxLevelHoldsAText",
     [](const fs::path& f) {
         RawDb(f).exec(
             "UPDATE prefs SET int_value = NULL, text_value = 'seven' WHERE key = 'MaxLevel';"
             "UPDATE prefs SET int_value = 1 WHERE key = 'CurrentLevel'");
     },
     holdNothing, "120", 1, false, "the saved \"MaxLevel\" holds a text"},
    {"MaxLevelOfAnUnknownKind",
     [](const fs::path& f) {
         RawDb(f).exec("UPDATE prefs SET int_value = 1.5 WHERE key = 'MaxLevel'");
     },
     holdNothing, "120", 1, false, "out of range or of an unknown kind (MaxLevel)"},
};

class StartFaults : public testing::TestWithParam<StartFault> {
protected:
    TempDir dir_;
};

TEST_P(StartFaults, ShowTheSavedProgressAndLeaveItOnDisk) {
    const StartFault& c = GetParam();
    const fs::path file = dir_.path() / "prefs.sqlite";
    {
        SqlitePrefStore store(file);
        for (const auto& [key, value] : kSavedProgress) write(store, key, value);
    }
    c.damage(file);
    const std::vector<std::string> before = rowsOnDisk(file);
    std::shared_ptr<void> held = c.hold(file);
    testing::internal::CaptureStderr();
    Json shown;
    {
        SqlitePrefStore store(file);
        shown = playLevelOn(store);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    held.reset();

    EXPECT_EQ(shown["components"]["SaveLoad"]["Coin"]["text"], c.coinLabel);
    EXPECT_EQ(shown["components"]["LevelsUp"]["maxLevel"], c.maxLevel);
    EXPECT_EQ(rowsOnDisk(file), c.firstRun ? kFirstRunRows : before);
    if (c.message.empty()) {
        EXPECT_EQ(said, "");
    } else {
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
    EXPECT_TRUE(setAside(dir_.path()).empty()) << "nothing is moved aside";
}

INSTANTIATE_TEST_SUITE_P(Faults, StartFaults, testing::ValuesIn(kStartFaults), ParamName{});

// What the player is shown while a second copy of the game, or another program, holds the store.
TEST(SavingStatus, AStoreHeldElsewhereSaysSoUntilTheGameStartsAgain) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    SqlitePrefStore first(file);
    EXPECT_EQ(first.savingStatus(), SavingStatus{});
    testing::internal::CaptureStderr();
    {
        SqlitePrefStore second(file);
        EXPECT_EQ(second.savingStatus(),
                  (SavingStatus{false, "another copy of the game has it open"}));
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(first.savingStatus(), SavingStatus{});
}

// ---------------------------------------------------------------------------------------------
// Faults in the middle of a run: every frame's changes wait in memory while the store cannot
// take them, later frames try again, and once it can, nothing is missing. The player hears of
// it twice: when saving stops and when it works again.

struct MidRunFault {
    const char* name;
    std::function<void(const fs::path&file)> begin, end;  // run in the child that plays
};

std::shared_ptr<RawDb> lockHolder;

const MidRunFault kMidRunFaults[] = {
    {"LockForTwoSecondsOfPlay",
     [](const fs::path& file) {
         lockHolder = std::make_shared<RawDb>(file);
         lockHolder->exec("BEGIN IMMEDIATE");
     },
     [](const fs::path&) {
         lockHolder->exec("ROLLBACK");
         lockHolder.reset();
     }},
    {"FullDisk", [](const fs::path&) { faults::diskFull = true; },
     [](const fs::path&) { faults::diskFull = false; }},
    {"FileSizeLimit",
     [](const fs::path&) {
         const rlimit limit{32 * 1024, RLIM_INFINITY};
         EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
     },
     [](const fs::path&) {
         const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
         EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
     }},
};

class MidRunFaults : public testing::TestWithParam<MidRunFault> {
protected:
    TempDir dir_;
};

// One frame of play: a coin count and a note big enough to grow the files past any limit.
void playFrame(PrefStore& store, int frame) {
    store.setInt("Coin", frame);
    store.setText("Note", std::string(64 * 1024, static_cast<char>('a' + frame % 26)));
    store.commit();
}

std::string coinOnDisk(const fs::path& file) {
    for (const std::string& row : rowsOnDisk(file)) {
        if (row.starts_with("'Coin' ")) return row;
    }
    return "";
}

TEST_P(MidRunFaults, KeepEveryFrameAndSaveItOnceTheStoreTakesItAgain) {
    const fs::path file = dir_.path() / "prefs.sqlite";
    constexpr int kBefore = 30, kDuring = 120, kAfter = 30;  // 120 frames: 2 s at 60 Hz
    const bool ran = runInChild(false, [&] {
        testing::internal::CaptureStderr();
        {
            SqlitePrefStore store(file);
            int frame = 1;
            for (; frame <= kBefore; ++frame) playFrame(store, frame);
            GetParam().begin(file);
            for (; frame <= kBefore + kDuring; ++frame) {
                playFrame(store, frame);
                ASSERT_TRUE(store.failing()) << "frame " << frame;
                ASSERT_TRUE(store.savesToDisk());
                ASSERT_FALSE(store.savingStatus().saving) << "frame " << frame;
            }
            EXPECT_EQ(store.getInt("Coin"), kBefore + kDuring);
            EXPECT_EQ(coinOnDisk(file), "'Coin' " + std::to_string(kBefore) + " NULL");
            GetParam().end(file);
            for (; frame <= kBefore + kDuring + kAfter; ++frame) {
                playFrame(store, frame);
                ASSERT_FALSE(store.failing()) << "frame " << frame;
                ASSERT_EQ(store.savingStatus(), SavingStatus{}) << "frame " << frame;
            }
        }
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string again = "skypop: progress is saved to " + file.string() + " again\n";
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
        EXPECT_EQ(said.rfind("skypop: cannot save progress to " + file.string() + " (", 0), 0u)
            << said;
        EXPECT_NE(
            said.find("); it is kept, and saved as soon as the store takes it again\n" + again),
            std::string::npos)
            << said;
    });
    ASSERT_TRUE(ran);
    constexpr int kLast = kBefore + kDuring + kAfter;
    const auto store = openSqlitePrefStore(file);
    EXPECT_EQ(store->all(),
              (Values{{"Coin", kLast}, {"Note", std::string(64 * 1024, 'a' + kLast % 26)}}));
}

// A fault that outlasts the run: leaving, the store waits a moment for a lock, and says so
// when even that is not enough. What was committed before the fault is still there.
TEST_F(SqliteStore, AFaultAtExitLosesOnlyWhatItCouldNeverWrite) {
    const bool ran = runInChild(false, [&] {
        testing::internal::CaptureStderr();
        {
            SqlitePrefStore store(file());
            playFrame(store, 1);
            faults::diskFull = true;
            playFrame(store, 2);
        }
        faults::diskFull = false;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
        EXPECT_NE(said.find("skypop: the latest progress could not be saved to " + file().string() +
                            " (database or disk is full)\n"),
                  std::string::npos)
            << said;
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(openSqlitePrefStore(file())->getInt("Coin"), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, MidRunFaults, testing::ValuesIn(kMidRunFaults), ParamName{});

// A nearly full disk, played in a child whose VFS gives the store that much room in all. Every
// commit is counted that the store took at once.
int commitsSavedOnASmallDisk(const fs::path& file, const std::function<sqlite3_int64()>& room,
                             int commits, const std::function<void(PrefStore&, int)>& frame) {
    int saved = 0;
    const bool ran = runInChild(false, [&] {
        testing::internal::CaptureStderr();
        {
            SqlitePrefStore store(file);
            faults::diskSize = room();
            for (int i = 1; i <= commits; ++i) {
                frame(store, i);
                store.commit();
                if (!store.failing()) ++saved;
            }
            EXPECT_EQ(saved, commits);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        faults::diskSize = 0;
    });
    EXPECT_TRUE(ran);
    return saved;
}

std::string note(int i) {
    return std::string(1000, static_cast<char>('a' + i % 26));
}

// On 1 MiB, 400 notes of 1,000 bytes fit, but not the -wal that 400 commits leave when it is
// folded back into the file only every 1,000 pages.
TEST_F(SqliteStore, AOneMebibyteDiskSavesFourHundredCommitsWhoseDataFits) {
    constexpr int kCommits = 400;
    commitsSavedOnASmallDisk(
        file(), [] { return 1024 * 1024; }, kCommits,
        [](PrefStore& store, int i) { store.setText("note" + std::to_string(i), note(i)); });
    const auto store = openSqlitePrefStore(file());
    ASSERT_EQ(store->all().size(), std::size_t(kCommits));
    for (int i = 1; i <= kCommits; ++i)
        EXPECT_EQ(store->getText("note" + std::to_string(i)), note(i));
}

// A disk left with 40 KiB beside the store: the coins change every frame, and the -wal fills
// that room long before it is folded back in by itself. Emptying it when a commit fails makes
// the room again, so saving goes on.
TEST_F(SqliteStore, ADiskThatFillsUpWithTheWalKeepsSaving) {
    {
        SqlitePrefStore store(file());
        for (int i = 1; i <= 20; ++i) store.setText("note" + std::to_string(i), note(i));
    }
    constexpr int kCommits = 400;
    commitsSavedOnASmallDisk(
        file(), [this] { return sqlite3_int64(fs::file_size(file())) + 40 * 1024; }, kCommits,
        [](PrefStore& store, int i) { store.setInt("Coin", i); });
    EXPECT_EQ(openSqlitePrefStore(file())->getInt("Coin"), kCommits);
}

}  // namespace
}  // namespace skypop
