// Text from outside shown inside a message.
//
// A number in a view file or on the command line may be anything: a 5,000
// digit decimal, a megabyte of binary garbage, a line feed that would split
// the message. Messages quote such text only through shownText, which keeps
// them one readable line: the text is cut after its first kShownTextLimit
// bytes (the cut is marked and the full length given) and every byte that
// does not print is written as \xHH.
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t kShownTextLimit = 48;

enum class HighBytes {
    // Bytes 0x80..0xFF are Windows-1252 letters (a view file's text is
    // converted to it): shown as they are, except the five codes it leaves
    // undefined.
    windows1252,
    // Bytes of unknown encoding (command-line arguments): all escaped.
    escape,
};

std::string shownText(const std::string &text, HighBytes high = HighBytes::windows1252);
