#include "platform/SqlitePrefStore.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace skypop {
namespace {

// Unreadable: the file is not a store and is moved aside. Unwritable: the game goes on in memory.
enum class Verdict { Ok, Unreadable, Unwritable };

using Values = std::map<std::string, PrefValue>;

// At start a lock is waited out this long; a commit in play waits only a moment, so a held
// lock never stalls a frame, and the next frame tries again.
constexpr int kStartWaitMs = 1000;
constexpr int kCommitWaitMs = 2;
constexpr int kIoRetries = 3;
constexpr int kClaimTries = 5;
constexpr int kIoRetryPauseMs = 50;

// A commit adds a page or two to the -wal. Folded back into the file every 64 pages (256 KiB),
// not SQLite's 1,000, it never holds more room than a store of the game's size needs, which
// on a nearly full disk is what keeps saving possible.
constexpr const char* kWalCheckpointEvery = "PRAGMA wal_autocheckpoint=64";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, "
    "text_value TEXT, CHECK ((int_value IS NULL) <> (text_value IS NULL)))";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, int_value, text_value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, "
    "text_value = excluded.text_value";

// SQLite keeps these next to a database; a stale one would be replayed into a fresh file,
// so they move together with it.
constexpr std::array<const char*, 3> kCompanions{"-wal", "-shm", "-journal"};

struct Finding {
    Verdict verdict = Verdict::Ok;
    std::string message;
    int code = SQLITE_OK;
};

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return std::filesystem::path(file.native() + suffix);
}

bool isIoError(int code) {
    return (code & 0xff) == SQLITE_IOERR;
}

