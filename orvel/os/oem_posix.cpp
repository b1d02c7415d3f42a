// OEM <-> ANSI conversion without Windows: code page 850 (the OEM code page
// of a Western European Windows) against Windows-1252. Characters the target
// lacks get a look-alike (box drawing -> '+', '-', '|'; accented letters ->
// the base letter) or '?', as the system's best-fit conversion does.
#include "orvel/os/oem.h"

#include <array>
#include <cstdint>

namespace orvel::os {

namespace {

// Windows-1252 byte for each code page 850 byte 0x80..0xFF. Code page 850
// holds all of Latin-1 and the florin, so most of these are exact; the
// box-drawing, shade and block characters and the few others get look-alikes.
constexpr std::uint8_t kOemToAnsi[128] = {
    // 80..8F: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    // 90..9F: É æ Æ ô ö ò û ù ÿ Ö Ü ø £ Ø × ƒ
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83,
    // A0..AF: á í ó ú ñ Ñ ª º ¿ ® ¬ ½ ¼ ¡ « »
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    // B0..BF: ░ ▒ ▓ │ ┤ Á Â À © ╣ ║ ╗ ╝ ¢ ¥ ┐
    '?', '?', '?', '|', '+', 0xC1, 0xC2, 0xC0, 0xA9, '+', '|', '+', '+', 0xA2, 0xA5, '+',
    // C0..CF: └ ┴ ┬ ├ ─ ┼ ã Ã ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    '+', '+', '+', '+', '-', '+', 0xE3, 0xC3, '+', '+', '+', '+', '+', '=', '+', 0xA4,
    // D0..DF: ð Ð Ê Ë È ı Í Î Ï ┘ ┌ █ ▄ ¦ Ì ▀
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 'i', 0xCD, 0xCE, 0xCF, '+', '+', '?', '?', 0xA6, 0xCC, '?',
    // E0..EF: Ó ß Ô Ò õ Õ µ þ Þ Ú Û Ù ý Ý ¯ ´
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE, 0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4,
    // F0..FF: SHY ± ‗ ¾ ¶ § ÷ ¸ ° ¨ · ¹ ³ ² ■ NBSP
    0xAD, 0xB1, '_', 0xBE, 0xB6, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, '?', 0xA0,
};

// Look-alikes for the Windows-1252 bytes 0x80..0x9F that code page 850 lacks;
// 0 marks the florin, which code page 850 has.
constexpr std::uint8_t kAnsiHighFallback[32] = {
    // € unassigned ‚ ƒ „ … † ‡ ˆ ‰ Š ‹ Œ unassigned Ž unassigned
    'E', '?', ',', 0, '"', '.', '+', '+', '^', '%', 'S', '<', 'O', '?', 'Z', '?',
    // unassigned ‘ ’ “ ” • – — ˜ ™ š › œ unassigned ž Ÿ
    '?', '\'', '\'', '"', '"', '*', '-', '-', '~', 'T', 's', '>', 'o', '?', 'z', 'Y',
};

constexpr std::array<std::uint8_t, 128> buildAnsiToOem() {
    std::array<std::uint8_t, 128> table{};
    for (int i = 0; i < 32; ++i) table[i] = kAnsiHighFallback[i];
    // Every Windows-1252 byte that some code page 850 byte maps to exactly.
    for (int oem = 0x80; oem <= 0xFF; ++oem) {
        std::uint8_t ansi = kOemToAnsi[oem - 0x80];
        if (ansi >= 0x80) table[ansi - 0x80] = static_cast<std::uint8_t>(oem);
    }
    return table;
}

constexpr std::array<std::uint8_t, 128> kAnsiToOem = buildAnsiToOem();

void convert(const char *source, char *destination, const std::uint8_t *high) {
    for (;; ++source, ++destination) {
        std::uint8_t c = static_cast<std::uint8_t>(*source);
        *destination = static_cast<char>(c < 0x80 ? c : high[c - 0x80]);
        if (c == 0) return;
    }
}

}  // namespace

void oemToAnsi(const char *source, char *destination) { convert(source, destination, kOemToAnsi); }

void ansiToOem(const char *source, char *destination) {
    convert(source, destination, kAnsiToOem.data());
}

}  // namespace orvel::os
