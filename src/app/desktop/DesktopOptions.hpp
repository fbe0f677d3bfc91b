#pragma once
// The desktop program's command line.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.hpp"

namespace skypop {

struct DesktopOptions {
    std::string script;  // empty: play, no script
    bool stay = false;   // keep the window open after the script
    std::string record;  // empty: no recording
    std::string prefsFile;
    bool memory = false;
    std::uint32_t seed = 0;  // --seed, else from the clock
    AdMode ads = AdMode::Auto;
    int windowWidth = 0;  // 0: a size that suits the display
    int windowHeight = 0;
    double frameRate = 60;
};

// nullopt when the options are good; else the exit code (0 after --help, 2 for a bad option,
// with the message already printed).
std::optional<int> parseDesktopOptions(int argc, char** argv, DesktopOptions& options);

}  // namespace skypop
