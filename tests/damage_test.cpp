// A saved game (level 7 unlocked, 500 coins, stars) damaged in each way a failing disk or a
// careless hand can, then opened by the driver and by the window. For each kind: what the
// player is shown (the saved progress, a new game, or a clear reason), what became of the file
// (left as it was, or set aside byte for byte) and what the program said.

#include <fcntl.h>
#include <grp.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "StoreFiles.hpp"
#include "TestFolder.hpp"
#include "platform/Json.hpp"
#include "platform/SqlitePrefStore.hpp"
#include "platform/Text.hpp"

extern char** environ;

namespace skypop {
namespace {

namespace fs = std::filesystem;

void sql(const fs::path& file, const std::string& statements) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << statements << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The saved game every case starts from.
void saveTheGame(const fs::path& file) {
    SqlitePrefStore store(file);
    store.setText("On", "On");
    store.setInt("Coin", 500);
    store.setInt("MaxLevel", 7);
    store.setInt("CurrentLevel", 7);
    store.setInt("Bomb", 2);
    store.setInt("Thunder", 3);
    store.setInt("Rewarded", 1);
    for (int level = 1; level <= 6; ++level) store.setInt("img" + decimal(level), 1 + level % 3);
}

constexpr std::streamoff kPage = 4096;

// Page 2 is the root of the prefs table, page 3 that of its key index.
void zeroPage(const fs::path& file, int page) {
    overwriteBytes(file, std::string(kPage, '\0'), kPage * (page - 1));
}

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

// A writer that commits and is killed before it closes: its -wal holds the last commit.
void killedWriter(const fs::path& file) {
    const pid_t child = fork();
    if (child == 0) {
        SqlitePrefStore store(file);
        store.setInt("Coin", 650);
        store.commit();
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

// The saved store taken away and something else put at its place.
fs::path replaceWith(const fs::path& file, const std::function<void(const fs::path&)>& make) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
    make(file);
    return file;
}

void bindSocket(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

std::function<fs::path(const fs::path&)> truncatedTo(std::uintmax_t size) {
    return [size](const fs::path& f) {
        fs::resize_file(f, size);
        return f;
    };
}

// ---------------------------------------------------------------------------------------------
// Running a program on the store.

enum class Program { Driver, Window };

struct Run {
    int code = -1;  // the exit code, -1 when it did not exit in time
    std::string out, err;
};

constexpr int kCannotDropPrivileges = 77;

// Runs `argv` with `env` added to this process's environment, with a script on standard input,
// and kills it when it has not ended within `limit`.
Run runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const fs::path& dir, bool unprivileged) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    std::vector<std::string> environment = env;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        if (unprivileged && geteuid() == 0) {
            constexpr gid_t kNobodyGroup = 65534;
            constexpr uid_t kNobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(kNobodyGroup) != 0 || setuid(kNobody) != 0) {
                _exit(kCannotDropPrivileges);
            }
        }
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    Run run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            run.err = "(killed: it did not end within 20 s)\n";
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readBytes(out);
    run.err = readBytes(err);
    return run;
}

Run play(Program program, const fs::path& store, const std::vector<std::string>& env,
         const fs::path& dir, bool unprivileged) {
    const fs::path script = dir / "script.txt";
    writeBytes(script, "load Menu\ndump\n");
    if (program == Program::Driver) {
        return runProgram({SKYPOP_CLI, "--prefs", store.string(), script.string()}, env, dir,
                          unprivileged);
    }
    // The window, drawn offscreen by the software renderer: the same program, no display.
    std::vector<std::string> windowEnv = env;
    // In a sanitizer build the leak check is off for the window: SDL's own libraries keep
    // allocations it cannot tell apart.
    for (const char* e : {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                          "SDL_RENDER_DRIVER=software", "ASAN_OPTIONS=detect_leaks=0"}) {
        windowEnv.emplace_back(e);
    }
    return runProgram({SKYPOP_DESKTOP, "--prefs", store.string(), "--windowed", "640x360",
                       "--script", script.string()},
                      windowEnv, dir, unprivileged);
}

Json lastDump(const std::string& out) {
    std::istringstream lines(out);
    Json last;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '{') last = Json::parse(line, nullptr, false);
    }
    return last;
}

