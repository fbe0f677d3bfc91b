// skypop-cli: the headless driver. Plays a script of commands against the game and prints
// its state as JSON lines; see README.md, "The driver".

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/script/CommandLine.hpp"
#include "app/script/Driver.hpp"
#include "app/script/Recorder.hpp"
#include "platform/Engine.hpp"
#include "platform/PrefStore.hpp"
#include "scenes/Scenes.hpp"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) {
    stopSignal = signal;
}

// Without SA_RESTART, so a read waiting for a line returns and the run can end.
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

struct Options {
    std::string prefsFile;
    bool memory = false;
    std::uint32_t seed = 5489u;
    double frameRate = 60;
    std::string ads = "manual";
    std::string script;
};

// nullopt when the options are good; else the exit code (0 after --help).
std::optional<int> parseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Skypop's headless driver: runs a script of commands, prints JSON lines."};
    app.footer(skypop::kCommandsHint);
    // A flag is given or not: `--memory=no` would otherwise play into the player's own store.
    app.option_defaults()->disable_flag_override();
    auto* prefs = app.add_option("--prefs", o.prefsFile, "SQLite store to use")
                      ->type_name("FILE")
                      ->check(skypop::checkFileName);
    auto* memory = app.add_flag("--memory", o.memory, "keep the store in memory only");
    prefs->excludes(memory);
    app.add_option("--seed", o.seed, "seed of the random generator")
        ->type_name("N")
        ->check(skypop::checkSeed);
    app.add_option("--frame-rate", o.frameRate, "simulation frames a second")
        ->type_name("HZ")
        ->check(skypop::checkFrameRate);
    app.add_option("--ads", o.ads, "simulated ad network mode")
        ->check(CLI::IsMember({"manual", "auto"}));
    app.add_option("SCRIPT", o.script, "script to run (default: standard input)")
        ->check(skypop::checkFileName);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    return std::nullopt;
}

std::unique_ptr<skypop::PrefStore> openStore(const Options& o) {
    if (o.memory) return std::make_unique<skypop::MemoryPrefStore>();
    return skypop::openSqlitePrefStore(o.prefsFile.empty() ? skypop::defaultPrefsPath()
                                                           : std::filesystem::path(o.prefsFile));
}

// `replay`: the script is a recording, played as one whatever its first line says.
int runDriver(const Options& o, std::istream& in, bool interactive, bool replay) {
    const skypop::SceneRegistry scenes = skypop::gameScenes();
    const skypop::ClipBank clips = skypop::gameClips();
    skypop::RecordingAudioDevice audio(clips);
    if (!o.memory) {
        const std::filesystem::path file =
            o.prefsFile.empty() ? skypop::defaultPrefsPath() : std::filesystem::path(o.prefsFile);
        if (const auto why = skypop::notAStoreFile(file)) {
            std::cerr << "skypop-cli: the store " << file.string() << " cannot be used: " << *why
                      << "; give --prefs a file, or --memory\n";
            return 2;
        }
    }
    const auto store = openStore(o);

    skypop::EngineOptions options;
    options.frameDuration = 1.0 / o.frameRate;
    options.seed = o.seed;
    options.ads = o.ads == "auto" ? skypop::AdNetwork::Mode::Auto : skypop::AdNetwork::Mode::Manual;
    // The engine's destructor tears the scene down and commits the store.
    skypop::Engine engine(scenes, *store, audio, options);
    skypop::Driver driver(engine, skypop::Driver::printTo(std::cout));
    // Output nobody can read is no run: stop at the first line that cannot be written.
    driver.setInterrupt([] { return stopSignal != 0 || !std::cout; });
    if (replay) {
        if (const auto refused = driver.beginReplay(skypop::dumpBeside(o.script))) {
            std::cerr << "skypop-cli: " << o.script << ": " << *refused << "\n";
            return 2;
        }
    }

    const auto prompt = [] { std::cerr << "skypop> " << std::flush; };
    const int code = interactive ? driver.runScript(in, std::cerr, false, prompt)
                                 : driver.runScript(in, std::cerr);
    if (stopSignal != 0) return 128 + stopSignal;
    if (!std::cout) {
        std::cerr << "skypop-cli: cannot write to standard output\n";
        return 2;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file size limit a write fails and is reported, instead of the signal ending the run
    // without a word (standard output into a file, the store).
    std::signal(SIGXFSZ, SIG_IGN);
    Options options;
    if (const auto code = parseOptions(argc, argv, options)) return *code;
    catchStopSignals();
    if (options.script.empty()) {
        return runDriver(options, std::cin, isatty(STDIN_FILENO) != 0, false);
    }
    // A replay never plays into the player's own progress: in memory, unless a store is named.
    const bool replay = skypop::isRecording(options.script);
    if (replay && options.prefsFile.empty()) options.memory = true;
    std::ifstream script;
    if (const auto error = skypop::openScript(options.script, script)) {
        std::cerr << "skypop-cli: script " << *error << "\n";
        return 2;
    }
    return runDriver(options, script, false, replay);
}
