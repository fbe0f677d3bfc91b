/*
 * Checks that the buffer fits the picture's size and has libpng write it, giving back nothing on
 * success and a reason on failure.
 */
#include "app/desktop/PngWriter.hpp"

#include <png.h>

namespace skypop {

std::optional<std::string> writePng(const std::filesystem::path& path, int width, int height,
                                    const std::vector<std::uint8_t>& rgb) {
    // The width is widened first, so the product is not worked out in int. A 2 by 2 picture needs
    // exactly 12 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != std::size_t(width) * height * 3) {
        return "no picture to write";
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    const bool written =
        png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr) != 0;
    const std::string why = image.message;
    png_image_free(&image);
    if (!written) return "cannot write '" + path.string() + "': " + why;
    return std::nullopt;
}

}  // namespace skypop