std::vector<fs::path> setAside(const fs::path& folder, const std::string& name) {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string file = entry.path().filename().string();
        const bool companion =
            file.ends_with("-wal") || file.ends_with("-shm") || file.ends_with("-journal");
        if (file.starts_with(name + ".corrupt-") && !companion) found.push_back(entry.path());
    }
    return found;
}

// ---------------------------------------------------------------------------------------------
// The kinds of damage.

// What the player sees in the menu: the coin label and the highest unlocked level.
struct Shown {
    std::string coin;
    int maxLevel;
};
const Shown kSaved{"500", 7};
const Shown kNewGame{"0", 1};

enum class Disk {
    AsItWas,   // the file (rows, or bytes where it is no store) is as the damage left it
    SetAside,  // moved aside byte for byte; a new store took its place
    Created,   // there was no file; the game made one
};

struct Kind {
    const char* name;
    // Damages the saved store at `file` (or puts something else there); returns the path the
    // programs are given, which is `file` unless the case says otherwise.
    std::function<fs::path(const fs::path& file)> damage;
    Shown shown;
    Disk disk;
    std::string message;         // a part of what the program says; empty: it says nothing
    bool driverRefuses = false;  // the driver exits 2 without playing
    std::vector<std::string> env = {};
    bool unprivileged = false;  // run as "nobody", whom file modes stop
};

fs::path same(const fs::path& file) {
    return file;
}

// The shim fails the chosen reads of the store; which file that is, each case fills in.
constexpr std::string_view kFailReadsOf = "SKYPOP_FAIL_READS_OF=";