// A full disk, or a write past the file size limit, which SQLite reports as an I/O error.
bool outOfRoom(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

bool isCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A failed read means a damaged file only when SQLite says so; a lock or an I/O error does not
// make the player's progress garbage.
Finding failedRead(sqlite3* db, int code) {
    return {isCorruption(code) ? Verdict::Unreadable : Verdict::Unwritable, sqlite3_errmsg(db),
            code};
}

// Another connection keeps the file to itself.
bool locked(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using LocalStatement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

LocalStatement prepare(sqlite3* db, const char* sql, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return LocalStatement(raw);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string{};
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The check's report in one line: its first two findings, and how many more there are.
std::string oneLine(const std::string& report) {
    std::vector<std::string> findings;
    std::size_t start = 0;
    while (start <= report.size()) {
        const std::size_t end = std::min(report.find('\n', start), report.size());
        const std::string line = report.substr(start, end - start);
        if (!line.empty() && !line.starts_with("***")) findings.push_back(line);
        start = end + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < findings.size() && i < 2; ++i) {
        out += (i == 0 ? "" : "; ") + findings[i];
    }
    if (findings.size() > 2) out += "; " + std::to_string(findings.size() - 2) + " more";
    return out;
}

// The check reports a page it could not fetch as "unable to get the page. error code=N"; when
// N is an I/O error, the disk failed to deliver a page, which says nothing of the file.
std::optional<int> ioErrorIn(const std::string& report) {
    constexpr std::string_view kMark = "error code=";
    for (std::size_t at = report.find(kMark); at != std::string::npos;
         at = report.find(kMark, at + 1)) {
        const int code = std::atoi(report.c_str() + at + kMark.size());
        if ((code & 0xff) == SQLITE_IOERR) return code;
    }
    return std::nullopt;
}

// A sound file answers exactly one row, "ok".
Finding quickCheck(sqlite3* db) {
    int code = SQLITE_OK;
    const LocalStatement check = prepare(db, "PRAGMA quick_check", code);
    if (code != SQLITE_OK) return failedRead(db, code);
    std::string report;
    while ((code = sqlite3_step(check.get())) == SQLITE_ROW) {
        report += (report.empty() ? "" : "\n") + columnText(check.get(), 0);
    }
    if (code != SQLITE_DONE) return failedRead(db, code);
    if (report == "ok") return {};
    if (const std::optional<int> io = ioErrorIn(report)) {
        return {Verdict::Unwritable, sqlite3_errstr(*io), *io};
    }
    return {Verdict::Unreadable, "integrity check failed: " + oneLine(report)};
}

enum class Shape { Absent, Ours, Foreign };

struct ShapeFinding {
    Finding finding;
    Shape shape = Shape::Absent;
};

// The kind of schema object named "prefs", empty when there is none.
std::optional<std::string> prefsObjectType(sqlite3* db, Finding& finding) {
    int code = SQLITE_OK;
    const LocalStatement query =
        prepare(db, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE", code);
    if (code != SQLITE_OK) {
        finding = failedRead(db, code);
        return std::nullopt;
    }
    code = sqlite3_step(query.get());
    if (code == SQLITE_ROW) return columnText(query.get(), 0);
    if (code != SQLITE_DONE) finding = failedRead(db, code);
    return std::nullopt;
}

// Our table is exactly: key TEXT as the only primary key, int_value INTEGER, text_value TEXT.
ShapeFinding prefsColumns(sqlite3* db) {
    const std::map<std::string, std::pair<std::string, bool>> expected{
        {"key", {"text", true}},
        {"int_value", {"integer", false}},
        {"text_value", {"text", false}}};
    int code = SQLITE_OK;
    const LocalStatement info = prepare(db, "PRAGMA table_info(prefs)", code);
    if (code != SQLITE_OK) return {failedRead(db, code)};
    std::map<std::string, std::pair<std::string, bool>> found;
    while ((code = sqlite3_step(info.get())) == SQLITE_ROW) {
        found[lowered(columnText(info.get(), 1))] = {lowered(columnText(info.get(), 2)),
                                                     sqlite3_column_int(info.get(), 5) != 0};
    }
    if (code != SQLITE_DONE) return {failedRead(db, code)};
    return {{}, found == expected ? Shape::Ours : Shape::Foreign};
}

ShapeFinding prefsShape(sqlite3* db) {
    Finding finding;
    const std::optional<std::string> type = prefsObjectType(db, finding);
    if (finding.verdict != Verdict::Ok) return {finding};
    if (!type) return {{}, Shape::Absent};
    if (*type != "table") return {{}, Shape::Foreign};
    return prefsColumns(db);
}

// What the rows of a store hold, as far as the game can use them.
struct Loaded {
    Values values;
    std::set<std::string> unreadable;  // present, of no kind the game knows
    std::set<std::string> clamped;     // integers beyond 32 bits, read as the nearest one
    std::set<std::string> oddKeys;     // stored under a key that is no text
    std::set<std::string> textKeys;    // read from a row whose key is a text
};

// A row the game could not have written is taken for what it can be and never guessed at: an
// integer beyond 32 bits reads as the nearest 32-bit one, any other kind of value (a real, a
// blob, both or neither column set) leaves the key present but unreadable. A key stored as a
// blob or a number names the key its bytes spell, as skipping it would take saved progress
// for a first run; a row under the text key, the one the game writes, wins over it. The row
// itself stays in the file as it is until the game writes that key.
void readRow(sqlite3_stmt* rows, Loaded& into) {
    const int keyType = sqlite3_column_type(rows, 0);
    if (keyType == SQLITE_NULL) return;
    const std::string key = columnText(rows, 0);
    if (keyType != SQLITE_TEXT) {
        if (into.textKeys.contains(key)) return;
        into.oddKeys.insert(key);
    } else {
        into.textKeys.insert(key);
        into.oddKeys.erase(key);
    }
    into.values.erase(key);
    into.unreadable.erase(key);
    into.clamped.erase(key);
    const int intType = sqlite3_column_type(rows, 1);
    const int textType = sqlite3_column_type(rows, 2);
    if (intType == SQLITE_INTEGER && textType == SQLITE_NULL) {
        constexpr sqlite3_int64 kLeast = std::numeric_limits<std::int32_t>::min();
        constexpr sqlite3_int64 kMost = std::numeric_limits<std::int32_t>::max();
        const sqlite3_int64 number = sqlite3_column_int64(rows, 1);
        if (number < kLeast || number > kMost) into.clamped.insert(key);
        into.values.emplace(
            key, PrefValue{static_cast<std::int32_t>(std::clamp(number, kLeast, kMost))});
    } else if (intType == SQLITE_NULL && textType == SQLITE_TEXT) {
        into.values.emplace(key, PrefValue{columnText(rows, 2)});
    } else {
        into.unreadable.insert(key);
    }
}

Finding loadRows(sqlite3* db, Loaded& into) {
    int code = SQLITE_OK;
    const LocalStatement rows = prepare(db, "SELECT key, int_value, text_value FROM prefs", code);
    if (code != SQLITE_OK) return failedRead(db, code);
    Loaded loaded;
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) readRow(rows.get(), loaded);
    if (code != SQLITE_DONE) return failedRead(db, code);
    into = std::move(loaded);
    return {};
}

// Checks that the file reads as a store and loads its rows into `into`.
Finding readStore(sqlite3* db, Loaded& into) {
    if (Finding check = quickCheck(db); check.verdict != Verdict::Ok) return check;
    const ShapeFinding shape = prefsShape(db);
    if (shape.finding.verdict != Verdict::Ok) return shape.finding;
    if (shape.shape == Shape::Foreign) {
        return {Verdict::Unreadable, "its prefs table is not the game's"};
    }
    if (shape.shape == Shape::Absent) return {};
    return loadRows(db, into);
}

std::string fileUri(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.native()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri + "?immutable=1";
}

// Reads a store without writing to it or waiting for locks: `name` is the path, or a URI when
// `flags` has SQLITE_OPEN_URI.
Finding readFile(const std::string& name, int flags, Loaded& into) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | flags, nullptr);
    Finding found;
    if (code != SQLITE_OK) {
        found = {Verdict::Unwritable, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code), code};
    } else {
        found = readStore(raw, into);
    }
    sqlite3_close_v2(raw);
    return found;
}

