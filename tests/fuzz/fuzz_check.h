// Shared helpers of the fuzz targets.
//
// A target reports a broken invariant by aborting, which libFuzzer (and the
// corpus replay) treats like any other crash and saves the input for. The
// message names the invariant so that a saved input can be understood
// without a debugger.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition)                                                              \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__,      \
                         #condition);                                                      \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

namespace fuzz {

// Takes parameters off the front of the input; once it is used up every
// request reads as 0, so short inputs are still valid runs.
class ByteSource {
public:
    ByteSource(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte() {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++;
    }

    // What is left, as text that stops at the first NUL byte (as C text does).
    std::string restAsText() const {
        std::string text(reinterpret_cast<const char *>(m_data), m_size);
        return text.substr(0, text.find('\0'));
    }
    // What is left, every byte, NULs included.
    std::string restAsBytes() const { return std::string(reinterpret_cast<const char *>(m_data), m_size); }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
};

}  // namespace fuzz
