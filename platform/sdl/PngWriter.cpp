#include "PngWriter.h"

#include <algorithm>
#include <array>

#include "../Files.h"

namespace png {
namespace {
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 24));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

void chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    put32(out, std::uint32_t(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}
}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc) {
    const auto& t = crcTable();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(const std::uint8_t* data, std::size_t n, std::uint32_t adler) {
    constexpr std::uint32_t mod = 65521;
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (n > 0) {
        // 5552 bytes is the most that can be summed before b may overflow 32 bits.
        std::size_t block = n < 5552 ? n : 5552;
        n -= block;
        while (block--) {
            a += *data++;
            b += a;
        }
        a %= mod;
        b %= mod;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> encodeRgba(const std::uint8_t* rgba, int width, int height, int stride) {
    if (width <= 0 || height <= 0 || !rgba) return {};
    const std::size_t rowBytes = std::size_t(width) * 4 + 1;  // filter byte + pixels
    const std::size_t rawSize = rowBytes * std::size_t(height);

    std::vector<std::uint8_t> raw;
    raw.reserve(rawSize);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba + std::size_t(y) * std::size_t(stride);
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), row, row + std::size_t(width) * 4);
    }

    std::vector<std::uint8_t> z;
    z.reserve(rawSize + rawSize / 65535 * 5 + 16);
    z.push_back(0x78);  // deflate, 32K window
    z.push_back(0x01);  // no preset dictionary, check bits make 0x7801 divisible by 31
    std::size_t pos = 0;
    do {
        std::size_t len = std::min<std::size_t>(rawSize - pos, 65535);
        bool last = pos + len == rawSize;
        z.push_back(last ? 1 : 0);  // BFINAL, BTYPE = 00 (stored)
        z.push_back(std::uint8_t(len));
        z.push_back(std::uint8_t(len >> 8));
        z.push_back(std::uint8_t(~len));
        z.push_back(std::uint8_t(~len >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(pos), raw.begin() + std::ptrdiff_t(pos + len));
        pos += len;
    } while (pos < rawSize);
    put32(z, adler32(raw.data(), raw.size()));

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, std::uint32_t(width));
    put32(ihdr, std::uint32_t(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit, RGBA, deflate, adaptive filter, no interlace
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

bool writeRgba(const std::string& path, const std::uint8_t* rgba, int width, int height, int stride) {
    std::vector<std::uint8_t> bytes = encodeRgba(rgba, width, height, stride);
    if (bytes.empty()) return false;
    // Written beside the target and renamed: a failure leaves whatever the path named untouched.
    std::string why;
    return Files::replace(path, bytes.data(), bytes.size(), why);
}
}  // namespace png