// What could be read of a damaged store: every row a scan of its table reaches, from the first
// row on and from the last one back, so that a damaged page in between loses only its own rows.
struct Salvage {
    Loaded rows;
    bool whole = false;  // the scan from the first row reached the end
};

// Reads rows in the given order until the end or the first failure; true at the end.
bool scanRows(sqlite3* db, const char* sql, Loaded& into) {
    int code = SQLITE_OK;
    const LocalStatement rows = prepare(db, sql, code);
    if (code != SQLITE_OK) return false;
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) readRow(rows.get(), into);
    return code == SQLITE_DONE;
}

// The table is scanned as it is, never through its key index, which may be what is damaged.
Salvage salvageRows(sqlite3* db) {
    Salvage salvage;
    if (prefsShape(db).shape != Shape::Ours) return salvage;
    salvage.whole =
        scanRows(db, "SELECT key, int_value, text_value FROM prefs NOT INDEXED", salvage.rows);
    if (!salvage.whole) {
        Loaded fromTheEnd;
        scanRows(db, "SELECT key, int_value, text_value FROM prefs NOT INDEXED ORDER BY rowid DESC",
                 fromTheEnd);
        for (auto& [key, value] : fromTheEnd.values) salvage.rows.values.emplace(key, value);
        salvage.rows.unreadable.merge(fromTheEnd.unreadable);
    }
    for (const auto& [key, value] : salvage.rows.values) salvage.rows.unreadable.erase(key);
    return salvage;
}

// The errno of the first read of `file` (or of its -wal) that fails, 0 when every byte reads.
int failedByteRead(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal"}) {
        const int fd = ::open(withSuffix(file, suffix).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        std::array<char, 64 * 1024> chunk;
        ssize_t got = 0;
        while ((got = ::read(fd, chunk.data(), chunk.size())) > 0 || (got < 0 && errno == EINTR)) {
        }
        const int error = got < 0 ? errno : 0;
        ::close(fd);
        if (error != 0) return error;
    }
    return 0;
}

// A failing disk can make SQLite report damage: a page it could not fetch shows up as a
// malformed file. So damage is believed only when every byte of the file reads and a second
// reading finds it too; else it is an I/O error, which the caller tries again and which never
// sets the file aside. (The second reading uses the same connection: a read-only one beside it
// in this process would share its locks and fail to take them.)
Finding secondOpinion(sqlite3* db, const std::filesystem::path& file, const Finding& first) {
    const Finding ioError{Verdict::Unwritable, sqlite3_errstr(SQLITE_IOERR), SQLITE_IOERR};
    if (failedByteRead(file) != 0) return ioError;
    Loaded ignored;
    const Finding second = readStore(db, ignored);
    if (second.verdict == Verdict::Unreadable) return first;
    return second.verdict == Verdict::Ok ? ioError : second;
}

