// The desktop program where no window can be seen: without a display it says so and exits 2
// at once, instead of running unseen on one of SDL's stand-in drivers; a video driver the user
// names in SDL_VIDEODRIVER still wins, and what it draws can be written as a compressed PNG.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestFolder.hpp"

namespace skypop {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
    int code = -1;
    std::string err;
};

class DesktopProgram : public TestFolder {
protected:
    DesktopProgram() : TestFolder("skypop-desktop") {}
    // The program with no display in its environment; `timeout` ends it (code 124) should it
    // run on unseen. The sanitizers' leak check is off: SDL's libraries keep what they load.
    Outcome run(const std::string& environment, const std::string& arguments) const {
        const fs::path err = dir / "stderr.txt";
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
            "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " +
            environment + " timeout 60 '" + SKYPOP_DESKTOP + "' " + arguments + " >/dev/null 2>'" +
            err.string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(err)};
    }
};

TEST_F(DesktopProgram, WithoutADisplayItSaysSoAndStops) {
    const Outcome o = run("", "--memory");
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_NE(o.err.find("no display"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("xvfb-run"), std::string::npos) << o.err;
}

// Options that would quietly mean something else (no script, no recording, the player's own
// store), and a recording that cannot be written, stop the program with 2 and say why.
TEST_F(DesktopProgram, BadOptionsExitWithTwoAndSayWhy) {
    const std::string shown = "SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software";
    struct Case {
        std::string environment, arguments, said;
    };
    const Case cases[] = {
        {"", "--record ''", "--record: expects a file name, not an empty text"},
        {"", "--script ''", "--script: expects a file name, not an empty text"},
        {"", "--prefs ''", "--prefs: expects a file name, not an empty text"},
        {"", "--memory=no", "memory was given a disallowed flag override"},
        {"", "--stay=no --memory", "stay was given a disallowed flag override"},
        {shown, "--memory --ads manual --script /dev/null --record /dev/full",
         "skypop: cannot write the recording '/dev/full'"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.environment, c.arguments);
        EXPECT_EQ(o.code, 2) << c.arguments << ": " << o.err;
        EXPECT_NE(o.err.find(c.said), std::string::npos) << c.arguments << ": " << o.err;
    }
    EXPECT_FALSE(fs::exists("/dev/full.dump.json"));
}

TEST_F(DesktopProgram, ADriverNamedByTheUserWinsAndItsScreenshotIsACompressedPng) {
    const fs::path shot = dir / "shot.png", script = dir / "script.txt";
    std::ofstream(script) << "load Game\nseconds 2\nscreenshot " << shot.string() << "\n";
    const Outcome o =
        run("SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software",
            "--memory --windowed 1280x720 --ads manual --script '" + script.string() + "'");
    ASSERT_EQ(o.code, 0) << o.err;
    // ImageMagick reads it back at the window's size.
    const fs::path size = dir / "size.txt";
    const std::string identify =
        "identify -format '%w %h' '" + shot.string() + "' >'" + size.string() + "'";
    ASSERT_EQ(std::system(identify.c_str()), 0);
    EXPECT_EQ(readAll(size), "1280 720");
    EXPECT_LT(fs::file_size(shot), 1280u * 720u * 3u / 10u) << "a tenth of the raw pixels at most";
}

// Without --seed every launch seeds from the clock, and its recording writes down the seed it
// played with, so the replay plays the same balloons to the same dump; --seed N is kept.
TEST_F(DesktopProgram, EachLaunchSeedsFromTheClockAndItsRecordingKeepsTheSeed) {
    const fs::path script = dir / "script.txt";
    // A tap at a point, not on a balloon: a seed from the clock may have none up yet.
    std::ofstream(script) << "load Game\nseconds 4\ntap-at 0 -2\nseconds 2\n";
    auto record = [&](const std::string& name, const std::string& seed) {
        const fs::path recording = dir / (name + ".txt");
        const Outcome o = run("SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software",
                              "--memory --windowed 640x360 --ads manual " + seed + " --script '" +
                                  script.string() + "' --record '" + recording.string() + "'");
        EXPECT_EQ(o.code, 0) << o.err;
        const std::string text = readAll(recording);
        const auto at = text.find("recording seed ");
        EXPECT_NE(at, std::string::npos) << text;
        // The replay in the driver says whether it reached the recorded dump (exit 0) or not.
        const std::string replay = "'" + std::string(SKYPOP_CLI) + "' '" + recording.string() +
                                   "' >/dev/null 2>'" + (dir / "replay.txt").string() + "'";
        const int status = std::system(replay.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(dir / "replay.txt");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    const std::string first = record("first", ""), second = record("second", "");
    EXPECT_NE(first, second) << "two launches, two seeds";
    EXPECT_EQ(record("given", "--seed 7"), "recording seed 7 frame-rate 60 ads manual");
}

// A recording is never written over the store, the script or what SQLite keeps beside either,
// however the path is spelt; the program stops before it has touched any of them.
TEST_F(DesktopProgram, ARecordingIsNeverWrittenOverTheStoreOrTheScript) {
    const fs::path store = dir / "prefs.sqlite", script = dir / "script.txt";
    const fs::path data = dir / "data", player = data / "skypop" / "prefs.sqlite";
    fs::create_directories(player.parent_path());
    for (const fs::path& file : {store, fs::path(store.native() + "-wal"), script, player}) {
        std::ofstream(file) << "kept " << file.filename().string() << "\n";
    }
    fs::create_symlink(store, dir / "link.sqlite");
    fs::create_hard_link(script, dir / "hard.txt");
    const std::string prefs = "--prefs '" + store.string() + "' ";
    const std::string scripted = "--memory --script '" + script.string() + "' ";
    struct Case {
        std::string arguments, over;
    };
    const Case cases[] = {
        {prefs + "--record '" + store.string() + "'", "the store"},
        {prefs + "--record '" + store.string() + "-wal'", "the store"},
        {prefs + "--record '" + store.string() + "-journal'", "the store"},
        {prefs + "--record '" + (dir / "link.sqlite").string() + "'", "the store"},
        {prefs + "--record '" + (dir / "x" / ".." / "prefs.sqlite-shm").string() + "'",
         "the store"},
        {"--prefs '" + (dir / "game.txt.dump.json").string() + "' --record '" +
             (dir / "game.txt").string() + "'",
         "the store"},
        {"--record '" + player.string() + "'", "the store"},
        {scripted + "--record '" + script.string() + "'", "the script"},
        {scripted + "--record '" + (dir / "hard.txt").string() + "'", "the script"},
        {scripted + "--record '" + (dir / "." / "script.txt").string() + "'", "the script"},
    };
    for (const Case& c : cases) {
        const Outcome o = run("XDG_DATA_HOME='" + data.string() + "'", c.arguments);
        EXPECT_EQ(o.code, 2) << c.arguments << ": " << o.err;
        EXPECT_NE(o.err.find("would write over " + c.over), std::string::npos)
            << c.arguments << ": " << o.err;
    }
    for (const fs::path& file : {store, fs::path(store.native() + "-wal"), script, player}) {
        EXPECT_EQ(readAll(file), "kept " + file.filename().string() + "\n") << file;
    }
    EXPECT_FALSE(fs::exists(store.native() + "-journal"));
    EXPECT_FALSE(fs::exists(dir / "game.txt"));
}

// A recording that lost its recording line still replays in the window into a store of its own.
TEST_F(DesktopProgram, ARecordingWithoutItsRecordingLineLeavesThePlayersStoreAlone) {
    const fs::path recording = dir / "game.txt", data = dir / "data";
    std::ofstream(recording) << "# Skypop recording: replay it with skypop-cli FILE (README.md, "
                                "\"Recordings\").\n"
                             << "prefs set Coin int 0\nprefs set MaxLevel int 1\nload Menu\n"
                             << "frames 5\n";
    const Outcome o = run("XDG_DATA_HOME='" + data.string() +
                              "' SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software",
                          "--ads manual --windowed 640x360 --script '" + recording.string() + "'");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("line 2: the recording does not open with its recording line"),
              std::string::npos)
        << o.err;
    EXPECT_FALSE(fs::exists(data)) << "the replay opened the player's store";
}

// A file size limit below what the sound library writes (here SDL's disk driver, as the sound
// server's shared memory elsewhere) leaves the game playing: the write past it fails and the
// signal that comes with it is ignored.
TEST_F(DesktopProgram, PlaysUnderAFileSizeLimit) {
    const fs::path script = dir / "script.txt", sound = dir / "sound.raw";
    std::ofstream(script) << "load Game\nseconds 2\nwait 1\nclick Pause\nwait 0.5\n";
    const Outcome o =
        run("SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software "
            "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
                sound.string() + "' prlimit --fsize=65536",
            "--memory --windowed 640x360 --script '" + script.string() + "'");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(fs::file_size(sound), 65536u) << "the sound did not reach the limit";
}

}  // namespace
}  // namespace skypop
