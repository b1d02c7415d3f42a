// A standard stream buffer and input stream over a STRING.
//
// Text held in memory is read with the same code as a file: the CSS
// declaration reader and STRING's own UTF-8 handling read through
// BasicIMemoryStream, and a TextReader can be put on top of one.
//
// The stream buffer refers to the caller's STRING (no copy), which must
// outlive it. Reading refills an 8-byte get area from the string at the time
// of each refill, so text appended meanwhile is seen; writing collects up to 8
// characters and appends them to the end of the string on sync or overflow,
// independent of the read position. Reading and writing use separate areas, so
// a write never disturbs characters already fetched for reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>

#include "orvel/core/string.h"

namespace orvel {

template <class S>
class BasicMemoryStreamBuf : public std::basic_streambuf<char> {
public:
    using int_type = std::basic_streambuf<char>::int_type;
    using pos_type = std::basic_streambuf<char>::pos_type;
    using off_type = std::basic_streambuf<char>::off_type;
    using traits_type = std::basic_streambuf<char>::traits_type;

    static constexpr std::size_t bufferSize = 8;
    static constexpr std::size_t putbackSize = 8;

    explicit BasicMemoryStreamBuf(S &text);
    BasicMemoryStreamBuf(const BasicMemoryStreamBuf &) = delete;
    BasicMemoryStreamBuf &operator=(const BasicMemoryStreamBuf &) = delete;
    // Appends what is still in the put area.
    ~BasicMemoryStreamBuf() override;

    S &text() const noexcept { return *m_text; }

protected:
    int_type overflow(int_type c) override;
    int_type pbackfail(int_type c) override;
    std::streamsize showmanyc() override;
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    int sync() override;

private:
    char *buffer() noexcept { return m_getArea + putbackSize; }
    // Get area of count bytes at buffer(), with the reserve refilled.
    void setGetArea(std::size_t count);
    // String position of the next character to be read (negative after
    // characters were put back in front of the start of the string).
    std::int64_t currentPosition() noexcept;

    // Putback reserve directly in front of the get area's buffer.
    char m_getArea[putbackSize + bufferSize] = {};
    char m_putArea[bufferSize] = {};
    S *m_text;
    // Index of the next byte not yet fetched into the get area.
    std::uint64_t m_readPosition = 0;
    // Index of the byte at buffer().
    std::uint64_t m_bufferPosition = 0;
};

template <class S>
class BasicIMemoryStream : public std::basic_istream<char> {
public:
    // Reads the caller's string, which must outlive the stream.
    explicit BasicIMemoryStream(S &text);
    // Reads a copy of text held by the stream (shares the buffer), so a
    // temporary or const text can be read safely.
    explicit BasicIMemoryStream(const S &text);
    BasicIMemoryStream(const BasicIMemoryStream &) = delete;
    BasicIMemoryStream &operator=(const BasicIMemoryStream &) = delete;
    ~BasicIMemoryStream() override;

    BasicMemoryStreamBuf<S> *rdbuf() const noexcept { return m_buffer.get(); }

private:
    S m_ownText;
    std::unique_ptr<BasicMemoryStreamBuf<S>> m_buffer;
};

extern template class BasicMemoryStreamBuf<STRING>;
extern template class BasicIMemoryStream<STRING>;

using MemoryStreamBuf = BasicMemoryStreamBuf<STRING>;
using IMemoryStream = BasicIMemoryStream<STRING>;

}  // namespace orvel