void writeLine(const std::string& line) {
    std::cerr << line << '\n' << std::flush;
}

bool taken(const std::filesystem::path& candidate) {
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(candidate, ignored))) return true;
    for (const char* companion : kCompanions) {
        const auto status =
            std::filesystem::symlink_status(withSuffix(candidate, companion), ignored);
        if (std::filesystem::exists(status)) return true;
    }
    return false;
}

// Renames the file and its companions; returns the new name, or empty with `error` set.
std::filesystem::path moveAside(const std::filesystem::path& file, std::error_code& error) {
    const std::filesystem::path aside = corruptAsideName(file, std::time(nullptr));
    if (aside.empty()) {
        error = std::make_error_code(std::errc::file_exists);
        return {};
    }
    std::filesystem::rename(file, aside, error);
    if (error) return {};
    for (const char* companion : kCompanions) {
        const std::filesystem::path from = withSuffix(file, companion);
        std::error_code missing;
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, missing))) continue;
        std::filesystem::rename(from, withSuffix(aside, companion), error);
        if (error) return {};
    }
    return aside;
}

int bindRow(sqlite3_stmt* upsert, const std::string& key, const PrefValue& value) {
    int code = sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        if (code == SQLITE_OK) code = sqlite3_bind_int(upsert, 2, *number);
        if (code == SQLITE_OK) code = sqlite3_bind_null(upsert, 3);
        return code;
    }
    const std::string& text = std::get<std::string>(value);
    if (code == SQLITE_OK) code = sqlite3_bind_null(upsert, 2);
    if (code == SQLITE_OK) {
        code = sqlite3_bind_text64(upsert, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    return code;
}

std::string listed(std::initializer_list<const std::set<std::string>*> sets) {
    std::string keys;
    for (const auto* set : sets) {
        for (const std::string& key : *set) keys += (keys.empty() ? "" : ", ") + key;
    }
    return keys;
}

// Rows the game did not write as they are, said once when the store is read.
void tellOddRows(const std::filesystem::path& file, const Loaded& loaded) {
    if (!loaded.clamped.empty() || !loaded.unreadable.empty()) {
        writeLine("skypop: " + file.string() + " holds saved values out of range or of an " +
                  "unknown kind (" + listed({&loaded.clamped, &loaded.unreadable}) +
                  "); they read as the nearest number or as nothing, and stay in the file as "
                  "they are");
    }
    if (!loaded.oddKeys.empty()) {
        writeLine("skypop: " + file.string() + " holds keys stored as something other than a " +
                  "text (" + listed({&loaded.oddKeys}) + "); each counts as the key it spells, " +
                  "and stays in the file as it is");
    }
}

}  // namespace

struct SqlitePrefStore::Outcome {
    Verdict verdict = Verdict::Ok;
    std::string message;
    int code = SQLITE_OK;
    bool heldElsewhere = false;  // another copy of the game holds the file
    Salvage salvage = {};        // of a damaged file: what could be read of it all the same
};

std::optional<std::string> notAStoreFile(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ELOOP) return "its symbolic links go round in a loop";
        return std::nullopt;  // nothing there yet, or out of reach: opening it says why
    }
    const mode_t type = status.st_mode & S_IFMT;
    if (type == S_IFREG) return std::nullopt;
    if (type == S_IFDIR) return "it is a folder, not a file";
    if (type == S_IFIFO) return "it is a named pipe, not a file";
    if (type == S_IFCHR || type == S_IFBLK) return "it is a device, not a file";
    if (type == S_IFSOCK) return "it is a socket, not a file";
    return "it is not a regular file";
}

std::filesystem::path corruptAsideName(const std::filesystem::path& file, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.native() + ".corrupt-" + stamp;
    constexpr int kMostTries = 1000;
    for (int n = 1; n <= kMostTries; ++n) {
        const std::filesystem::path candidate(n == 1 ? base : base + "-" + std::to_string(n));
        if (!taken(candidate)) return candidate;
    }
    return {};
}

void SqlitePrefStore::CloseDb::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void SqlitePrefStore::Finalize::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

