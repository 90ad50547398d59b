#include "PngWriter.h"

#include <png.h>

#include "../Files.h"

namespace png {
std::vector<std::uint8_t> encodeRgba(const std::uint8_t* rgba, int width, int height, int stride) {
    if (width <= 0 || height <= 0 || !rgba || stride < width * 4) return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // Room for the worst case, so the picture is compressed once.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba, png_int_32(stride), nullptr)) {
        png_image_free(&image);
        return {};
    }
    out.resize(size);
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
