// Sizes in words for the out-of-memory messages.
#include "explorer/apfel_render/memory_message.h"

#include <cstdio>

namespace {

std::uint64_t pixels(int width, int height) {
    return static_cast<std::uint64_t>(width > 0 ? width : 0) * static_cast<std::uint64_t>(height > 0 ? height : 0);
}

std::string bytesInWords(std::uint64_t bytes) {
    char text[64];
    if (bytes < 1000)
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    else if (bytes < 1000000)
        std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>(bytes / 1000));
    else if (bytes < 1000000000)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    return text;
}

} // namespace

std::string notEnoughMemory(std::uint64_t bytes, const std::string &purpose) {
    return "not enough memory " + purpose + " (" + bytesInWords(bytes) + " asked for)";
}

std::string pixelSize(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height) + " pixels";
}

std::uint64_t pictureBytes(int width, int height) { return pixels(width, height) * 8; }

std::uint64_t pngEncodingBytes(int width, int height) { return pixels(width, height) * 3 * 2; }
