// TextReader: one character at a time from a std::istream or a file.
//
// View files, GUI definition files and XML documents are read through it (the
// XML parser derives from it). It counts lines and columns for error
// messages, collects those messages, lets the caller put one character back,
// and, when encoding is "UTF-8", decodes UTF-8 into the Windows-1252
// characters the rest of the system works with. With any other encoding the
// bytes are passed on as they are.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>

#include "orvel/containers/array.h"
#include "orvel/core/string.h"

namespace orvel {

class TextReader {
public:
    // Reads the caller's stream, which must outlive the reader.
    explicit TextReader(std::istream &stream);
    // Opens the file for reading in text mode. The stored file name has every
    // '/' turned into '\\'. OpenReadError (with the name as given and the
    // runtime's reason) if the file cannot be opened.
    explicit TextReader(const STRING &fileName);
    TextReader(const TextReader &) = delete;
    TextReader &operator=(const TextReader &) = delete;
    ~TextReader();

    // The next character, NUL at the end of the input (or on a stream error).
    char getNextChar();

    // Undoes getNextChar for c, the character it returned last: the counters
    // go back and c is read again next.
    void putback(char c);

    // True once the stream has hit its end or failed.
    bool eof() const;

    // Characters up to the delimiter (consumed, not included) or the end of
    // the input.
    STRING readUntil(char delimiter);

    // Appends "line.column: message" to errors.
    void addError(const STRING &message, std::uint64_t errorLine, std::uint64_t errorColumn);

    // Name of the input encoding; only "UTF-8" (any case) changes reading.
    STRING encoding;
    // Set when a UTF-8 character had no Windows-1252 byte ('?' was returned).
    bool conversionError = false;
    Array<STRING> errors{32};
    STRING fileName;
    // Current line, from 1, and characters read in it, from 0.
    std::uint64_t line = 1;
    std::uint64_t column = 0;

protected:
    std::istream &stream() const noexcept { return *m_stream; }

private:
    bool isUtf8() const;
    char decodeUtf8(unsigned char lead);

    // What the last getNextChar returned, so that putback undoes exactly
    // that and nothing else.
    enum LastRead { lastNone, lastEnd, lastByte, lastDecoded };

    std::unique_ptr<std::istream> m_ownedStream;  // set if the reader opened the file
    std::istream *m_stream;
    LastRead m_lastRead = lastNone;
    char m_lastChar = 0;
    // A decoded UTF-8 character given back by putback. The stream had other
    // bytes for it, so it cannot go back into the stream; it is kept here.
    char m_pending = 0;
    bool m_hasPending = false;
};

}  // namespace orvel
