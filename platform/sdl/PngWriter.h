// PNG files of screenshots: 8-bit RGBA, compressed by libpng (which cairo links already), so a
// screenshot of a full window takes a few hundred kilobytes rather than megabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace png {
// rgba holds height rows of width * 4 bytes, top row first, stride bytes apart. Empty when the
// image is empty or cannot be encoded.
std::vector<std::uint8_t> encodeRgba(const std::uint8_t* rgba, int width, int height, int stride);
// False when the image is empty or the file cannot be written completely; the path is then as
// it was.
bool writeRgba(const std::string& path, const std::uint8_t* rgba, int width, int height, int stride);
}  // namespace png
