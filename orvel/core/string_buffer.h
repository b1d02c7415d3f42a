// The heap block behind a STRING: a header followed by the text. Private to
// the STRING implementation files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "orvel/core/string.h"

namespace orvel {

struct STRING::Buffer {
    std::int32_t refCount;     // STRINGs sharing this block (not atomic)
    std::uint64_t capacity;    // room for text bytes, without the NUL
    std::uint64_t length;      // text bytes in use
    std::uint64_t minCapacity; // never reallocated below this
    std::uint32_t charSet;     // a CharSet value

    // The text follows the header; the block has capacity + 1 bytes for it.
    char *text() { return reinterpret_cast<char *>(this + 1); }
};

}  // namespace orvel
