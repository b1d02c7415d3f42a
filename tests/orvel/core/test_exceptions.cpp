// The exception tree: fixed texts, cause composition and the class hierarchy
// that handlers rely on.
#include "orvel/core/exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

using namespace orvel;

TEST(Exceptions, FixedTexts) {
    struct Case {
        std::function<LibraryException()> make;
        const char *expected;
    } cases[] = {
        {[] { return AllocError(); }, "Memory Allocation Failed"},
        {[] { return IndexError(); }, "Array Index Range Error"},
        {[] { return QueueEmptyError(); }, "Queue Empty Error"},
        {[] { return BadNumericFormatError(); }, "Bad Numeric Format"},
        {[] { return InvalidConversionError(); }, "Invalid Conversion"},
        {[] { return TimeoutException(); }, "Timeout"},
        {[] { return ThreadPoolError(); }, "ThreadPoolError"},
        {[] { return IntegerOverflowError("12"); }, "Integer Overflow: 12"},
        {[] { return IntegerUnderflowError("-12"); }, "Integer Underflow: -12"},
        {[] { return ExponentOverflowError("1e999"); }, "Exponent Overflow: 1e999"},
        {[] { return ExponentUnderflowError("1e-999"); }, "Exponent Underflow: 1e-999"},
        {[] { return FloatOverflowError("9e308"); }, "Float Overflow: 9e308"},
        {[] { return FloatUnderflowError("-9e308"); }, "Float Underflow: -9e308"},
        {[] { return IntegerOverflowError(STRING()); }, "Integer Overflow"},
        {[] { return LibraryException("Could not create window!"); }, "Could not create window!"},
        {[] { return LibraryException(STRING()); }, ""},
    };
    for (const auto &c : cases) EXPECT_STREQ(c.make().what(), c.expected);
}

TEST(Exceptions, AddCauseStripsAndSkipsBlankCauses) {
    struct Case {
        const char *cause;
        const char *expected;
    } cases[] = {
        {"   ", "Base"},
        {"", "Base"},
        {nullptr, "Base"},
        {" \tfile.txt \r\n", "Base: file.txt"},
        {"a b", "Base: a b"},
    };
    for (const auto &c : cases) {
        LibraryException e("Base");
        e.addCause(c.cause);
        EXPECT_STREQ(e.what(), c.expected) << (c.cause ? c.cause : "null");
    }

    LibraryException chained("Base");
    chained.addCause("one");
    chained.addCause("two");
    EXPECT_STREQ(chained.what(), "Base: one: two");
}

TEST(Exceptions, AddErrnoText) {
    LibraryException e("Base");
    e.addErrnoText(ENOENT);
    EXPECT_EQ(std::string(e.what()), std::string("Base: Caused by: ") + std::strerror(ENOENT));
}

TEST(Exceptions, OpenReadErrorMessage) {
    struct Case {
        const char *fileName;
        int errorNumber;
        std::string expected;
    } cases[] = {
        {"", 0, "File Open For Read Failed"},
        {"view.Apfel", 0, "File Open For Read Failed: view.Apfel"},
        {"view.Apfel", ENOENT,
         std::string("File Open For Read Failed: view.Apfel: Caused by: ") + std::strerror(ENOENT)},
        {"", EACCES, std::string("File Open For Read Failed: Caused by: ") + std::strerror(EACCES)},
    };
    for (const auto &c : cases) {
        STRING name(c.fileName);
        errno = c.errorNumber;
        OpenReadError e(name);
        EXPECT_EQ(std::string(e.what()), c.expected);
    }
}

TEST(Exceptions, HandlersOfBaseClassesCatch) {
    auto caughtAs = [](const std::function<void()> &thrower, auto *handlerTag) {
        using Handler = std::remove_pointer_t<decltype(handlerTag)>;
        try {
            thrower();
        } catch (const Handler &) {
            return true;
        } catch (...) {
        }
        return false;
    };
    auto index = [] { throw IndexError(); };
    EXPECT_TRUE(caughtAs(index, static_cast<MemoryError *>(nullptr)));
    EXPECT_TRUE(caughtAs(index, static_cast<LibraryException *>(nullptr)));
    EXPECT_TRUE(caughtAs(index, static_cast<std::exception *>(nullptr)));
    EXPECT_FALSE(caughtAs(index, static_cast<MathError *>(nullptr)));

    auto floatOverflow = [] { throw FloatOverflowError("9e308"); };
    EXPECT_TRUE(caughtAs(floatOverflow, static_cast<BadNumericFormatError *>(nullptr)));
    EXPECT_TRUE(caughtAs(floatOverflow, static_cast<MathError *>(nullptr)));
    EXPECT_FALSE(caughtAs(floatOverflow, static_cast<MemoryError *>(nullptr)));

    auto openRead = [] { throw OpenReadError("x"); };
    EXPECT_TRUE(caughtAs(openRead, static_cast<IOerror *>(nullptr)));
    auto queue = [] { throw QueueEmptyError(); };
    EXPECT_TRUE(caughtAs(queue, static_cast<MemoryError *>(nullptr)));
    auto timeout = [] { throw TimeoutException(); };
    EXPECT_TRUE(caughtAs(timeout, static_cast<LibraryException *>(nullptr)));
}

TEST(Exceptions, CopiesShareTheMessage) {
    LibraryException original("Base");
    original.addCause("cause");
    LibraryException copy(original);
    EXPECT_EQ(copy.what(), original.what());
    copy.addCause("more");
    EXPECT_STREQ(original.what(), "Base: cause");
    EXPECT_STREQ(copy.what(), "Base: cause: more");
}