std::vector<std::string> failingReads(const std::string& which) {
    return {std::string("LD_PRELOAD=") + SKYPOP_FAIL_READS, std::string(kFailReadsOf),
            "SKYPOP_FAIL_READS=" + which, "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
}

const std::string kNotSaved = "progress of this run will not be saved";

std::vector<Kind> kinds() {
    return {
        {"TruncatedInTheHeader", truncatedTo(100), kNewGame, Disk::SetAside, "could not be read"},
        {"TruncatedAfterTheFirstPage", truncatedTo(kPage), kNewGame, Disk::SetAside,
         "could not be read"},
        {"TruncatedInTheTablePage", truncatedTo(kPage + 1500), kNewGame, Disk::SetAside,
         "could not be read"},
        {"TruncatedInTheIndexPage", truncatedTo(2 * kPage + 100), kSaved, Disk::SetAside,
         "a new store was started with the 13 values that could be read"},
        {"ZeroedFirstPage",
         [](const fs::path& f) {
             zeroPage(f, 1);
             return f;
         },
         kNewGame, Disk::SetAside, "could not be read"},
        {"WrongSchema",
         [](const fs::path& f) {
             fs::remove(f);
             sql(f,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); "
                 "INSERT INTO prefs VALUES ('Coin', 500)");
             return f;
         },
         kNewGame, Disk::SetAside, "its prefs table is not the game's"},
        {"ExtraTable",
         [](const fs::path& f) {
             sql(f, "CREATE TABLE notes(x); INSERT INTO notes VALUES (1)");
             return f;
         },
         kSaved, Disk::AsItWas, ""},
        {"BlobKey",
         [](const fs::path& f) {
             sql(f, "UPDATE prefs SET key = CAST(key AS BLOB) WHERE key = 'Coin'");
             return f;
         },
         kSaved, Disk::AsItWas, "keys stored as something other than a text (Coin)"},
        {"TextNumber",
         [](const fs::path& f) {
             sql(f, "UPDATE prefs SET int_value = NULL, text_value = '500' WHERE key = 'Coin'");
             return f;
         },
         {"0", 7},
         Disk::AsItWas,
         "the saved \"Coin\" holds a text where the game keeps a number"},
        {"WalOfAKilledWriter",
         [](const fs::path& f) {
             killedWriter(f);
             return f;
         },
         {"650", 7},
         Disk::AsItWas,
         ""},
        {"RandomBytes",
         [](const fs::path& f) {
             writeBytes(f, randomBytes(3 * kPage, 7));
             return f;
         },
         kNewGame, Disk::SetAside, "could not be read"},
        {"ZeroedTablePage",
         [](const fs::path& f) {
             zeroPage(f, 2);
             return f;
         },
         kNewGame, Disk::SetAside, "could not be read"},
        // Something other than a file at the store's place: never opened, so nothing blocks
        // and nothing is written beside it; the driver stops, the window plays in memory.
        {"Folder",
         [](const fs::path& f) {
             return replaceWith(f, [](const fs::path& p) { fs::create_directory(p); });
         },
         kNewGame, Disk::AsItWas, "it is a folder, not a file", true},
        {"NamedPipe",
         [](const fs::path& f) {
             return replaceWith(f, [](const fs::path& p) { mkfifo(p.c_str(), 0666); });
         },
         kNewGame, Disk::AsItWas, "it is a named pipe, not a file", true},
        {"Socket", [](const fs::path& f) { return replaceWith(f, bindSocket); }, kNewGame,
         Disk::AsItWas, "it is a socket, not a file", true},
        {"LinkToADevice",
         [](const fs::path& f) {
             return replaceWith(f, [](const fs::path& p) { fs::create_symlink("/dev/full", p); });
         },
         kNewGame, Disk::AsItWas, "it is a device, not a file", true},
        {"LoopOfLinks",
         [](const fs::path& f) {
             return replaceWith(f, [](const fs::path& p) { fs::create_symlink(p.filename(), p); });
         },
         kNewGame, Disk::AsItWas, "its symbolic links go round in a loop", true},
        // Read around: the table scan still reaches every row, or all but the broken one.
        {"ZeroedIndexPage",
         [](const fs::path& f) {
             zeroPage(f, 3);
             return f;
         },
         kSaved, Disk::SetAside,
         ", and a new store was started with the 13 values that could be read\n"},
        {"CheckViolation",
         [](const fs::path& f) {
             sql(f,
                 "PRAGMA ignore_check_constraints = 1; "
                 "UPDATE prefs SET text_value = 'x' WHERE key = 'Coin'");
             return f;
         },
         {"0", 7},
         Disk::SetAside,
         "a new store was started with the 12 values that could be read; these could not be "
         "read: Coin\n"},
        // File modes, which stop only an unprivileged player: the saved game shows, unsaved.
        {"ReadOnlyFile",
         [](const fs::path& f) {
             fs::permissions(f, fs::perms(0444));
             return f;
         },
         kSaved,
         Disk::AsItWas,
         kNotSaved,
         false,
         {},
         true},
        // The file itself can be written: a run that writes nothing has nothing to say.
        {"ReadOnlyFolder",
         [](const fs::path& f) {
             fs::permissions(f, fs::perms(0666));
             fs::permissions(f.parent_path(), fs::perms(0555));
             return f;
         },
         kSaved,
         Disk::AsItWas,
         "",
         false,
         {},
         true},
        {"MissingFolder",
         [](const fs::path& f) { return f.parent_path() / "not" / "yet" / "prefs.sqlite"; },
         kNewGame, Disk::Created, ""},
        {"OneReadFailsWithEio", same, kSaved, Disk::AsItWas, "", false, failingReads("4")},
        {"TwoReadsFailWithEio", same, kSaved, Disk::AsItWas, "", false, failingReads("5,6")},
        {"EveryReadFailsWithEio", same, kNewGame, Disk::AsItWas,
         "could not be read (disk I/O error); it is left as it is", false, failingReads("1-")},
        {"ReadsFailFromTheFourthOn", same, kNewGame, Disk::AsItWas,
         "could not be read (disk I/O error); it is left as it is", false, failingReads("4-")},
    };
}

