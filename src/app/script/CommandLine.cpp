#include "app/script/CommandLine.hpp"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/Text.hpp"

namespace skypop {

std::string checkFrameRate(const std::string& text) {
    if (parseNumberIn(text, kLeastFrameRate, kMostFrameRate)) return {};
    return "expects frames a second " + rangeText(kLeastFrameRate, kMostFrameRate) + ", not '" +
           text + "'";
}

std::string checkSeed(const std::string& text) {
    std::uint32_t seed = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
    if (!text.empty() && ec == std::errc{} && ptr == end) return {};
    return "expects a seed " + rangeText(0, 4294967295.0) + ", not '" + text + "'";
}

// Both halves of the clock's count in nanoseconds (or whatever its tick is), so that launches
// a moment apart differ in their low bits as in their high ones.
std::uint32_t clockSeed() {
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

std::string checkFileName(const std::string& text) {
    return text.empty() ? "expects a file name, not an empty text" : std::string{};
}

std::optional<std::string> openScript(const std::string& file, std::ifstream& in) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) return "'" + file + "' is a folder";
    in.open(file);
    if (!in) return "cannot read '" + file + "'";
    return std::nullopt;
}

}  // namespace skypop
