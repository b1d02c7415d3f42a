// Cutting and escaping quoted text for messages.
#include "explorer/viewfile/shown_text.h"

namespace {

bool prints(unsigned char byte, HighBytes high) {
    if (byte < 0x20 || byte == 0x7F)
        return false;
    if (byte < 0x80)
        return true;
    if (high == HighBytes::escape)
        return false;
    return byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D;
}

} // namespace

std::string shownText(const std::string &text, HighBytes high) {
    static const char hex[] = "0123456789ABCDEF";
    const std::size_t kept = text.size() > kShownTextLimit ? kShownTextLimit : text.size();
    std::string shown;
    for (std::size_t i = 0; i < kept; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (prints(byte, high)) {
            shown += static_cast<char>(byte);
        } else {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        }
    }
    if (kept < text.size())
        shown += "... (" + std::to_string(text.size()) + " characters)";
    return shown;
}
