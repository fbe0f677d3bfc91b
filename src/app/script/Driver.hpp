#pragma once
// The script interpreter of the driver and the desktop program: one command a line against an
// Engine, each output line one JSON object. A front end adds its own commands (the desktop's
// `screenshot FILE`) with addCommand.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Bind.hpp"

namespace skypop {

class Engine;

// Hears the lines of a script that change the game outside the engine's input (a Recorder).
// The driver knows it only through this face, so a build that records nothing (the browser's)
// links none of the recording's file and stream code.
class ScriptLines {
public:
    // A line that changes the game at once (set, move, prefs set)...
    virtual void scriptLine(std::string_view line) = 0;
    // ...and one that queues input and runs the next frame (tap, tap-tag, click, call).
    virtual void frameLine(std::string_view line) = 0;

protected:
    ~ScriptLines() = default;
};

class Driver {
public:
    // Receives each JSON object the script prints (dump, log).
    using Output = std::function<void(const Json&)>;
    // Runs a command given the rest of its line (trimmed, comment removed); returns why the
    // line is bad, or nullopt.
    using Command = std::function<std::optional<std::string>(std::string_view args)>;

    Driver(Engine& engine, Output output);

    // Adds (or replaces) a command; `help` lists it with its form ("screenshot FILE") and
    // what it does.
    void addCommand(std::string name, Command command, std::string form = {},
                    std::string effect = {});
    // Runs one line; a blank or comment line does nothing. Returns why the line is bad.
    std::optional<std::string> run(std::string_view line);

    // Asked between frames and lines: true stops the run (a signal arrived).
    void setInterrupt(std::function<bool()> interrupted) { interrupted_ = std::move(interrupted); }
    // The game quit or the run was interrupted: no more frames, no more lines.
    bool finished() const;
    // Hands the lines that change the game outside the engine's input to a recording.
    void setRecorder(ScriptLines* recorder) { recorder_ = recorder; }

    // The script is a recording, whatever its first line says (isRecording found it one): it
    // plays only into a store that holds nothing yet, and its final dump is compared with the
    // one recorded in `recordedDump` when that file exists. Returns why it cannot be replayed.
    std::optional<std::string> beginReplay(const std::filesystem::path& recordedDump);

    // Runs every line of `in`, numbering them from 1. A bad line is reported on `errors` as
    // `line N: reason`; when `stopOnError` it ends the run with 2, else the run goes on.
    // `prompt`, when set, is called before each line is read. Returns 0 or 2. A recording
    // (`recording` first, or begun with beginReplay) leaves out a last line cut off before its
    // end, and prints the final dump when it ends without a bad line; compared with a recorded
    // one, it says on `errors` whether the two match, and returns 1 where they do not.
    int runScript(std::istream& in, std::ostream& errors, bool stopOnError = true,
                  const std::function<void()>& prompt = {});

    // An Output that writes each object as one compact line and flushes it.
    static Output printTo(std::ostream& out);

private:
    using Result = std::optional<std::string>;
    void addBuiltins();
    void runFrames(std::uint64_t count);

    Result load(std::string_view args);
    Result frames(std::string_view args);
    Result seconds(std::string_view args);
    Result tap(std::string_view args);
    Result tapTag(std::string_view args);
    Result tapAt(std::string_view args);
    Result click(std::string_view args);
    Result call(std::string_view args);
    Result set(std::string_view args);
    Result move(std::string_view args);
    Result prefs(std::string_view args);
    Result ads(std::string_view args);
    Result app(std::string_view args);
    Result pointerDown(std::string_view args);
    Result pointerUp(std::string_view args);
    Result recording(std::string_view args);
    Result dump(std::string_view args);
    Result log(std::string_view args);
    Result help(std::string_view args);
    // Tells the recording, if any, of a line that changed the game.
    void recordLine(std::string_view command, std::string_view args);
    void recordFrameLine(std::string_view command, std::string_view args);

    struct Entry {
        Command run;
        std::string form;
        std::string effect;
    };
    Engine& engine_;
    Output output_;
    std::function<bool()> interrupted_;
    ScriptLines* recorder_ = nullptr;
    bool replaying_ = false;  // the script is a recording
    bool ranALine_ = false;   // a command has run: a `recording` line comes too late
    // The final dump the recording ended in, as read from beside it, or why it reads as none.
    struct RecordedDump {
        std::filesystem::path file;
        std::optional<Json> dump;
        std::string unreadable;
    };
    std::optional<RecordedDump> recordedDump_;
    int endReplay(std::ostream& errors);
    std::map<std::string, Entry, std::less<>> commands_;
};

}  // namespace skypop
