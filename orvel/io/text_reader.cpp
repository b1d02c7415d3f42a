// Character reading, UTF-8 decoding, position counting and error collection
// of TextReader.
#include "orvel/io/text_reader.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "orvel/core/codepage.h"
#include "orvel/core/exceptions.h"
#include "orvel/core/numbers.h"

namespace orvel {

namespace {

// Windows paths are stored with backslashes only.
STRING withBackslashes(const STRING &name) {
    if (name.isEmpty())
        return name;
    std::string text(name.c_str());
    for (char &c : text) {
        if (c == '/')
            c = '\\';
    }
    STRING result(text.c_str());
    result.setCharSet(name.getCharSet());
    return result;
}

}  // namespace

TextReader::TextReader(std::istream &stream) : fileName(emptyString), m_stream(&stream) {}

TextReader::TextReader(const STRING &name) : fileName(withBackslashes(name)), m_stream(nullptr) {
    // The name is opened as given: both separators work on Windows, and
    // errno must describe this open and nothing earlier.
    errno = 0;
    auto file = std::make_unique<std::ifstream>(name.c_str(), std::ios_base::in);
    if (!*file)
        throw OpenReadError(name);
    // A folder opens like a file on POSIX systems and then reads as an empty
    // text; Windows refuses to open it. Refuse it everywhere.
    std::error_code ignored;
    if (std::filesystem::is_directory(name.c_str(), ignored))
        throw OpenReadError(name, EISDIR);
    m_ownedStream = std::move(file);
    m_stream = m_ownedStream.get();
}

TextReader::~TextReader() = default;

bool TextReader::isUtf8() const {
    return !encoding.isEmpty() && encoding.compareI("UTF-8") == 0;
}

bool TextReader::eof() const {
    if (m_hasPending)
        return false;
    return (m_stream->rdstate() & (std::ios_base::eofbit | std::ios_base::failbit |
                                   std::ios_base::badbit)) != 0;
}

char TextReader::getNextChar() {
    if (m_hasPending) {
        m_hasPending = false;
        ++column;
        m_lastRead = lastDecoded;
        m_lastChar = m_pending;
        return m_pending;
    }
    const std::istream::int_type c = m_stream->get();
    if (c == '\n') {
        ++line;
        column = 0;
        m_lastRead = lastByte;
        m_lastChar = '\n';
        return '\n';
    }
    if (std::istream::traits_type::eq_int_type(c, std::istream::traits_type::eof()) ||
        (m_stream->rdstate() & (std::ios_base::failbit | std::ios_base::badbit)) != 0) {
        m_lastRead = lastEnd;
        m_lastChar = 0;
        return 0;
    }
    ++column;
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 || !isUtf8()) {
        m_lastRead = lastByte;
        m_lastChar = static_cast<char>(byte);
        return m_lastChar;
    }
    m_lastRead = lastDecoded;
    m_lastChar = decodeUtf8(byte);
    return m_lastChar;
}

// Continuation bytes are taken only while they are at or above 0x80; any other
// byte, and the end of the input, ends the character and stays in the stream
// to be read (and counted) as a character of its own.
char TextReader::decodeUtf8(unsigned char lead) {
    const int leadOnes = utf8LeadOnes(lead);
    std::uint32_t payload = utf8LeadPayload(lead, leadOnes);
    for (int i = 1; i < leadOnes; ++i) {
        const std::istream::int_type next = m_stream->peek();
        if (std::istream::traits_type::eq_int_type(next, std::istream::traits_type::eof()) ||
            next < 0x80)
            break;
        m_stream->get();
        payload = (payload << 6) | (static_cast<std::uint32_t>(next) & 0x3F);
    }
    return utf8PayloadToCp1252(payload, conversionError);
}

void TextReader::putback(char c) {
    const bool undoesLast = m_lastRead != lastNone && c == m_lastChar;
    if (undoesLast && m_lastRead == lastEnd)
        return;  // the end of the input was not counted and stays the end
    const bool decoded = undoesLast && m_lastRead == lastDecoded;
    m_lastRead = lastNone;
    if (c == '\n' && !decoded) {
        if (line > 1)
            --line;
    } else if (column > 0) {
        --column;
    }
    if (decoded) {
        m_pending = c;
        m_hasPending = true;
    } else {
        m_stream->putback(c);
    }
}

STRING TextReader::readUntil(char delimiter) {
    // Collected outside STRING, whose capacity grows in small steps: a long
    // attribute value or comment would otherwise be copied over and over
    // (minutes for one megabyte where realloc moves the block).
    std::string collected;
    while (!eof()) {
        const char c = getNextChar();
        if (c == delimiter)
            break;
        if (c != 0)
            collected += c;
    }
    if (collected.empty())
        return STRING();
    return STRING(collected.c_str());
}

void TextReader::addError(const STRING &message, std::uint64_t errorLine, std::uint64_t errorColumn) {
    errors.addElement(formatNumber(errorLine) + "." + formatNumber(errorColumn) + ": " + message);
}

}  // namespace orvel