// The lock is on the file's inode, and a copy that sets a damaged store aside renames that inode
// away: a lock won on it after the rename holds nothing at `file`, so it is let go and the file
// that is there now is asked for instead.
SqlitePrefStore::Claim::Result SqlitePrefStore::Claim::take(const std::filesystem::path& file) {
    release();
    // Made here when missing, as SQLite would make it, so that a new store is held from its
    // first moment.
    fd_ = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd_ < 0) return Result::Taken;  // nothing to hold; opening the store will say why
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return Result::Taken;  // no locks here
        if (std::chrono::steady_clock::now() >= deadline) return Result::Held;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    struct stat held {
    }, there{};
    if (fstat(fd_, &held) != 0 || ::stat(file.c_str(), &there) != 0 ||
        held.st_dev != there.st_dev || held.st_ino != there.st_ino) {
        release();
        return Result::Replaced;
    }
    return Result::Taken;
}

SqlitePrefStore::Claim& SqlitePrefStore::Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// Closing the descriptor lets go of the lock; SQLite's own connection is closed by then.
void SqlitePrefStore::Claim::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

SqlitePrefStore::SqlitePrefStore(std::filesystem::path path) : path_(std::move(path)) {
    // Past a file size limit a write then fails, and is handled as a full disk, instead of the
    // signal killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    if (const auto why = notAStoreFile(path_)) {
        // Never opened: SQLite would block on a pipe, or leave a -journal beside a device.
        writeLine("skypop: the saved progress cannot be kept at " + path_.string() + " (" + *why +
                  "); nothing was read from it, and progress of this run is kept in memory only");
        notSaving_ = "the place it is kept at is not a file";
        return;
    }
    Outcome opened = open();
    // A disk that fails a read now and then is given a few more tries before the game gives up
    // saving; such a file is never taken for damaged.
    for (int retry = 1; retry <= kIoRetries && isIoError(opened.code); ++retry) {
        close();
        claim_.release();
        std::this_thread::sleep_for(std::chrono::milliseconds(kIoRetryPauseMs));
        opened = open();
    }
    if (opened.verdict == Verdict::Unreadable) opened = startAfresh(opened);
    if (opened.verdict == Verdict::Ok) {
        sqlite3_busy_timeout(db_.get(), kCommitWaitMs);
        return;
    }
    stopSaving(opened);
}

SqlitePrefStore::~SqlitePrefStore() {
    // Leaving, a lock is worth waiting out for the last frames.
    if (db_ && dirty()) sqlite3_busy_timeout(db_.get(), kStartWaitMs);
    commit();
    if (db_ && dirty()) {
        writeLine("skypop: the latest progress could not be saved to " + path_.string() + " (" +
                  failure_ + ")");
    }
    close();
}

SqlitePrefStore::Outcome SqlitePrefStore::open() {
    std::error_code ignored;  // a folder that cannot be made shows up as a failed open
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ignored);
    Claim::Result claimed = Claim::Result::Replaced;
    // The file can be replaced under us only by a copy that held it, and only once: a few tries
    // always end on the file that is there.
    for (int attempt = 0; attempt < kClaimTries && claimed == Claim::Result::Replaced; ++attempt) {
        close();
        claimed = claim_.take(path_);
    }
    // Opened only once the file is claimed: a connection opened before it might read a damaged
    // file that its holder has meanwhile set aside, and take the fresh store in its place for
    // the damaged one.
    sqlite3* raw = nullptr;
    const int code =
        sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    if (code != SQLITE_OK) {
        return {Verdict::Unwritable, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code), code};
    }
    const bool held = claimed != Claim::Result::Taken;
    sqlite3_busy_timeout(db_.get(), kStartWaitMs);
    // Until the file has proved to be a store, closing must neither fold its -wal into it nor
    // delete that -wal: both move aside untouched.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Loaded loaded;
    Finding read = readStore(db_.get(), loaded);
    if (read.verdict == Verdict::Unreadable) read = secondOpinion(db_.get(), path_, read);
    // A file another copy is playing on is never moved aside from under it.
    if (held && read.verdict == Verdict::Unreadable) {
        return {Verdict::Unwritable, read.message, read.code, true};
    }
    if (read.verdict == Verdict::Unreadable) {
        return {read.verdict, read.message, read.code, held, salvageRows(db_.get())};
    }
    if (read.verdict != Verdict::Ok) return {read.verdict, read.message, read.code, held};
    tellOddRows(path_, loaded);
    values_ = std::move(loaded.values);
    unreadable_ = std::move(loaded.unreadable);
    loaded_ = true;
    if (held) return {Verdict::Unwritable, "", SQLITE_BUSY, true};
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // SQLite falls back to reading when the file itself is write-protected.
    if (sqlite3_db_readonly(db_.get(), "main") == 1) {
        return {Verdict::Unwritable, sqlite3_errstr(SQLITE_READONLY), SQLITE_READONLY};
    }
    return prepareWrites();
}

