// Stream buffer over a STRING: refills of at most 8 bytes for reading, an
// 8-byte put area whose contents are appended to the string.
#include "orvel/io/memory_stream.h"

#include <cstring>

namespace orvel {

template <class S>
BasicMemoryStreamBuf<S>::BasicMemoryStreamBuf(S &text) : m_text(&text) {
    setGetArea(0);
    setp(m_putArea, m_putArea + bufferSize);
}

// The reserve in front of the buffer holds the string's bytes before the
// buffer position, so stepping back with unget (or putting back the character
// just read) crosses a refill and returns the right byte.
template <class S>
void BasicMemoryStreamBuf<S>::setGetArea(std::size_t count) {
    const std::uint64_t length = m_text->strlen();
    std::size_t before = 0;
    if (m_bufferPosition <= length) {
        before = m_bufferPosition < putbackSize ? static_cast<std::size_t>(m_bufferPosition) : putbackSize;
        std::memcpy(buffer() - before, m_text->c_str() + (m_bufferPosition - before), before);
    }
    setg(buffer() - before, buffer(), buffer() + count);
}

template <class S>
BasicMemoryStreamBuf<S>::~BasicMemoryStreamBuf() {
    sync();
}

template <class S>
std::int64_t BasicMemoryStreamBuf<S>::currentPosition() noexcept {
    return static_cast<std::int64_t>(m_bufferPosition) + (gptr() - buffer());
}

template <class S>
typename BasicMemoryStreamBuf<S>::int_type BasicMemoryStreamBuf<S>::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const std::uint64_t length = m_text->strlen();
    if (m_readPosition >= length)
        return traits_type::eof();
    m_bufferPosition = m_readPosition;
    std::size_t n = 0;
    const char *text = m_text->c_str();
    while (n < bufferSize && m_readPosition < length)
        buffer()[n++] = text[m_readPosition++];
    setGetArea(n);
    return traits_type::to_int_type(*gptr());
}

template <class S>
typename BasicMemoryStreamBuf<S>::int_type BasicMemoryStreamBuf<S>::pbackfail(int_type c) {
    if (gptr() <= m_getArea)
        return traits_type::eof();
    char *slot = gptr() - 1;
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        // Step back over the character that was there: only possible where
        // the string has one.
        const std::int64_t position = currentPosition() - 1;
        if (position < 0 || static_cast<std::uint64_t>(position) >= m_text->strlen())
            return traits_type::eof();
        *slot = (*m_text)[static_cast<std::size_t>(position)];
        c = traits_type::not_eof(c);
    } else {
        *slot = traits_type::to_char_type(c);
    }
    setg(slot < eback() ? slot : eback(), slot, egptr());
    return c;
}

template <class S>
std::streamsize BasicMemoryStreamBuf<S>::showmanyc() {
    const std::int64_t position = currentPosition();
    const std::int64_t length = static_cast<std::int64_t>(m_text->strlen());
    return position < length ? static_cast<std::streamsize>(length - (position < 0 ? 0 : position)) : 0;
}

template <class S>
typename BasicMemoryStreamBuf<S>::pos_type BasicMemoryStreamBuf<S>::seekoff(
    off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) {
    const pos_type failed(off_type(-1));
    if ((which & std::ios_base::in) == 0)
        return failed;
    std::int64_t base = 0;
    if (direction == std::ios_base::cur)
        base = currentPosition();
    else if (direction == std::ios_base::end)
        base = static_cast<std::int64_t>(m_text->strlen());
    else if (direction != std::ios_base::beg)
        return failed;
    const std::int64_t target = base + static_cast<std::int64_t>(offset);
    if (target < 0)
        return failed;
    sync();
    m_readPosition = static_cast<std::uint64_t>(target);
    m_bufferPosition = m_readPosition;
    setGetArea(0);
    return pos_type(off_type(target));
}

template <class S>
typename BasicMemoryStreamBuf<S>::pos_type BasicMemoryStreamBuf<S>::seekpos(
    pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

template <class S>
int BasicMemoryStreamBuf<S>::sync() {
    for (const char *p = pbase(); p < pptr(); ++p)
        *m_text += *p;
    setp(m_putArea, m_putArea + bufferSize);
    // The characters fetched but not yet read are fetched again by the next
    // refill, so emptying the get area loses nothing.
    const std::int64_t position = currentPosition();
    m_readPosition = position < 0 ? 0 : static_cast<std::uint64_t>(position);
    m_bufferPosition = m_readPosition;
    setGetArea(0);
    return 0;
}

template <class S>
typename BasicMemoryStreamBuf<S>::int_type BasicMemoryStreamBuf<S>::overflow(int_type c) {
    sync();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

template <class S>
BasicIMemoryStream<S>::BasicIMemoryStream(S &text)
    : std::basic_istream<char>(nullptr), m_buffer(std::make_unique<BasicMemoryStreamBuf<S>>(text)) {
    std::basic_ios<char>::rdbuf(m_buffer.get());
}

template <class S>
BasicIMemoryStream<S>::BasicIMemoryStream(const S &text)
    : std::basic_istream<char>(nullptr),
      m_ownText(text),
      m_buffer(std::make_unique<BasicMemoryStreamBuf<S>>(m_ownText)) {
    std::basic_ios<char>::rdbuf(m_buffer.get());
}

template <class S>
BasicIMemoryStream<S>::~BasicIMemoryStream() {
    m_buffer->pubsync();
}

template class BasicMemoryStreamBuf<STRING>;
template class BasicIMemoryStream<STRING>;

}  // namespace orvel
