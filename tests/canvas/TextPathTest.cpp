// Characters placed along a text path: sampling, direction, the three
// alignments with what each drops when the text is longer than the path, a
// path of length zero and the spacing rule, measured with a real font.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CanvasGLFixture.h"
#include "FTTextureFont.h"
#include "TestFonts.h"
#include "TextPathLayout.h"

namespace {

const velmora::test::FontFile kFont{"Liberation Sans"};
const float kStep = 0.8f;  // one sample of an 800-pixel straight path

// A straight path from (x0, y) to (x1, y) whose samples are evenly spaced.
std::vector<lkpoint> Straight(float x0, float x1, float y) {
    const float d = (x1 - x0) / 3.0f;
    return {{x0, y}, {x0 + d, y}, {x0 + 2 * d, y}, {x1, y}};
}

std::wstring Texts(const std::vector<CHARACTER_INFO>& placed) {
    std::wstring out;
    for (const CHARACTER_INFO& c : placed) out += c.text;
    return out;
}

class TextPathTest : public CanvasGLFixture<64, 64> {
protected:
    void SetUp() override {
        CanvasGLFixture<64, 64>::SetUp();
        font.reset(new FTTextureFont(kFont));
        ASSERT_EQ(0, font->Error());
        ASSERT_TRUE(font->FaceSize(72, 72));
    }
    void TearDown() override {
        font.reset();
        CanvasGLFixture<64, 64>::TearDown();
    }

    // Ink extent of one character, as the layout measures it.
    float Ink(wchar_t c) {
        const wchar_t one[2] = {c, 0};
        return font->BBox(one).Upper().Xf();
    }

    std::vector<CHARACTER_INFO> Place(const std::vector<lkpoint>& path, const std::wstring& text, int alignment,
                                      float spacing = 1.0f) {
        std::vector<CHARACTER_INFO> out;
        EXPECT_EQ(0, GetPathPoints(path.data(), text, out, static_cast<TEXT_ALIGMENT>(alignment), spacing,
                                   font.get()));
        return out;
    }

