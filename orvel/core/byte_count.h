// A memory size in words for messages ("8.4 MB asked for"): the user decides
// from it between asking for less and a larger machine, so it is short and in
// the decimal units disks and shops use.
#pragma once

#include <cstdint>
#include <string>

namespace orvel {

// "512 bytes", "64 KB", "8.4 MB", "1.2 GB" (powers of 1000, one decimal from
// MB on).
std::string byteCountText(std::uint64_t bytes);

}  // namespace orvel
