/*
 * Checks the conversions between UTF-8 and 16-bit units, and the white-space helpers that work on
 * vectors of units. Decoding gives one unit per character, even above 0xFFFF, whereas encoding
 * does understand surrogate pairs, so the two directions are not inverses outside the 16-bit
 * range. Converted strings come from new[] and are deleted by each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ccUTF8.h"

using namespace cocos2d;

namespace {

std::vector<unsigned short> units(std::initializer_list<unsigned short> list) { return list; }

}  // namespace

TEST(Utf8, CountsCharactersWithinByteLimit)
{
    const char* e = "\xC3\xA9";  // U+00E9
    // A limit of -1 means up to the terminator. A character counts only if all its bytes fit: in
    // "a", euro sign, "b" the euro takes bytes 2 to 4, so a limit of 3 gives 1.
    struct { const char* text; int max; long want; } cases[] = {
        {e, -1, 1}, {e, 1, 0}, {e, 2, 1}, {e, 10, 1}, {e, 0, 0},
        {"a\xE2\x82\xAC" "b", -1, 3}, {"a\xE2\x82\xAC" "b", 3, 1}, {"", -1, 0}, {nullptr, 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cc_utf8_strlen(c.text, c.max), c.want) << (c.text ? c.text : "(null)") << " max " << c.max;
}

TEST(Utf8, DecodesSequences)
{
    EXPECT_EQ(cc_utf8_get_char("A"), 'A');
    EXPECT_EQ(cc_utf8_get_char("\xC3\xA9"), 0xE9);
    EXPECT_EQ(cc_utf8_get_char("\xE2\x82\xAC"), 0x20AC);
    EXPECT_EQ(cc_utf8_get_char("\xF0\x9F\x98\x80"), 0x1F600);
    // In turn: a continuation byte with no lead, a lead followed by an ordinary letter, and a byte
    // that never occurs in UTF-8.
    EXPECT_EQ(cc_utf8_get_char("\x80"), -1);
    EXPECT_EQ(cc_utf8_get_char("\xC3\x41"), -1);
    EXPECT_EQ(cc_utf8_get_char("\xFF"), -1);
}

TEST(Utf8, ConvertsToOneUnitPerCharacter)
{
    int count = -1;
    unsigned short* u = cc_utf8_to_utf16("\xE2\x82\xAC", -1, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(u[0], 0x20AC);
    EXPECT_EQ(u[1], 0);
    delete[] u;

    u = cc_utf8_to_utf16("x\xF0\x9F\x98\x80", -1, &count);
    EXPECT_EQ(count, 2);
    // 0x1F600 & 0xFFFF = 0xF600.
    EXPECT_EQ(u[1], 0xF600);  // truncated to 16 bits, no surrogate pair
    EXPECT_EQ(cc_wcslen(u), 2);
    delete[] u;

    // An invalid sequence becomes 0xFFFF.
    u = cc_utf8_to_utf16("a\xC3\x41", -1, &count);
    EXPECT_EQ(u[1], 0xFFFF);
    delete[] u;
}

TEST(Utf8, SequenceCutByTheEndStaysInsideTheText)
{
    // The lead byte promises three bytes but the text ends after one: the
    // walk must stop at the terminator instead of jumping past it.
    std::vector<char> text = {'c', 'a', 'f', '\xE2', '\0'};
    int count = -1;
    // The stray lead byte counts as one character, so the length agrees with the units written
    // below.
    EXPECT_EQ(cc_utf8_strlen(text.data(), -1), 4);
    unsigned short* u = cc_utf8_to_utf16(text.data(), -1, &count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(u[3], 0xFFFF);
    EXPECT_EQ(u[4], 0);
    delete[] u;
}

TEST(Utf8, EncodesUnitsAndSurrogatePairs)
{
    char buf[4] = {0, 0, 0, 0};
    // 0x7FF is the largest two-byte value: 0xC0 | 0x1F = 0xDF and 0x80 | 0x3F = 0xBF. From 0x800
    // on three bytes are needed. A null buffer just returns the length.
    EXPECT_EQ(cc_unichar_to_utf8(0x7FF, buf), 2);
    EXPECT_EQ((unsigned char)buf[0], 0xDF);
    EXPECT_EQ((unsigned char)buf[1], 0xBF);
    EXPECT_EQ(cc_unichar_to_utf8(0x800, nullptr), 3);
    EXPECT_EQ(cc_unichar_to_utf8('a', nullptr), 1);

    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600: two units read, four bytes written.
    const unsigned short pair[] = {0xD83D, 0xDE00, 0};
    long read = -1, written = -1;
    char* s = cc_utf16_to_utf8(pair, -1, &read, &written);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "\xF0\x9F\x98\x80");
    EXPECT_EQ(read, 2);
    EXPECT_EQ(written, 4);
    delete[] s;

    // A low surrogate without a high one before it is an error; the read count tells how many good
    // units came first.
    const unsigned short lone[] = {'a', 0xDE00, 0};
    EXPECT_EQ(cc_utf16_to_utf8(lone, -1, &read, nullptr), nullptr);
    EXPECT_EQ(read, 1);
    // A high surrogate followed by an ordinary unit is an error as well.
    const unsigned short broken[] = {0xD83D, 'a', 0};
    EXPECT_EQ(cc_utf16_to_utf8(broken, -1, nullptr, nullptr), nullptr);

    // Here the text ends in the middle of a pair. Without a read counter the caller could not
    // notice, so the result is null; with one, the complete part is returned: 1 + 2 = 3 bytes.
    const unsigned short trailing[] = {'h', 0xE9, 0xD83D, 0};
    EXPECT_EQ(cc_utf16_to_utf8(trailing, -1, nullptr, nullptr), nullptr);
    s = cc_utf16_to_utf8(trailing, -1, &read, &written);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "h\xC3\xA9");
    EXPECT_EQ(written, 3);
    delete[] s;

    // The unit limit stops before the terminator.
    const unsigned short abc[] = {'a', 'b', 'c', 0};
    s = cc_utf16_to_utf8(abc, 2, nullptr, nullptr);
    EXPECT_STREQ(s, "ab");
    delete[] s;
    EXPECT_EQ(cc_utf16_to_utf8(nullptr, -1, nullptr, nullptr), nullptr);
}

TEST(Utf8, RoundTripsThroughUnits)
{
    const char* text = "Grüße \xE2\x82\xAC 42";
    unsigned short* u = cc_utf8_to_utf16(text);
    char* back = cc_utf16_to_utf8(u, -1, nullptr, nullptr);
    EXPECT_STREQ(back, text);
    // All ten characters lie below 0x10000, so units and characters are equal in number.
    EXPECT_EQ(cc_utf16_vec_from_utf16_str(u).size(), (size_t)cc_utf8_strlen(text, -1));
    delete[] u;
    delete[] back;
}

TEST(Utf8, TrimsTrailingWhiteSpace)
{
    struct { std::vector<unsigned short> in, want; } cases[] = {
        {units({'a', ' ', 0x3000}), units({'a'})},
        {units({' ', ' '}), units({})},
        {units({'a', ' ', 'b'}), units({'a', ' ', 'b'})},
        {units({'a', '\t', 0x2009, '\n'}), units({'a'})},
        {units({}), units({})},
    };
    for (auto& c : cases) {
        // Trims in place and from the end only; the space inside "a b" stays.
        cc_utf8_trim_ws(&c.in);
        EXPECT_EQ(c.in, c.want);
    }
    EXPECT_TRUE(isspace_unicode(0x85));
    // The zero-width space does not count as white space.
    EXPECT_FALSE(isspace_unicode(0x200B));

    EXPECT_EQ(cc_utf8_find_last_not_char(units({'x', 'y', 'y'}), 'y'), 0);
    EXPECT_EQ(cc_utf8_find_last_not_char(units({'y', 'y'}), 'y'), -1);
    EXPECT_EQ(cc_utf8_find_last_not_char(units({}), 'y'), -1);

    std::vector<unsigned short> v = units({'a', 'b', 'c'});
    // The index is where the cut begins. At the size or below zero nothing is cut; index 1 leaves
    // one unit.
    cc_utf8_trim_from(&v, 3);
    EXPECT_EQ(v.size(), 3u);
    cc_utf8_trim_from(&v, -1);
    EXPECT_EQ(v.size(), 3u);
    cc_utf8_trim_from(&v, 1);
    EXPECT_EQ(v, units({'a'}));
}