SqlitePrefStore::Outcome SqlitePrefStore::prepareWrites() {
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                            kWalCheckpointEvery, kCreateTable}) {
        if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return {Verdict::Unwritable, sqlite3_errmsg(db_.get()), sqlite3_errcode(db_.get())};
        }
    }
    const std::pair<Statement*, const char*> statements[] = {{&begin_, "BEGIN IMMEDIATE"},
                                                             {&commit_, "COMMIT"},
                                                             {&rollback_, "ROLLBACK"},
                                                             {&upsert_, kUpsert}};
    for (const auto& [statement, sql] : statements) {
        sqlite3_stmt* raw = nullptr;
        const int code =
            sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        statement->reset(raw);
        if (code != SQLITE_OK) return {Verdict::Unwritable, sqlite3_errmsg(db_.get()), code};
    }
    return {};
}

// The damaged file is moved aside as it is, and the new store starts with every value that could
// be read of it: only when none could does the player begin a new game.
SqlitePrefStore::Outcome SqlitePrefStore::startAfresh(const Outcome& damaged) {
    const std::string& reason = damaged.message;
    const Loaded& kept = damaged.salvage.rows;
    close();
    // Held until the fresh store is claimed: a copy that waits for the damaged file gets it only
    // then, finds it renamed away, and asks for the fresh one, which this copy holds.
    const Claim damagedFile = std::move(claim_);
    values_.clear();
    unreadable_.clear();
    std::error_code error;
    const std::filesystem::path aside = moveAside(path_, error);
    if (aside.empty()) {
        return {Verdict::Unwritable, reason + "; it could not be moved aside: " + error.message(),
                SQLITE_OK};
    }
    if (kept.values.empty()) {
        writeLine("skypop: the saved progress at " + path_.string() + " could not be read (" +
                  reason + "); it was moved to " + aside.string() +
                  " and a fresh store was started");
    } else {
        std::string lost;
        if (!damaged.salvage.whole) lost += "; part of the file could not be read at all";
        if (!kept.unreadable.empty()) {
            lost += "; these could not be read: " + listed({&kept.unreadable});
        }
        writeLine("skypop: the saved progress at " + path_.string() + " is damaged (" + reason +
                  "); it was moved to " + aside.string() +
                  ", and a new store was started with the " + std::to_string(kept.values.size()) +
                  " values that could be read" + lost);
    }
    Outcome fresh = open();
    if (fresh.verdict == Verdict::Unreadable) fresh.verdict = Verdict::Unwritable;
    if (fresh.verdict == Verdict::Ok) {
        for (const auto& [key, value] : kept.values) {
            if (const auto* number = std::get_if<std::int32_t>(&value)) {
                setInt(key, *number);
            } else {
                setText(key, std::get<std::string>(value));
            }
        }
        commit();  // at once: a value the game never changes again is saved all the same
    } else {
        values_ = kept.values;  // shown, though this run cannot save them
    }
    return fresh;
}

// The store cannot be written this run, but the saved progress still shows when the file can
// be read at all: through SQLite as usual, else from the main file alone (opened as immutable,
// which needs neither the -shm a read-only folder cannot hold nor a lock another program keeps;
// after a clean exit the main file holds everything).
void SqlitePrefStore::readWithoutWriting() {
    if (loaded_) return;
    std::error_code missing;
    if (!std::filesystem::exists(path_, missing)) return;
    Loaded loaded;
    if (readFile(path_.string(), 0, loaded).verdict != Verdict::Ok &&
        readFile(fileUri(path_), SQLITE_OPEN_URI, loaded).verdict != Verdict::Ok) {
        return;
    }
    tellOddRows(path_, loaded);
    values_ = std::move(loaded.values);
    unreadable_ = std::move(loaded.unreadable);
    loaded_ = true;
}

