#pragma once
// What the driver and the desktop program read from their command lines alike: the checks of
// their values (in the form CLI11's check() takes: empty when good, else why not) and the
// script file.

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace skypop {

inline constexpr double kLeastFrameRate = 0.1;
inline constexpr double kMostFrameRate = 1000;

std::string checkFrameRate(const std::string& text);
std::string checkSeed(const std::string& text);
// The seed of a launch that names none: from the clock, so that every launch plays balloons of
// its own. (A recording writes down the seed it played with.)
std::uint32_t clockSeed();
// A file name: an empty one would quietly mean something else (the player's own store, no
// script, no recording).
std::string checkFileName(const std::string& text);

// Opens the script at `file` into `in`; returns why it cannot be read.
std::optional<std::string> openScript(const std::string& file, std::ifstream& in);

// Where --help points for the script commands.
inline constexpr const char* kCommandsHint =
    "Script commands: run the command help (it lists them and the scene names), or see "
    "README.md, \"The driver\".\n";

}  // namespace skypop
