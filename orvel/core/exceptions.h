// The exception tree of the orvel library. Every error of the library and
// the program is one of these; the message is a STRING that starts with a
// fixed text for the kind of error and grows by ": " + cause with each
// addCause, so a single line tells the user what failed and why.
#pragma once

#include <exception>

#include "orvel/core/string.h"

namespace orvel {

class LibraryException : public std::exception {
public:
    explicit LibraryException(const STRING &message) noexcept;
    ~LibraryException() override;

    // The message text; "" for an empty message.
    const char *what() const noexcept override;
    const STRING &getMessage() const noexcept { return m_message; }

    // Appends ": " and the cause without its surrounding white space; a
    // blank cause changes nothing.
    void addCause(const STRING &cause);
    // addCause("Caused by: " + strerror(errorNumber)).
    void addErrnoText(int errorNumber);

private:
    STRING m_message;
};

class MemoryError : public LibraryException {
protected:
    explicit MemoryError(const STRING &message) noexcept : LibraryException(message) {}
};

class AllocError : public MemoryError {
public:
    AllocError();
};

class IndexError : public MemoryError {
public:
    IndexError();
};

class QueueEmptyError : public MemoryError {
public:
    QueueEmptyError();
};

class IOerror : public LibraryException {
protected:
    explicit IOerror(const STRING &message) noexcept : LibraryException(message) {}
};

// Adds the file name (if any) and, if errno is set, its text as causes.
class OpenReadError : public IOerror {
public:
    explicit OpenReadError(const STRING &fileName);
    // With the reason given explicitly, for failures errno does not describe.
    OpenReadError(const STRING &fileName, int errorNumber);
};

class MathError : public LibraryException {
protected:
    explicit MathError(const STRING &message) noexcept : LibraryException(message) {}
};

// The thrower adds the offending text as cause.
class BadNumericFormatError : public MathError {
public:
    BadNumericFormatError();

protected:
    // For the range errors below: fixed text, then the text as cause.
    BadNumericFormatError(const char *fixedText, const STRING &text);
};

class IntegerOverflowError : public BadNumericFormatError {
public:
    explicit IntegerOverflowError(const STRING &text);
};

// A value too far below zero.
class IntegerUnderflowError : public BadNumericFormatError {
public:
    explicit IntegerUnderflowError(const STRING &text);
};

class ExponentOverflowError : public BadNumericFormatError {
public:
    explicit ExponentOverflowError(const STRING &text);
};

// A decimal exponent too far below zero.
class ExponentUnderflowError : public BadNumericFormatError {
public:
    explicit ExponentUnderflowError(const STRING &text);
};

class FloatOverflowError : public BadNumericFormatError {
public:
    explicit FloatOverflowError(const STRING &text);
};

// A negative value too large in magnitude.
class FloatUnderflowError : public BadNumericFormatError {
public:
    explicit FloatUnderflowError(const STRING &text);
};

class InvalidConversionError : public LibraryException {
public:
    InvalidConversionError();
};

class TimeoutException : public LibraryException {
public:
    TimeoutException();
};

class ThreadPoolError : public LibraryException {
public:
    ThreadPoolError();
};

}  // namespace orvel
