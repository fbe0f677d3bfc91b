// skypop: the game in a desktop window. See README.md, "How to play".

#include <SDL.h>
#include <SDL_ttf.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop/DesktopOptions.hpp"
#include "app/desktop/Frontend.hpp"
#include "app/desktop/MixerAudioDevice.hpp"
#include "app/desktop/TextCache.hpp"
#include "app/desktop/Window.hpp"
#include "app/script/CommandLine.hpp"
#include "app/script/Driver.hpp"
#include "app/script/Dump.hpp"
#include "app/script/Recorder.hpp"
#include "platform/Engine.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Text.hpp"
#include "scenes/Scenes.hpp"

namespace {

using namespace skypop;

// The scene the game opens on: the main menu.
constexpr const char* kFirstScene = "Menu";

std::filesystem::path storePath(const DesktopOptions& o) {
    return o.prefsFile.empty() ? defaultPrefsPath() : std::filesystem::path(o.prefsFile);
}

// Whether two names are one file: the same file where both exist (through links, hard links
// and other spellings), else the same place once made absolute and resolved.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    const auto resolved = [](const std::filesystem::path& p) {
        std::error_code ignored;
        return std::filesystem::weakly_canonical(std::filesystem::absolute(p, ignored), ignored);
    };
    return resolved(a) == resolved(b);
}

// A recording (and its dump beside it) is written from scratch: never over the store, the script
// or what SQLite keeps beside either. Returns why the path is refused.
std::optional<std::string> recordingClash(const DesktopOptions& o) {
    std::vector<std::pair<std::filesystem::path, std::string>> kept;
    if (!o.memory) kept.emplace_back(storePath(o), "the store");
    if (!o.script.empty()) kept.emplace_back(o.script, "the script");
    const std::filesystem::path record = o.record;
    for (const auto& [file, what] : kept) {
        for (const char* companion : {"", "-journal", "-wal", "-shm"}) {
            const std::filesystem::path guarded = file.native() + companion;
            for (const auto& written : {record, dumpBeside(record)}) {
                if (!sameFile(written, guarded)) continue;
                return "--record '" + o.record + "' would write over " + what + " ('" +
                       guarded.string() + "')";
            }
        }
    }
    return std::nullopt;
}

std::unique_ptr<PrefStore> openStore(const DesktopOptions& o) {
    if (o.memory) return std::make_unique<MemoryPrefStore>();
    return openSqlitePrefStore(storePath(o));
}

// SDL2_mixer where an audio device opens; silence (with one note) where none does.
std::unique_ptr<AudioDevice> openAudio(const ClipBank& clips) {
    std::string error;
    if (auto mixer = MixerAudioDevice::open(clips, error)) return mixer;
    std::cerr << "skypop: no sound (" << error << "); playing silently\n";
    return std::make_unique<RecordingAudioDevice>(clips);
}

std::unique_ptr<Fonts> openFonts() {
    std::string error;
    if (TTF_Init() != 0) {
        std::cerr << "skypop: no text (" << TTF_GetError() << ")\n";
        return nullptr;
    }
    auto fonts = Fonts::open(error);
    if (!fonts) std::cerr << "skypop: no text: " << error << "\n";
    return fonts;
}

// Runs the script with a frame drawn after every command; 0, or 2 for a bad line. A replay
// (`recordedDump` given) is 1 where it parts from the dump recorded beside it.
int runScript(std::istream& script, Engine& engine, Frontend& frontend, Recorder* recorder,
              const std::optional<std::filesystem::path>& recordedDump) {
    Driver driver(engine, Driver::printTo(std::cout));
    driver.setRecorder(recorder);
    if (recordedDump) {
        if (const auto refused = driver.beginReplay(*recordedDump)) {
            std::cerr << "skypop: the script " << *refused << "\n";
            return 2;
        }
    }
    driver.addCommand(
        "screenshot",
        [&frontend](std::string_view file) -> std::optional<std::string> {
            if (file.empty()) return "usage: screenshot FILE";
            return frontend.screenshot(std::filesystem::path(std::string(file)));
        },
        "screenshot FILE", "write the window's current frame to FILE as a PNG");
    driver.addCommand(
        "wait",
        [&frontend](std::string_view text) -> std::optional<std::string> {
            const std::optional<double> seconds = parseNumberIn(text, 0, 600);
            if (!seconds) return "usage: wait SECONDS (real time, 0 to 600)";
            frontend.runFor(*seconds);
            return std::nullopt;
        },
        "wait SECONDS", "play the window in real time for SECONDS (0 to 600)");
    driver.addCommand(
        "press",
        [&frontend](std::string_view text) -> std::optional<std::string> {
            const auto space = text.find(' ');
            const auto x = parseNumberIn(text.substr(0, space), 0, 1920);
            const auto y = space == std::string_view::npos
                               ? std::nullopt
                               : parseNumberIn(text.substr(space + 1), 0, 1080);
            if (!x || !y) return "usage: press X Y (a point of the 1920 x 1080 canvas)";
            frontend.pressAt(Vec2{float(*x), float(*y)});
            return std::nullopt;
        },
        "press X Y", "press and release at a canvas point, as the mouse does");
    driver.addCommand(
        "window", [&frontend](std::string_view words) { return frontend.windowEvent(words); },
        "window EVENT",
        "one window event as the player's own: mouse-down X Y, mouse-up X Y (window pixels), "
        "key escape, focus-lost, focus-gained");
    driver.setInterrupt([&frontend] { return !frontend.pumpWhileScripted() || !std::cout; });
    const auto drawn = [&frontend] {
        frontend.afterStep();
        frontend.drawFrame();
    };
    const int code = driver.runScript(script, std::cerr, true, drawn);
    drawn();
    if (!std::cout) {
        std::cerr << "skypop: cannot write to standard output\n";
        return 2;
    }
    return code;
}

