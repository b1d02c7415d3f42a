// The save command's rule for completing a file name: ".Apfel" is appended
// only when there is no '.' anywhere in the name, folders included.
#include "explorer/viewfile/view_file_name.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char *chosen;
    const char *saved;
};

class CompleteViewFileName : public testing::TestWithParam<NameCase> {};

TEST_P(CompleteViewFileName, AppendsTheExtensionOnlyWithoutAnyDot) {
    EXPECT_STREQ(completeViewFileName(orvel::STRING(GetParam().chosen)).c_str(), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CompleteViewFileName,
    testing::Values(NameCase{R"(C:\views\spiral)", R"(C:\views\spiral.Apfel)"},
                    // A dot in a folder counts: the name is taken as chosen.
                    NameCase{R"(C:\my.views\spiral)", R"(C:\my.views\spiral)"},
                    NameCase{"spiral.xml", "spiral.xml"}, NameCase{"spiral.Apfel", "spiral.Apfel"},
                    NameCase{"spiral.", "spiral."}, NameCase{".Apfel", ".Apfel"},
                    NameCase{"spiral", "spiral.Apfel"}, NameCase{"", ".Apfel"},
                    NameCase{"/home/user/spiral", "/home/user/spiral.Apfel"}));

}  // namespace