class Damage : public TestFolder {
protected:
    Damage() : TestFolder("skypop-damage") {}
};

// One kind played by one program in a folder of its own. Everything that forks to do more than
// start a program (the killed writer) runs in `prepare`, before any thread does.
struct Case {
    std::string label;
    Kind kind;
    Program program;
    fs::path dir;
    fs::path given;  // the path the program is given
    bool existed = false, isStore = false;
    std::vector<std::string> rowsBefore;
    std::string bytesBefore;
    std::vector<fs::path> companionsBefore;  // absent before the run, and must stay so
    Run run;

    void prepare() {
        const fs::path folder = dir / "data";
        fs::create_directories(folder);
        fs::permissions(dir, fs::perms(0755));
        fs::permissions(folder, fs::perms(0777));
        const fs::path file = folder / "prefs.sqlite";
        for (std::string& e : kind.env) {
            if (e == kFailReadsOf) e += file.string();
        }
        saveTheGame(file);
        given = kind.damage(file);
        std::error_code ignored;
        existed = fs::exists(fs::symlink_status(given, ignored));
        isStore = fs::is_regular_file(given, ignored) && !rowsOnDisk(given).empty();
        if (isStore) rowsBefore = rowsOnDisk(given);
        if (fs::is_regular_file(given, ignored)) bytesBefore = readBytes(given);
        // SQLite puts its journal beside the file a link leads to.
        for (const fs::path& place : {given, fs::path("/dev/full")}) {
            for (const char* suffix : {"-journal", "-wal"}) {
                const fs::path beside(place.string() + suffix);
                if (!fs::exists(fs::symlink_status(beside, ignored))) {
                    companionsBefore.push_back(beside);
                }
            }
        }
    }

    void play() { run = skypop::play(program, given, kind.env, dir, kind.unprivileged); }

    // What went wrong, empty when the case holds.
    std::string check() const {
        if (run.code == kCannotDropPrivileges) return "";  // root that cannot drop: nothing seen
        std::ostringstream wrong;
        const bool refused = program == Program::Driver && kind.driverRefuses;
        if (run.code != (refused ? 2 : 0)) wrong << "exit code " << run.code << "\n";
        if (!refused) {
            const Json dump = lastDump(run.out);
            if (!dump.is_object()) {
                wrong << "no dump\n";
            } else {
                const Json coin = dump["components"]["SaveLoad"]["Coin"]["text"];
                const Json max = dump["components"]["LevelButton"]["MaxLevel"];
                if (coin != kind.shown.coin || max != kind.shown.maxLevel) {
                    wrong << "shown: coin " << coin << ", max level " << max << "\n";
                }
            }
        }
        const bool said = kind.message.empty() ? run.err.empty()
                                               : run.err.find(kind.message) != std::string::npos;
        if (!said) wrong << "not the message expected\n";
        std::error_code ignored;
        const std::vector<fs::path> aside =
            setAside(given.parent_path(), given.filename().string());
        switch (kind.disk) {
            case Disk::AsItWas:
                if (!aside.empty()) wrong << "a file was set aside\n";
                if (isStore && rowsOnDisk(given) != rowsBefore) wrong << "the rows changed\n";
                if (!isStore && fs::is_regular_file(given, ignored) &&
                    readBytes(given) != bytesBefore) {
                    wrong << "the bytes changed\n";
                }
                if (!existed && fs::exists(fs::symlink_status(given, ignored))) {
                    wrong << "a file was made\n";
                }
                for (const fs::path& beside : companionsBefore) {
                    if (fs::exists(fs::symlink_status(beside, ignored))) {
                        wrong << beside << " was made\n";
                    }
                }
                break;
            case Disk::SetAside:
                if (aside.size() != 1 || readBytes(aside[0]) != bytesBefore) {
                    wrong << aside.size() << " file(s) set aside, not the damaged one alone\n";
                }
                break;
            case Disk::Created:
                if (rowsOnDisk(given).empty()) wrong << "no store was made\n";
                break;
        }
        if (wrong.str().empty()) return "";
        return wrong.str() + "said: " + run.err;
    }
};

