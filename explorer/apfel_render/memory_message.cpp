// Sizes in words for the out-of-memory messages.
#include "explorer/apfel_render/memory_message.h"

#include "orvel/core/byte_count.h"

namespace {

std::uint64_t pixels(int width, int height) {
    return static_cast<std::uint64_t>(width > 0 ? width : 0) * static_cast<std::uint64_t>(height > 0 ? height : 0);
}

} // namespace

std::string notEnoughMemory(std::uint64_t bytes, const std::string &purpose) {
    return "not enough memory " + purpose + " (" + orvel::byteCountText(bytes) + " asked for)";
}

std::string pixelSize(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height) + " pixels";
}

std::uint64_t pictureBytes(int width, int height) { return pixels(width, height) * 8; }

std::uint64_t pngEncodingBytes(int width, int height) { return pixels(width, height) * 3 * 2; }
