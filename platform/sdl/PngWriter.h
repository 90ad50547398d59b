// A minimal PNG encoder for screenshots: 8-bit RGBA, stored (uncompressed) deflate blocks.
// Screenshots are for tests and bug reports, so size matters less than having no image
// library to ship.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace png {
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0);
std::uint32_t adler32(const std::uint8_t* data, std::size_t n, std::uint32_t adler = 1);

// rgba holds height rows of width * 4 bytes, top row first, stride bytes apart.
std::vector<std::uint8_t> encodeRgba(const std::uint8_t* rgba, int width, int height, int stride);
// False when the image is empty or the file cannot be written completely; the path is then as
// it was.
bool writeRgba(const std::string& path, const std::uint8_t* rgba, int width, int height, int stride);
}  // namespace png
