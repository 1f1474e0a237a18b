// What a text layer takes from outside before it keeps or loads it: texts
// bounded to valid UTF-8 of limited length, and font names resolved to
// font files through fontconfig.

#include <gtest/gtest.h>

#include <string>

#include "FontFileLookup.h"
#include "TestFonts.h"
#include "Utf8Bound.h"

namespace {

struct BoundCase {
    const char* name;
    std::string input;
    size_t maxBytes;
    std::string expected;
};

class Utf8BoundTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(Utf8BoundTest, KeepsValidUtf8WithinTheBound) {
    const BoundCase& c = GetParam();
    EXPECT_EQ(c.expected, BoundedUtf8(c.input.c_str(), c.maxBytes));
}

const std::string kFffd = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8BoundTest,
    ::testing::Values(BoundCase{"PlainAsciiStays", "Hello", 16, "Hello"},
                      BoundCase{"MultiByteStays", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", 64,
                                "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
                      BoundCase{"StrayContinuationBecomesReplacement", "a\x80z", 16, "a" + kFffd + "z"},
                      BoundCase{"CutOffSequenceBecomesReplacement", "ab\xE2\x82", 16, "ab" + kFffd},
                      BoundCase{"OverlongAndSurrogateBecomeReplacement", "\xC0\xAF-\xED\xA0\x80", 16,
                                kFffd + "-" + kFffd},
                      BoundCase{"LongTextIsCutAtTheBound", std::string(100, 'x'), 10, std::string(10, 'x')},
                      BoundCase{"CutNeverSplitsACharacter", "abcd\xE2\x82\xAC", 6, "abcd"},
                      BoundCase{"ReplacementsCountTowardsTheBound", "ab\xFF\xFF", 6, "ab" + kFffd}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

TEST(Utf8Bound, NullIsEmpty) {
    EXPECT_EQ("", BoundedUtf8(nullptr, 10));
}

struct FontCase {
    const char* name;
    std::string request;
    const char* family;
    // Whose file must come back: the family's own regular face, or whatever
    // face this machine's fontconfig stands in for the family (which differs
    // with the fonts installed).
    bool standIn;
};

class FontLookupTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontLookupTest, ResolvesToAnInstalledFace) {
    const FontCase& c = GetParam();
    const std::string expected =
        c.standIn ? velmora::test::fontconfigChoice(c.family) : velmora::test::fontFile(c.family);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, ResolveFontFile(c.request));
}

INSTANTIATE_TEST_SUITE_P(
    Names, FontLookupTest,
    ::testing::Values(
        FontCase{"ExistingFileAsItIs", velmora::test::fontFile("Liberation Serif"), "Liberation Serif", false},
        FontCase{"FamilyName", "Liberation Mono", "Liberation Mono", false},
        FontCase{"DefaultFontStandsInForArial", kDefaultFontFile, "Arial", true},
        FontCase{"MissingMacPathByItsFamily", "/Library/Fonts/Helvetica.ttf", "Helvetica", true}),
    [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

TEST(FontLookup, UnknownFamilyStillGivesSomeFace) {
    const std::string file = ResolveFontFile("No Such Family:weight=bold");
    EXPECT_FALSE(file.empty());
}

}  // namespace
