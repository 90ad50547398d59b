// PNG files in the browser build, which has no libpng: the same interface, the pixels stored
// uncompressed inside deflate's stored blocks. Only the test pages' screenshots use it.
#include "../sdl/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace png {
namespace {
// The table holds the remainder of each possible byte, worked low bit first, and is built once, on
// the first call. The register starts as all ones and is inverted at the end, as PNG requires;
// zero bytes of input give 0.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// The length counts the data alone, while the CRC also covers the four type bytes, so `start` is
// taken after the length is written. Empty data is fine: IEND gets length 0 and a CRC over its
// type.
void chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    put32(out, std::uint32_t(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}
}  // namespace

std::vector<std::uint8_t> encodeRgba(const std::uint8_t* rgba, int width, int height, int stride) {
    if (width <= 0 || height <= 0 || !rgba) return {};
    std::vector<std::uint8_t> raw;
    // One filter byte plus four bytes a pixel in every row: 2 by 3 pixels give 27 bytes.
    raw.reserve((std::size_t(width) * 4 + 1) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba + std::size_t(y) * std::size_t(stride);
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), row, row + std::size_t(width) * 4);
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    // Adler-32 over the uncompressed bytes, filter bytes included; `b` adds the `a` just updated,
    // so the order matters.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    std::size_t pos = 0;
    do {
        // A stored block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465.
        std::size_t len = std::min<std::size_t>(raw.size() - pos, 65535);
        z.push_back(pos + len == raw.size() ? 1 : 0);  // stored block, the last one flagged
        // Low byte first, unlike put32(), then the complement: a length of 27 is written 1B 00 E4
        // FF.
        z.insert(z.end(),
                 {std::uint8_t(len), std::uint8_t(len >> 8), std::uint8_t(~len), std::uint8_t(~len >> 8)});
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(pos), raw.begin() + std::ptrdiff_t(pos + len));
        pos += len;
    } while (pos < raw.size());
    put32(z, (b << 16) | a);
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, std::uint32_t(width));
    put32(ihdr, std::uint32_t(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

bool writeRgba(const std::string& path, const std::uint8_t* rgba, int width, int height, int stride) {
    std::vector<std::uint8_t> bytes = encodeRgba(rgba, width, height, stride);
    if (bytes.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose() stands before `ok` in the test so that the file is closed even after a short write,
    // and a failed last flush counts too.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}
}  // namespace png