// Every kind through both programs, a few processes at a time.
TEST_F(Damage, EachKindShowsWhatCanBeReadAndOverwritesNothing) {
    std::vector<Case> cases;
    for (const Program program : {Program::Driver, Program::Window}) {
        for (const Kind& kind : kinds()) {
            Case c;
            c.label = std::string(program == Program::Driver ? "driver " : "window ") + kind.name;
            c.kind = kind;
            c.program = program;
            c.dir = dir / ("case" + std::to_string(cases.size()));
            c.prepare();
            cases.push_back(std::move(c));
        }
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i) {
        workers.emplace_back([&] {
            for (std::size_t j = next++; j < cases.size(); j = next++) cases[j].play();
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (const Case& c : cases) EXPECT_EQ(c.check(), "") << c.label;
}

// A hundred copies of the driver start at once on an unreadable store that a first copy (this
// test) holds while it sets the file aside and starts afresh, each copy writing a key of its own.
// The first copy's fresh store must never be set aside by the others, which waited for the
// damaged file: every copy that did not say it would not save finds its key in the store.
TEST_F(Damage, AHundredCopiesStartingTogetherOnAnUnreadableStoreHideNothing) {
    constexpr int kCopies = 100;
    const fs::path folder = dir / "data";
    fs::create_directories(folder);
    const fs::path file = folder / "prefs.sqlite";
    const std::string garbage = randomBytes(3 * kPage, 11);
    writeBytes(file, garbage);
    const int first = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(first, LOCK_EX), 0);
    std::vector<pid_t> copies;
    for (int i = 0; i < kCopies; ++i) {
        const fs::path own = dir / ("copy" + std::to_string(i));
        fs::create_directories(own);
        writeBytes(own / "script.txt", "prefs set run" + std::to_string(i) + " int " +
                                           std::to_string(i) + "\nframes 30\n");
        const std::string out = (own / "out.txt").string(), err = (own / "err.txt").string();
        const std::string script = (own / "script.txt").string();
        const pid_t child = fork();
        if (child == 0) {
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            execl(SKYPOP_CLI, SKYPOP_CLI, "--prefs", file.c_str(), script.c_str(), nullptr);
            _exit(127);
        }
        copies.push_back(child);
    }
    // Well within the second a copy waits for the file, the first copy sets it aside, starts its
    // fresh store and lets the damaged file go.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const fs::path aside = folder / "prefs.sqlite.corrupt-by-the-first-copy";
    fs::rename(file, aside);
    {
        SqlitePrefStore fresh(file);
        fresh.setInt("first", 1);
    }
    ::close(first);
    for (const pid_t copy : copies) {
        int status = 0;
        waitpid(copy, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(setAside(folder, "prefs.sqlite"), std::vector<fs::path>{aside})
        << "only the damaged file is ever set aside";
    EXPECT_EQ(readBytes(aside), garbage);
    const std::vector<std::string> rows = rowsOnDisk(file);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "'first' 1 NULL"), rows.end());
    int saved = 0;
    for (int i = 0; i < kCopies; ++i) {
        const std::string said = readBytes(dir / ("copy" + std::to_string(i)) / "err.txt");
        if (said.find("will not be saved") != std::string::npos ||
            said.find("kept in memory only") != std::string::npos) {
            continue;
        }
        ++saved;
        const std::string row = "'run" + std::to_string(i) + "' " + std::to_string(i) + " NULL";
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end())
            << "copy " << i << " saved, but its key is not in the store; it said: " << said;
    }
    EXPECT_GE(saved, 1);
}

}  // namespace
}  // namespace skypop
