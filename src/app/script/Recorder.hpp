#pragma once
// A game written down as a driver script while it is played, so that `skypop-cli FILE` plays
// the very same game again. It opens with the options that decide the game (a `recording`
// line) and the starting store's keys as `prefs set` lines; then come, each at its frame, the
// input the front end hands the engine (`load`, `pointer-down`, `pointer-up`, `app`), what the ad
// network's advertiser side did (`ads ...`, the auto mode's answers as fills of single adverts),
// and the lines of a script played meanwhile that change the game (`set`, `move`, `prefs`, `tap`,
// `click`, `call`). Frames with nothing in them run as `frames N` lines.
//
// Every line is flushed as it is written. While no input comes, the last `frames N` line is
// rewritten in place at the start of each frame where the output can seek (a file, a string),
// so a program that dies keeps a recording that runs up to the frame it died in; elsewhere (a
// pipe) the count is written once the run of frames ends.
//
// The front end owns the output: the desktop a file, the browser a buffer it offers for
// download. On an output that can seek, the text so far is a whole recording between any two
// frames, whose replay ends in that moment's dump (dumpState), so it can be saved mid-game.
// finish() gives the final dump, which a replay prints at its end.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "app/script/Driver.hpp"
#include "platform/Bind.hpp"
#include "platform/InputListener.hpp"
#include "platform/ads/AdTypes.hpp"

namespace skypop {

class Engine;

// What decides a game besides its input.
struct RecordingSetup {
    std::uint32_t seed = 5489u;
    double frameRate = 60;
    AdMode ads = AdMode::Manual;
    std::string store;  // where the starting store came from, for the reader: a path, "memory"
};

class Recorder final : public InputListener, public ScriptLines {
public:
    // The longest `frames` line written: a minute at 60 Hz.
    static constexpr std::uint64_t kFramesALine = 3600;

    // Before the engine's first frame: writes the opening lines and listens from then on.
    Recorder(Engine& engine, std::ostream& out, const RecordingSetup& setup);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // From the driver: a line that changes the game at once, and one that runs the next frame.
    void scriptLine(std::string_view line) override;
    void frameLine(std::string_view line) override;

    // Stops listening and ends the output; returns the final dump. A frame line whose frame
    // never ran is left out, as its frame.
    Json finish();
    // What no script line can hold (a stored key with a blank, a text with a `#`), left out
    // with a comment in its place: the replay then parts from the game there.
    int leftOut() const { return leftOut_; }

    void frameBegins() override;
    void sceneLoadAsked(std::string_view scene) override;
    void pointerDown(Vec2 canvasPoint) override;
    void pointerUp(Vec2 canvasPoint) override;
    void applicationEvent(AppEvent event) override;
    void adsFilled(std::string_view kind, std::optional<int> place) override;
    void adsFailed(std::string_view kind, std::string_view message) override;
    void adClosed() override;
    void adRewarded(std::string_view type, double amount) override;
    void adLeft() override;

private:
    void writeOpening(const RecordingSetup& setup);
    void write(std::string_view line);
    void leaveOut(std::string_view what);
    void idleFrame();
    void endRun();

    Engine* engine_;  // null once finished
    std::ostream& out_;
    const bool seekable_;
    std::optional<std::string> frameLine_;
    std::uint64_t runFrames_ = 0;  // frames of the `frames` line being written
    std::streamoff runStart_ = 0;  // where that line starts
    int leftOut_ = 0;
};

// The first line of every recording.
inline constexpr std::string_view kRecordingHeader =
    "# Skypop recording: replay it with skypop-cli FILE (README.md, \"Recordings\").";

// FILE.dump.json: the final dump the desktop writes beside the recording FILE.
std::filesystem::path dumpBeside(const std::filesystem::path& recording);

// True when `file` is a regular file that reads as a recording, which is replayed into a store
// of its own (in memory unless an empty store is named): a `recording` line anywhere in it, a
// comment of a recording's opening, a first line cut within the header, or its final dump
// beside it. So a recording whose opening was lost, moved or cut never plays as a plain script
// into the player's own progress. A pipe is never read here.
bool isRecording(const std::filesystem::path& file);

}  // namespace skypop