    std::unique_ptr<FTTextureFont> font;
};

TEST_F(TextPathTest, SamplesThePathAtThousandStepsPlusItsEnd) {
    const std::vector<lkpoint> path = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    const std::vector<lkpoint> samples = SampleTextPath(path.data());
    ASSERT_EQ(kTextPathSampleCount, static_cast<int>(samples.size()));
    EXPECT_FLOAT_EQ(0.0f, samples.front().x);
    EXPECT_FLOAT_EQ(100.0f, samples.back().x);
    EXPECT_FLOAT_EQ(0.0f, samples.back().y);
    // Midway the curve is at its top: (50, 75).
    EXPECT_NEAR(50.0f, samples[500].x, 0.01f);
    EXPECT_NEAR(75.0f, samples[500].y, 0.01f);
    // Up at the start, level at the top, down at the end (y downwards).
    EXPECT_NEAR(M_PI / 2, GetPointAngle(0, samples), 2e-3);
    EXPECT_NEAR(0.0, GetPointAngle(500, samples), 1e-3);
    EXPECT_NEAR(-M_PI / 2, GetPointAngle(kTextPathSampleCount - 1, samples), 2e-3);
}

TEST_F(TextPathTest, LeftAlignmentPutsEachCharacterWhereThePreviousInkEnds) {
    const std::vector<CHARACTER_INFO> placed = Place(Straight(0, 800, 100), L"HIL", 0);
    ASSERT_EQ(3u, placed.size());
    EXPECT_EQ(L"HIL", Texts(placed));
    EXPECT_FLOAT_EQ(0.0f, placed[0].position.x);
    EXPECT_FLOAT_EQ(100.0f, placed[0].position.y);
    const float h = font->BBox(L"T").Upper().Xf() / 2;
    const float extra = h * 0.5f;
    float end = 0;
    for (size_t k = 0; k + 1 < placed.size(); ++k) {
        end += Ink(placed[k].text[0]) + extra;
        // The last sample not beyond the previous character's end.
        EXPECT_LE(placed[k + 1].position.x, end + 1e-3f) << k;
        EXPECT_GT(placed[k + 1].position.x, end - kStep - 1e-3f) << k;
        EXPECT_FLOAT_EQ(0.0f, placed[k + 1].angle);
    }
}

TEST_F(TextPathTest, WithoutSpacingCharactersTouchAndASpaceIsHalfAT) {
    const std::vector<CHARACTER_INFO> placed = Place(Straight(0, 800, 0), L"T T", 0, 0.0f);
    ASSERT_EQ(3u, placed.size());
    const float t = Ink(L'T');
    EXPECT_NEAR(t, placed[1].position.x, kStep);
    EXPECT_NEAR(t * 1.5f, placed[2].position.x, kStep);
}

struct OverflowCase {
    const char* name;
    float pathLength;
    int alignment;
    const wchar_t* text;
    const wchar_t* expected;  // what is placed
    float firstX;             // where the first placed character starts; < 0: not checked
};

class TextPathOverflowTest : public TextPathTest, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(TextPathOverflowTest, DropsWhatDoesNotFit) {
    const OverflowCase& c = GetParam();
    const std::vector<CHARACTER_INFO> placed = Place(Straight(0, c.pathLength, 0), c.text, c.alignment);
    EXPECT_EQ(std::wstring(c.expected), Texts(placed));
    if (c.firstX >= 0 && !placed.empty()) EXPECT_NEAR(c.firstX, placed.front().position.x, 0.5f);
    for (const CHARACTER_INFO& ch : placed) {
        EXPECT_GE(ch.position.x, 0.0f);
        EXPECT_LE(ch.position.x, c.pathLength);
    }
}

// Letters of Liberation Sans at 72 px are 20 to 50 px wide with the
// default spacing: a 200-px path takes four or five of them.
INSTANTIATE_TEST_SUITE_P(
    Alignments, TextPathOverflowTest,
    ::testing::Values(OverflowCase{"LeftDropsTheTail", 200, 0, L"ABCDEFGHIJ", L"ABCD", 0},
                      OverflowCase{"RightDropsTheHead", 200, 2, L"ABCDEFGHIJ", L"GHIJ", -1},
                      OverflowCase{"CentreDropsBothSides", 200, 1, L"ABCDEFGHIJ", L"DEFG", -1},
                      OverflowCase{"RightStartsAtThePathStartWhenNothingFits", 10, 2, L"ABC", L"A", 0},
                      OverflowCase{"CentreStartsMidPathWhenNothingFits", 10, 1, L"ABCD", L"A", 5},
                      OverflowCase{"ZeroLengthLeftPlacesOnlyTheFirst", 0, 0, L"ABC", L"A", 0},
                      OverflowCase{"ZeroLengthCentrePlacesTheFirstAtTheStart", 0, 1, L"ABC", L"A", 0},
                      OverflowCase{"ZeroLengthRightPlacesTheFirstAtTheStart", 0, 2, L"ABC", L"A", 0},
                      OverflowCase{"NoneAlignmentPlacesNothing", 800, 3, L"ABC", L"", -1},
                      OverflowCase{"UnknownAlignmentPlacesNothing", 800, 7, L"ABC", L"", -1}),
    [](const ::testing::TestParamInfo<OverflowCase>& info) { return std::string(info.param.name); });

TEST_F(TextPathTest, RightAlignedTextEndsAtThePathEnd) {
    const std::vector<CHARACTER_INFO> placed = Place(Straight(0, 800, 0), L"AB", 2);
    ASSERT_EQ(2u, placed.size());
    const float h = font->BBox(L"T").Upper().Xf() / 2;
    const float inkEnd = placed[1].position.x + Ink(L'B') + h * 0.5f;
    EXPECT_NEAR(800.0f, inkEnd, 2 * kStep);
}

}  // namespace
