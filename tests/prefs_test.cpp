#include "platform/PrefStore.hpp"
#include "platform/SqlitePrefStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <grp.h>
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

namespace skypop {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, PrefValue>;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// ---------------------------------------------------------------------------------------------
// Small helpers: a temporary folder, whole-file reads and writes, a raw SQLite connection, and
// a forked child for crashes and lowered privileges.

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "skypop-prefs-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        // The unprivileged child must be able to reach the files inside.
        fs::permissions(path_, fs::perms(0755));
    }
    ~TempDir() {
        std::error_code ignored;
        // Give back the folders a test locked, so that removing them cannot fail.
        for (auto it = fs::recursive_directory_iterator(path_, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored)) fs::permissions(it->path(), fs::perms(0755), ignored);
        }
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Damages a file in place, the rest of it left as it was.
void overwriteBytes(const fs::path& file, const std::string& bytes, std::streamoff at) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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
void expectOneUnwritableLine(const std::string& said, const fs::path& file) {
    const std::string head = "skypop: cannot save progress to " + file.string() + " (";
    const std::string tail = "); progress of this run is kept in memory only\n";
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
    void persist(const Values& changed) override { persisted.push_back(changed); }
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
    {
        const auto other = openSqlitePrefStore(file());
        EXPECT_EQ(other->all(), (Values{{"Coin", 1}}));
    }
    store->commit();
    const auto other = openSqlitePrefStore(file());
    EXPECT_EQ(other->all(), (Values{{"Coin", 2}, {"On", "Off"}}));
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

// A row the game could not have written is left out; the rest of the store loads.
TEST_F(SqliteStore, SkipsRowsOfUnexpectedTypes) {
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
    testing::internal::CaptureStderr();
    {
        const auto store = openSqlitePrefStore(file());
        EXPECT_EQ(store->all(), (Values{{"fine", 7}, {"min", kMin}, {"t", "x"}}));
        store->setInt("big", 1);  // the game may still write a key whose row was skipped
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(openSqlitePrefStore(file())->getInt("big"), 1);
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

std::string movedLine(const fs::path& file, const fs::path& aside) {
    return "skypop: the saved progress at " + file.string() +
           " could not be read; it was moved to " + aside.string() +
           " and a fresh store was started\n";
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
    {"BrokenKeyIndexPage", [](const fs::path& f) { damagePage(f, 3); }},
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
    testing::internal::CaptureStderr();
    {
        const auto store = openSqlitePrefStore(file());
        EXPECT_TRUE(store->all().empty());
        store->setInt("Coin", 7);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const std::vector<fs::path> aside = setAside(dir_.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), original);
    EXPECT_EQ(said, movedLine(file(), aside[0]));

    testing::internal::CaptureStderr();
    EXPECT_EQ(openSqlitePrefStore(file())->all(), (Values{{"Coin", 7}}));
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
            EXPECT_EQ(store.all(), c.storeExists ? saved : Values{});
            playTwoFrames(store);
        }
        expectOneUnwritableLine(testing::internal::GetCapturedStderr(), file);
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

// The disk fills up during a commit (a file size limit stands in for a full disk): the frame is
// rolled back, the file keeps what it held, and the game goes on in memory.
TEST_F(SqliteStore, FullDiskDuringCommitLeavesTheFileAsItWas) {
    {
        SqlitePrefStore store(file());
        store.setInt("Coin", 5);
    }
    const bool ran = runInChild(false, [&] {
        SqlitePrefStore store(file());
        ASSERT_TRUE(store.savesToDisk());
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing
        constexpr rlim_t kLimit = 256 * 1024;
        const rlimit limit{kLimit, kLimit};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        testing::internal::CaptureStderr();
        store.setText("big", std::string(1 << 20, 'x'));
        playTwoFrames(store);
        EXPECT_FALSE(store.savesToDisk());
        EXPECT_EQ(store.getText("big").size(), std::size_t{1} << 20);
        expectOneUnwritableLine(testing::internal::GetCapturedStderr(), file());
    });
    ASSERT_TRUE(ran);
    testing::internal::CaptureStderr();
    EXPECT_EQ(openSqlitePrefStore(file())->all(), (Values{{"Coin", 5}}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace skypop
