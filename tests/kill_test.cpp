// The SIGKILL loop: skypop-cli plays scripted level play on one store file and is killed at a
// random moment, again and again on the same file, as a crashing machine or an impatient
// player would. After every kill the file must pass SQLite's integrity check, open without
// being moved aside, and hold exactly what the run committed last. Each step of the script is
// one commit at most, followed by a dump, so that is the prefs of the last dump the run
// printed, or of the step right after it (committed, then killed before its dump). The same
// script and seed replayed on a copy of the file, with no kill, says what each step holds.
//
// SKYPOP_KILLS sets the number of kills (10 under ctest; scripts/kill-loop asks for more).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.hpp"
#include "platform/Bind.hpp"

extern char** environ;

namespace skypop {
namespace {

namespace fs = std::filesystem;

// Level play with the store in every step: frames in which balloons go (coins paid and taken),
// taps, purchases (coins and bombs in one commit), coins set at once and fresh attempts.
std::string playScript(std::uint32_t seed, int steps) {
    std::mt19937 random(seed);
    std::ostringstream script;
    script << "dump\nprefs set CurrentLevel int 1\ndump\nprefs set MaxLevel int 1\ndump\n"
           << "load Game\ndump\n";
    for (int i = 0; i < steps; ++i) {
        const int roll = static_cast<int>(random() % 100);
        if (roll < 60) {
            script << "frames 1\n";
        } else if (roll < 75) {
            script << "tap-at " << static_cast<int>(random() % 21) - 10 << " "
                   << static_cast<int>(random() % 11) - 5 << "\n";
        } else if (roll < 82) {
            script << "call SaveLoad.GetBomb " << (roll % 2 == 0 ? 1 : 5) << "\n";
        } else if (roll < 88) {
            script << "call SaveLoad.GetThunder 1\n";
        } else if (roll < 95) {
            script << "prefs set Coin int " << random() % 6000 << "\n";
        } else {
            script << "load Game\n";
        }
        script << "dump\n";
    }
    return script.str();
}

struct DriverRun {
    std::vector<Json> prefs;  // of each dump printed in full, in order
    bool killed = false;
};

// Runs the driver on `store` with the script; kills it after `killAfter` when set.
DriverRun runDriver(const fs::path& store, const fs::path& script, std::uint32_t seed,
                    std::optional<std::chrono::microseconds> killAfter) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_addclose(&files, out[0]);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {SKYPOP_CLI,           "--prefs",      store.string(), "--seed",
                                     std::to_string(seed), script.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, SKYPOP_CLI, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    close(out[1]);
    DriverRun run;
    if (spawned != 0) {
        close(out[0]);
        ADD_FAILURE() << "cannot start " << SKYPOP_CLI;
        return run;
    }
    std::thread killer;
    if (killAfter) {
        killer = std::thread([pid, delay = *killAfter] {
            std::this_thread::sleep_for(delay);
            kill(pid, SIGKILL);
        });
    }
    std::string text;
    char buffer[1 << 16];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (killer.joinable()) killer.join();
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!run.killed) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // A line cut short by the kill has no newline yet and is left out.
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        run.prefs.push_back(Json::parse(text.substr(start, end - start))["prefs"]);
    }
    return run;
}

// What SQLite says of the file, and its rows as the dump shows prefs.
struct OnDisk {
    std::string integrity;
    Json prefs = Json::object();
};

OnDisk readStore(const fs::path& file) {
    OnDisk disk;
    if (!fs::exists(file)) return {"ok"};  // killed before it made the file: nothing committed
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        disk.integrity = sqlite3_errmsg(db);
        sqlite3_close(db);
        return disk;
    }
    auto each = [&](const char* sql, auto&& row) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) row(statement);
        sqlite3_finalize(statement);
    };
    auto text = [](sqlite3_stmt* s, int column) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return bytes ? std::string(bytes) : std::string();
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* s) { disk.integrity += text(s, 0); });
    each("SELECT key, int_value, text_value FROM prefs ORDER BY key", [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
            disk.prefs[text(s, 0)] = sqlite3_column_int(s, 1);
        } else {
            disk.prefs[text(s, 0)] = text(s, 2);
        }
    });
    sqlite3_close(db);
    return disk;
}

void copyStore(const fs::path& from, const fs::path& to) {
    for (const char* suffix : {"", "-wal"}) {
        const fs::path source(from.string() + suffix), target(to.string() + suffix);
        fs::remove(target);
        if (fs::exists(source)) fs::copy_file(source, target);
    }
}

int killsWanted() {
    const char* asked = std::getenv("SKYPOP_KILLS");
    return asked ? std::max(1, std::atoi(asked)) : 10;
}

TEST(KillLoop, EveryKillLeavesTheLastCommittedStateWhole) {
    TempFolder folder("skypop-kill");
    // Kept after a failure, for its store to be looked at.
    struct KeepOnFailure {
        TempFolder& folder;
        ~KeepOnFailure() {
            if (::testing::Test::HasFailure()) folder.keep();
        }
    } keepOnFailure{folder};
    const fs::path& dir = folder.path();
    const fs::path store = dir / "prefs.sqlite", replay = dir / "replay.sqlite";
    const int kills = killsWanted();
    std::mt19937 random(20261224);
    int landed = 0, round = 0;
    // Some runs reach their end before the kill comes; they are checked too, and more are run
    // until as many kills as asked for have landed.
    for (; landed < kills && round < 3 * kills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::uint32_t seed = random();
        const fs::path script = dir / "play.txt";
        std::ofstream(script) << playScript(seed, 300);
        copyStore(store, replay);
        const auto started = std::chrono::steady_clock::now();
        const DriverRun reference = runDriver(replay, script, seed, std::nullopt);
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - started);
        ASSERT_FALSE(reference.prefs.empty());

        // Mostly mid-play; now and then the run gets to its end and tears the scene down.
        const auto moment = std::chrono::microseconds(random() % (took.count() + 1) * 9 / 10);
        const DriverRun killed = runDriver(store, script, seed, moment);
        landed += killed.killed ? 1 : 0;
        ASSERT_LE(killed.prefs.size(), reference.prefs.size());
        for (std::size_t i = 0; i < killed.prefs.size(); ++i) {
            ASSERT_EQ(killed.prefs[i], reference.prefs[i]) << "the replay differs at dump " << i;
        }
        const OnDisk disk = readStore(store);
        ASSERT_EQ(disk.integrity, "ok");
        if (!killed.killed) {
            EXPECT_EQ(disk.prefs, readStore(replay).prefs) << "a run that ends saves its end";
        }
        // The last dump printed, or the step after it that committed before the kill; after
        // the last dump, that step is the scene's teardown at the end of the script.
        std::vector<Json> states = reference.prefs;
        states.push_back(readStore(replay).prefs);
        const std::size_t printed = killed.prefs.size();
        const Json& last = states[printed == 0 ? 0 : printed - 1];
        EXPECT_TRUE(disk.prefs == last || disk.prefs == states[printed])
            << "on disk: " << disk.prefs << "\nlast printed: " << last;
        for (const auto& entry : fs::directory_iterator(dir)) {
            ASSERT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
        }
    }
    std::cout << "kills: " << landed << " mid-play, in " << round << " runs\n";
    EXPECT_EQ(landed, kills);
}

}  // namespace
}  // namespace skypop
