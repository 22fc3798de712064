// Output files are named after their page's address.
#include "run/OutputName.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    std::string address;
    std::string folder;
    // The full path, folder included, whereas the displayed name below leaves the folder out.
    std::string bmpPath;
    std::string displayedJpegName;
};

class OutputName : public ::testing::TestWithParam<NameCase> {};

// The JPEG name is derived from the path just made, not from the expected one, so the two
// functions are tested as a chain.
TEST_P(OutputName, ReplacesCharactersAFileNameCannotHold) {
    const NameCase& name = GetParam();
    const std::string bmpPath = MakeOutputName(name.address, name.folder);
    EXPECT_EQ(bmpPath, name.bmpPath);
    EXPECT_EQ(DisplayedJpegName(bmpPath), name.displayedJpegName);
}

// In the first case ':' becomes '+', each '/' becomes '_' and '?' becomes '#', while '=' passes.
// The fourth has eight forbidden characters in a row, giving eight '#'. An empty folder adds no
// separator.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OutputName,
    ::testing::Values(
        NameCase{"http://a.b/c?d=1", "", "http+__a.b_c#d=1.bmp", "http+__a.b_c#d=1.jpg"},
        NameCase{"http://a.b/", "/out", "/out/http+__a.b_.bmp", "http+__a.b_.jpg"},
        // A folder that ends in a separator gives a doubled one, which works.
        NameCase{"http://a.b/", "/", "//http+__a.b_.bmp", "http+__a.b_.jpg"},
        NameCase{"x\"'<>|?*\\y", "", "x########y.bmp", "x########y.jpg"},
        NameCase{"a.b=c&d%e~f#g+h i", "", "a.b=c&d%e~f#g+h i.bmp", "a.b=c&d%e~f#g+h i.jpg"},
        // Non-ASCII characters pass unchanged, byte for byte.
        NameCase{"http://çğış.example/ö?ü", "/tmp/çıktı", "/tmp/çıktı/http+__çğış.example_ö#ü.bmp",
                 "http+__çğış.example_ö#ü.jpg"},
        NameCase{"", "", ".bmp", ".jpg"}));

// Both '?' and '*' become '#', so a name does not identify one address.
TEST(OutputNameCollision, AddressesDifferingOnlyInReplacedCharactersShareAName) {
    EXPECT_EQ(MakeOutputName("http://a.b/?x", ""), MakeOutputName("http://a.b/*x", ""));
}

TEST(ReplaceCharTest, ReplacesEveryOccurrence) {
    EXPECT_EQ(ReplaceChar("a/b/c", '/', '_'), "a_b_c");
    EXPECT_EQ(ReplaceChar("", '/', '_'), "");
}

} // namespace
