// Fixed texts and message composition of the orvel exception tree.
#include "orvel/core/exceptions.h"

#include <cerrno>
#include <cstring>

namespace orvel {

LibraryException::LibraryException(const STRING &message) noexcept : m_message(message) {}

LibraryException::~LibraryException() = default;

const char *LibraryException::what() const noexcept { return m_message.c_str(); }

void LibraryException::addCause(const STRING &cause) {
    STRING stripped(cause);
    stripped.stripBlanks();
    if (stripped.isEmpty()) return;
    m_message += ": ";
    m_message += stripped;
}

void LibraryException::addErrnoText(int errorNumber) {
    addCause(STRING("Caused by: ") + std::strerror(errorNumber));
}

AllocError::AllocError() : MemoryError("Memory Allocation Failed") {}

IndexError::IndexError() : MemoryError("Array Index Range Error") {}

QueueEmptyError::QueueEmptyError() : MemoryError("Queue Empty Error") {}

// errno is taken before building the message can touch it.
OpenReadError::OpenReadError(const STRING &fileName) : OpenReadError(fileName, errno) {}

OpenReadError::OpenReadError(const STRING &fileName, int errorNumber)
    : IOerror("File Open For Read Failed") {
    if (!fileName.isEmpty()) addCause(fileName);
    if (errorNumber != 0) addErrnoText(errorNumber);
}

BadNumericFormatError::BadNumericFormatError() : MathError("Bad Numeric Format") {}

BadNumericFormatError::BadNumericFormatError(const char *fixedText, const STRING &text)
    : MathError(fixedText) {
    addCause(text);
}

IntegerOverflowError::IntegerOverflowError(const STRING &text)
    : BadNumericFormatError("Integer Overflow", text) {}

IntegerUnderflowError::IntegerUnderflowError(const STRING &text)
    : BadNumericFormatError("Integer Underflow", text) {}

ExponentOverflowError::ExponentOverflowError(const STRING &text)
    : BadNumericFormatError("Exponent Overflow", text) {}

ExponentUnderflowError::ExponentUnderflowError(const STRING &text)
    : BadNumericFormatError("Exponent Underflow", text) {}

FloatOverflowError::FloatOverflowError(const STRING &text)
    : BadNumericFormatError("Float Overflow", text) {}

FloatUnderflowError::FloatUnderflowError(const STRING &text)
    : BadNumericFormatError("Float Underflow", text) {}

InvalidConversionError::InvalidConversionError() : LibraryException("Invalid Conversion") {}

TimeoutException::TimeoutException() : LibraryException("Timeout") {}

ThreadPoolError::ThreadPoolError() : LibraryException("ThreadPoolError") {}

}  // namespace orvel
