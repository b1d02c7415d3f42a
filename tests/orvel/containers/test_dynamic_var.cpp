// DynamicVar: tags, sharing of STRING values, and the text form with its
// InvalidConversionError for the raw kinds.
#include <gtest/gtest.h>

#include <string>

#include "orvel/containers/dynamic_var.h"
#include "orvel/core/exceptions.h"

namespace orvel {
namespace {

// Checks a variant value that holds nothing, a STRING, an integer, a double, or a raw 24-bit or
// 32-bit value. A table of cases covers the kinds that have a text form, by tag and by text; the
// separate tests cover raw values, copying, moving, reassignment and the typed getters. Reading a
// value as a kind it does not hold raises InvalidConversionError.
struct TextCase {
    const char *name;
    DynamicVar value;
    DynamicVar::Tag tag;
    const char *text;
};

// Puts the row's name into the test name. GoogleTest accepts only letters, digits and underscores
// there, and the names must be unique within the suite.
std::string caseName(const ::testing::TestParamInfo<TextCase> &info) { return info.param.name; }

class DynamicVarText : public ::testing::TestWithParam<TextCase> {};

// Reaches the text by two routes, the explicit toString() and the implicit conversion to STRING,
// which must agree.
TEST_P(DynamicVarText, ConvertsToString) {
    const TextCase &c = GetParam();
    EXPECT_EQ(c.value.getTag(), c.tag);
    EXPECT_STREQ(c.value.toString().c_str(), c.text);
    const STRING assigned = c.value;
    EXPECT_STREQ(assigned.c_str(), c.text);
}

// The smallest 64-bit integer is written as -9223372036854775807LL - 1 because its magnitude alone
// does not fit a long long literal. A whole double such as -2.0 prints without a decimal point, so
// only the tag tells it from an integer.
INSTANTIATE_TEST_SUITE_P(
    Tags, DynamicVarText,
    ::testing::Values(TextCase{"Empty", DynamicVar(), DynamicVar::tagEmpty, ""},
                      TextCase{"String", DynamicVar(STRING("abc")), DynamicVar::tagString, "abc"},
                      TextCase{"CText", DynamicVar("x y"), DynamicVar::tagString, "x y"},
                      TextCase{"Negative", DynamicVar(-12), DynamicVar::tagInteger, "-12"},
                      TextCase{"Wide", DynamicVar(-9223372036854775807LL - 1), DynamicVar::tagInteger,
                               "-9223372036854775808"},
                      TextCase{"Half", DynamicVar(0.5), DynamicVar::tagDouble, "0.5"},
                      TextCase{"MinusTwo", DynamicVar(-2.0), DynamicVar::tagDouble, "-2"}),
    caseName);

TEST(DynamicVar, RawValuesHaveNoTextForm) {
    DynamicVar v;
    v.setValue32(0x12345678);
    EXPECT_EQ(v.getTag(), DynamicVar::tagValue32);
    EXPECT_THROW(v.toString(), InvalidConversionError);
    STRING target("keep");
    // The conversion raises before the target is touched, so the old text must survive.
    EXPECT_THROW(target = v, InvalidConversionError);
    EXPECT_STREQ(target.c_str(), "keep");
    v.setValue24(0xAABBCCDD);
    EXPECT_EQ(v.getTag(), DynamicVar::tagValue24);
    // Only the low 24 bits are kept: 0xAABBCCDD loses its top byte 0xAA.
    EXPECT_EQ(v.getValue24(), 0xBBCCDDu);
    EXPECT_THROW(v.toString(), LibraryException);
}

// Uses copy construction for the 32-bit value and copy assignment for the 24-bit one, since each
// path has to carry the tag along with the value.
TEST(DynamicVar, CopiesKeepTagAndValue) {
    DynamicVar raw32;
    raw32.setValue32(0xCAFEBABE);
    DynamicVar raw24;
    raw24.setValue24(0x123456);
    const DynamicVar copy32(raw32);
    DynamicVar copy24;
    copy24 = raw24;
    EXPECT_EQ(copy32.getValue32(), 0xCAFEBABEu);
    EXPECT_EQ(copy24.getValue24(), 0x123456u);
    const DynamicVar real(1.25);
    const DynamicVar realCopy = real;
    EXPECT_EQ(realCopy.getDouble(), 1.25);
}

// Equal addresses, not just equal text, show that no characters were copied on construction, copy
// or assignment. The local text keeps the buffer alive throughout.
TEST(DynamicVar, StringValuesShareTheBuffer) {
    const STRING text("shared");
    DynamicVar a(text);
    DynamicVar b(a);
    DynamicVar c;
    c = b;
    EXPECT_EQ(a.toString().c_str(), text.c_str());
    EXPECT_EQ(b.toString().c_str(), text.c_str());
    EXPECT_EQ(c.toString().c_str(), text.c_str());
}

TEST(DynamicVar, AssigningOverAStringReleasesIt) {
    DynamicVar v(STRING("old"));
    v = DynamicVar(3);
    EXPECT_EQ(v.getTag(), DynamicVar::tagInteger);
    EXPECT_EQ(v.getInteger(), 3);
    v.setString(STRING("new"));
    // The argument shares the buffer that v is about to let go, so releasing the old value must
    // not take the new text with it.
    v.setString(v.toString());  // its own text
    EXPECT_STREQ(v.toString().c_str(), "new");
    v = v;
    EXPECT_STREQ(v.toString().c_str(), "new");
    v.reset();
    EXPECT_TRUE(v.isEmpty());
    EXPECT_STREQ(v.toString().c_str(), "");
}

TEST(DynamicVar, MovedFromValueIsEmpty) {
    DynamicVar source(STRING("text"));
    DynamicVar target(std::move(source));
    EXPECT_TRUE(source.isEmpty());
    EXPECT_STREQ(target.toString().c_str(), "text");
    // Assigns into the object that was just moved from, which must still accept a new value.
    source = std::move(target);
    EXPECT_TRUE(target.isEmpty());
    EXPECT_STREQ(source.toString().c_str(), "text");
}

// Getters check the tag and never convert: the text "5" is not parsed, the integer 5 is not
// widened to a double, and 5.0 is not narrowed to an integer.
TEST(DynamicVar, GettersRaiseForOtherTags) {
    const DynamicVar text("5");
    EXPECT_THROW(text.getInteger(), InvalidConversionError);
    EXPECT_THROW(text.getDouble(), InvalidConversionError);
    EXPECT_THROW(DynamicVar(5).getDouble(), InvalidConversionError);
    EXPECT_THROW(DynamicVar(5.0).getInteger(), InvalidConversionError);
    EXPECT_THROW(DynamicVar().getValue32(), InvalidConversionError);
    EXPECT_THROW(DynamicVar(1).getValue24(), InvalidConversionError);
}

}  // namespace
}  // namespace orvel
