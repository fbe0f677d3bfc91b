/*
 * Turns the command line into a DesktopOptions with CLI11. Most options are bound straight to
 * fields of the caller's struct; the ad mode and the window size arrive as text in locals and are
 * converted once parsing has succeeded. The checks run inside the parse, so the conversions after
 * it see only text that passed.
 */
#include "app/desktop/DesktopOptions.hpp"

#include "app/script/CommandLine.hpp"

#include <CLI/CLI.hpp>
#include <charconv>

namespace skypop {

namespace {

// "1280x720" into its two numbers; each side at least 160 pixels.
std::optional<std::pair<int, int>> parseSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // For "1280x720" the x is at index 4, so the ranges are "1280" and "720". Each number must use
    // up its whole range: "1280x720p" stops at the p and is refused, and "1280x" leaves an empty
    // range, which is an error.
    auto [wEnd, wErr] = std::from_chars(begin, begin + x, w);
    auto [hEnd, hErr] = std::from_chars(begin + x + 1, end, h);
    if (wErr != std::errc{} || hErr != std::errc{} || wEnd != begin + x || hEnd != end) {
        return std::nullopt;
    }
    // from_chars accepts a minus sign, so the lower bound also turns away negative sizes.
    if (w < 160 || h < 160 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{w, h};
}

}  // namespace

std::optional<int> parseDesktopOptions(int argc, char** argv, DesktopOptions& o) {
    CLI::App app{"Skypop: pop the balloons before they escape through the top."};
    std::string ads = "auto";
    std::string windowed;
    // A flag is given or not: `--memory=no` would otherwise play into the player's own store.
    app.option_defaults()->disable_flag_override();
    app.add_option("--script", o.script, "run driver commands from FILE (plus: screenshot FILE)")
        ->type_name("FILE")
        ->check(checkFileName);
    app.add_flag("--stay", o.stay, "keep the window open when the script has ended");
    app.add_option("--record", o.record,
                   "write the game to FILE as a driver script as it is played, and its final "
                   "dump to FILE.dump.json")
        ->type_name("FILE")
        ->check(checkFileName);
    app.footer(kCommandsHint);
    auto* prefs = app.add_option("--prefs", o.prefsFile, "SQLite store to use")
                      ->type_name("FILE")
                      ->check(checkFileName);
    auto* memory = app.add_flag("--memory", o.memory, "keep the store in memory only");
    // Giving both is a parse error, which ends in exit code 2.
    prefs->excludes(memory);
    auto* seed = app.add_option("--seed", o.seed,
                                "seed of the random generator (default: from "
                                "the clock, so every launch plays differently)")
                     ->type_name("N")
                     ->check(checkSeed);
    app.add_option("--ads", ads,
                   "simulated ad network: auto (adverts load by themselves) or "
                   "manual (only a script fills them)")
        ->check(CLI::IsMember({"manual", "auto"}));
    app.add_option("--windowed", windowed, "open a window of this size, e.g. 1280x720")
        ->type_name("WxH")
        ->check([](const std::string& text) {
            return parseSize(text) ? std::string() : "expects WIDTHxHEIGHT, e.g. 1280x720";
        });
    app.add_option("--frame-rate", o.frameRate, "simulation frames a second")
        ->type_name("HZ")
        ->check(checkFrameRate);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() prints the help or the error and returns CLI11's own code; every nonzero one
        // becomes 2.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Asks whether the option was given, not whether the value is 0, so `--seed 0` stays a fixed
    // seed.
    if (seed->count() == 0) o.seed = clockSeed();
    o.ads = ads == "manual" ? AdMode::Manual : AdMode::Auto;
    // Without --windowed the text has no x, parseSize gives nothing and the caller's sizes stay as
    // they were.
    if (const auto size = parseSize(windowed)) std::tie(o.windowWidth, o.windowHeight) = *size;
    return std::nullopt;
}

}  // namespace skypop
