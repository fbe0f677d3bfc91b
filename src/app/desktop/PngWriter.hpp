#pragma once
// Writes screenshots as compressed PNG files with libpng.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skypop {

// `rgb`: width * height * 3 bytes, rows top to bottom. Returns why it could not be written.
std::optional<std::string> writePng(const std::filesystem::path& path, int width, int height,
                                    const std::vector<std::uint8_t>& rgb);

}  // namespace skypop