void SqlitePrefStore::stopSaving(const Outcome& why) {
    close();
    claim_.release();
    readWithoutWriting();
    const bool held = why.heldElsewhere || locked(why.code);
    notSaving_ = held                  ? "another copy of the game has it open"
                 : isIoError(why.code) ? "the disk fails to read or write its file"
                                       : "its file cannot be written";
    if (held) {
        writeLine(
            "skypop: another copy of the game or another program holds the saved progress at " +
            path_.string() + "; " + (loaded_ ? "it shows, but " : "") +
            "progress of this run will not be saved (close the other one and start again "
            "to save)");
    } else if (!loaded_ && isIoError(why.code)) {
        writeLine("skypop: the saved progress at " + path_.string() + " could not be read (" +
                  why.message + "); it is left as it is, and progress of this run is kept in " +
                  "memory only");
    } else if (loaded_) {
        writeLine("skypop: cannot save progress to " + path_.string() + " (" + why.message +
                  "); the saved progress shows, but progress of this run will not be saved");
    } else {
        writeLine("skypop: cannot save progress to " + path_.string() + " (" + why.message +
                  "); progress of this run is kept in memory only");
    }
}

SavingStatus SqlitePrefStore::savingStatus() const {
    if (!db_) return {false, notSaving_};
    if (failing_) return {false, "the disk is full or failing; it is saved once it can be"};
    return {};
}

bool SqlitePrefStore::persist(const std::map<std::string, PrefValue>& changed) {
    if (!db_) return true;  // nothing of this run is saved, as the player was told
    bool written = writeAll(changed);
    if (!written) undo();
    // SQLite folds the -wal back into the file only after a commit that worked, so on a nearly
    // full disk the room it holds is never given back while commits fail. Folding it in and
    // emptying it makes that room, and saving goes on as soon as the data itself fits.
    if (!written && outOfRoom(failureCode_)) {
        sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        written = writeAll(changed);
        if (!written) undo();
    }
    if (written) {
        if (failing_) writeLine("skypop: progress is saved to " + path_.string() + " again");
        failing_ = false;
        return true;
    }
    if (!failing_) {
        writeLine("skypop: cannot save progress to " + path_.string() + " (" + failure_ +
                  "); it is kept, and saved as soon as the store takes it again");
    }
    failing_ = true;
    return false;
}

// Some errors end the transaction themselves; otherwise it is undone, so the file stays as it was.
void SqlitePrefStore::undo() {
    const int failed = failureCode_;
    if (sqlite3_get_autocommit(db_.get()) == 0) run(rollback_.get());
    failureCode_ = failed;
}

bool SqlitePrefStore::writeAll(const std::map<std::string, PrefValue>& changed) {
    if (!run(begin_.get())) return false;
    for (const auto& [key, value] : changed) {
        if (!upsert(key, value)) return false;
    }
    return run(commit_.get());
}

bool SqlitePrefStore::upsert(const std::string& key, const PrefValue& value) {
    sqlite3_stmt* statement = upsert_.get();
    const int code = bindRow(statement, key, value);
    const bool written = code == SQLITE_OK && run(statement);
    if (code != SQLITE_OK) {
        failure_ = sqlite3_errstr(code);
        failureCode_ = code;
    }
    sqlite3_clear_bindings(statement);  // the bound texts point into the caller's map
    return written;
}

bool SqlitePrefStore::run(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    if (code != SQLITE_DONE) {
        failure_ = sqlite3_errmsg(db_.get());
        failureCode_ = sqlite3_extended_errcode(db_.get());
    }
    sqlite3_reset(statement);
    return code == SQLITE_DONE;
}

void SqlitePrefStore::close() {
    upsert_.reset();
    rollback_.reset();
    commit_.reset();
    begin_.reset();
    db_.reset();  // closing the last connection checkpoints the WAL into the file
}

std::unique_ptr<PrefStore> openSqlitePrefStore(const std::filesystem::path& path) {
    return std::make_unique<SqlitePrefStore>(path);
}

}  // namespace skypop