// Left to itself, SDL falls back on its offscreen or dummy video driver where no display
// answers, and the game would run unseen (and play into the player's store) for ever. So only
// drivers that show a window are offered (not those two, nor the dummy's evdev variant);
// SDL_VIDEODRIVER, when set, still wins, as a hint set here never overrides the environment. False
// when there is no such driver at all.
bool offerOnlyVisibleDrivers() {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    if (drivers.empty() && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_SetError("this SDL has no video driver that shows a window");
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return true;
}

struct Sdl {
    ~Sdl() {
        if (TTF_WasInit()) TTF_Quit();
        SDL_Quit();
    }
};

// --record FILE: the game in FILE as it is played, and its final dump beside it.
class RecordingFile {
public:
    // False, with the message printed, when the file cannot be written.
    bool open(const DesktopOptions& o) {
        path_ = o.record;
        out_.open(path_, std::ios::out | std::ios::trunc);
        if (!out_) return cannotWrite();
        // A dump left from an earlier recording there would be taken for this one's.
        std::error_code ignored;
        std::filesystem::remove(dumpBeside(path_), ignored);
        return true;
    }
    // Before the first frame; false, with the message printed, when the opening cannot be written.
    bool start(Engine& engine, const DesktopOptions& o) {
        RecordingSetup setup{o.seed, o.frameRate, o.ads,
                             o.memory ? "in memory (--memory)" : "'" + storePath(o).string() + "'"};
        recorder_.emplace(engine, out_, setup);
        if (!out_) {
            recorder_.reset();  // it stops listening while the engine still exists
            return cannotWrite();
        }
        if (const int lost = recorder_->leftOut(); lost > 0) {
            std::cerr << "skypop: the recording leaves out " << lost
                      << " stored key(s) no script line can hold; its replay parts from the game\n";
        }
        return true;
    }
    Recorder* recorder() { return recorder_ ? &*recorder_ : nullptr; }
    // Ends the recording and writes the final dump beside it; false, with the message printed,
    // when either could not be written in full.
    bool finish() {
        if (!recorder_) return true;
        const Json dump = recorder_->finish();
        const std::filesystem::path dumpPath = dumpBeside(path_);
        std::ofstream out(dumpPath, std::ios::out | std::ios::trunc);
        out << jsonLine(dump) << "\n";
        if (out.flush() && out_.flush()) return true;
        std::cerr << "skypop: the recording or its dump '" << dumpPath.string()
                  << "' could not be written in full\n";
        return false;
    }

private:
    bool cannotWrite() const {
        std::cerr << "skypop: cannot write the recording '" << path_.string() << "'\n";
        return false;
    }

    std::filesystem::path path_;
    std::ofstream out_;
    std::optional<Recorder> recorder_;
};

// `recordedDump`: the script is a recording, replayed as one and compared with that dump.
int play(const DesktopOptions& options, std::istream* script,
         const std::optional<std::filesystem::path>& recordedDump) {
    RecordingFile recording;
    if (!options.record.empty() && !recording.open(options)) return 2;
    if (!offerOnlyVisibleDrivers() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "skypop: no display (" << SDL_GetError() << ").\n"
                  << "Run it in a desktop session, or under a virtual display:\n"
                  << "    xvfb-run -a build/release/skypop\n";
        return 2;
    }
    Sdl sdl;
    std::string error;
    auto window = Window::open(options.windowWidth, options.windowHeight, error);
    if (!window) {
        std::cerr << "skypop: " << error << "\n";
        return 2;
    }
    const auto fonts = openFonts();

    const SceneRegistry scenes = gameScenes();
    const ClipBank clips = gameClips();
    const auto audio = openAudio(clips);
    const auto store = openStore(options);
    EngineOptions engineOptions;
    engineOptions.frameDuration = 1.0 / options.frameRate;
    engineOptions.seed = options.seed;
    engineOptions.ads = options.ads;
    // Declared after the audio device and the store, so it is torn down (its scene's destroy
    // handlers run, the store commits) while both still exist.
    Engine engine(scenes, *store, *audio, engineOptions);
    Frontend frontend(*window, engine, fonts.get());
    if (!options.record.empty() && !recording.start(engine, options)) return 2;

    const int code = [&] {
        if (script) {
            const int scripted =
                runScript(*script, engine, frontend, recording.recorder(), recordedDump);
            if (scripted != 0) return scripted;
            if (!options.stay || frontend.closed() || engine.quitRequested()) return 0;
        }
        if (!engine.scene()) engine.loadScene(kFirstScene);
        frontend.run();
        return 0;
    }();
    // Before the engine tears its scene down: the dump is the game as it was left.
    if (!recording.finish() && code == 0) return 2;
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any library starts: past a file size limit a write (the sound server's shared
    // memory, the store, a screenshot) fails and is reported, instead of the signal ending the
    // game without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    DesktopOptions options;
    if (const auto code = parseDesktopOptions(argc, argv, options)) return *code;
    if (!options.record.empty()) {
        if (const auto clash = recordingClash(options)) {
            std::cerr << "skypop: " << *clash << "\n";
            return 2;
        }
    }
    if (options.script.empty()) return play(options, nullptr, std::nullopt);
    // A replay never plays into the player's own progress: in memory, unless a store is named.
    std::optional<std::filesystem::path> recordedDump;
    if (isRecording(options.script)) {
        recordedDump = dumpBeside(options.script);
        if (options.prefsFile.empty()) options.memory = true;
    }
    std::ifstream script;
    if (const auto error = openScript(options.script, script)) {
        std::cerr << "skypop: script " << *error << "\n";
        return 2;
    }
    return play(options, &script, recordedDump);
}
