/*
 * Checks how FTSimpleLayout breaks text into lines and aligns them, mostly without a real font.
 * FakeFont gives characters round metrics and records each one with its pen position, so expected
 * positions can be worked out by hand. Lay sets up a font and a layout, renders a text and returns
 * the record as a string, which a table of cases compares. Further tests cover bounding boxes,
 * which must not draw, and a last one runs a real outline font through the same calls.
 */
#include <gtest/gtest.h>

#include "TestFonts.h"

#include <cstdio>
#include <string>
#include <vector>

#include "FTFontImpl.h"
#include "FTOutlineFont.h"
#include "FTSimpleLayout.h"

namespace {

// A font with made-up metrics that records what it is asked to draw:
// letters advance 10 with ink from 1 to 9 (0 to 10 high), a space advances 5
// with no ink, a newline advances 7 with ink 6 wide, 'W' advances and is 150
// wide. Lines are 20 high.
class FakeFont : public FTFont {
public:
    // x and y are the pen position, not the left edge of the ink, which for a letter starts 1
    // further right.
    struct Drawn {
        wchar_t c;
        double x, y;
    };

    // No font is loaded from this path. The overrides below answer the layout's questions about
    // size and drawing.
    FakeFont() : FTFont(new FTFontImpl(this, "/nonexistent/font.ttf")) {}

    using FTFont::Advance;
    using FTFont::BBox;
    using FTFont::Render;

    static float AdvanceOf(wchar_t c) { return c == L' ' ? 5.f : c == L'\n' ? 7.f : c == L'W' ? 150.f : 10.f; }
    static FTBBox BoxOf(wchar_t c) {
        if (c == L' ') return FTBBox();
        if (c == L'\n') return FTBBox(0, 0, 0, 6, 0, 0);
        if (c == L'W') return FTBBox(0, 0, 0, 150, 10, 0);
        return FTBBox(1, 0, 0, 9, 10, 0);
    }

    // Joins the ink boxes along the pen, up to the terminator or len characters; a negative len
    // means the whole string. The first box is taken as it is, since joining it to an empty box at
    // the origin would pull the left edge from 1 to 0.
    FTBBox BBox(const wchar_t* s, const int len, FTPoint position, FTPoint) override {
        FTBBox total;
        bool first = true;
        for (int i = 0; s[i] && (len < 0 || i < len); ++i) {
            FTBBox b = BoxOf(s[i]) + position;
            if (first) total = b; else total |= b;
            first = false;
            position += FTPoint(AdvanceOf(s[i]), 0, 0);
        }
        return total;
    }
    float Advance(const wchar_t* s, const int len, FTPoint) override {
        float a = 0;
        for (int i = 0; s[i] && (len < 0 || i < len); ++i) a += AdvanceOf(s[i]);
        return a;
    }
    // Records the pen before each character and returns it after the last: "ab" from 0 gives a at
    // 0, b at 10 and returns 20.
    FTPoint Render(const wchar_t* s, const int len, FTPoint position, FTPoint, int) override {
        for (int i = 0; s[i] && (len < 0 || i < len); ++i) {
            drawn.push_back({s[i], position.X(), position.Y()});
            position += FTPoint(AdvanceOf(s[i]), 0, 0);
        }
        return position;
    }
    float LineHeight() const override { return 20.f; }

    // The visible characters drawn, as "c@x,y" items.
    std::string Visible() const {
        // Spaces are left out to keep the expected strings short. A newline is not skipped, so one
        // that was drawn would break the comparison.
        std::string out;
        for (const Drawn& d : drawn) {
            if (d.c == L' ') continue;
            char name[16];
            if (d.c < 128)
                snprintf(name, sizeof(name), "%c", static_cast<char>(d.c));
            else
                snprintf(name, sizeof(name), "U+%04X", static_cast<unsigned>(d.c));
            char buf[64];
            snprintf(buf, sizeof(buf), "%s%s@%g,%g", out.empty() ? "" : " ", name, d.x, d.y);
            out += buf;
        }
        return out;
    }

    std::vector<Drawn> drawn;

protected:
    FTGlyph* MakeGlyph(FT_GlyphSlot) override { return nullptr; }
};

// Font and layout are new for each call, so no case sees another's record. The font is declared
// first because the layout uses it by pointer and must be destroyed before it.
std::string Lay(const char* text, float lineLength, TextAlignment align = ALIGN_LEFT, float spacing = 1.f) {
    FakeFont font;
    FTSimpleLayout layout;
    layout.SetFont(&font);
    layout.SetLineLength(lineLength);
    layout.SetAlignment(align);
    layout.SetLineSpacing(spacing);
    layout.Render(text);
    return font.Visible();
}

}  // namespace

TEST(TextLayout, Defaults) {
    FTSimpleLayout layout;
    EXPECT_EQ(nullptr, layout.GetFont());
    EXPECT_EQ(100.f, layout.GetLineLength());
    EXPECT_EQ(ALIGN_LEFT, layout.GetAlignment());
    EXPECT_EQ(1.f, layout.GetLineSpacing());
    EXPECT_EQ(0, layout.Error());
    // Without a font there is nothing to measure or draw with.
    layout.Render("abc");
    EXPECT_EQ(FTPoint(), layout.BBox("abc").Upper());
}

TEST(TextLayout, WrapsLines) {
    struct Case {
        const char* name;
        const char* text;
        // In "abc def" at 45, d would stand at 35 with ink to 44, but e would reach 54, so the
        // line breaks after the space and d starts again at 0, one line height lower.
        float length;
        // A wrapped line counts up to its space, the last line by its ink. At length 45, "abc" is
        // 30 wide and "def" 28, so right alignment starts them at 15 and 17, and centring at 7.5
        // and 8.5.
        TextAlignment align;
        float spacing;
        // For the justified case at 55, "ab cd" is 45 wide and the 10 left over go to its one gap,
        // moving c from 25 to 35.
        const char* expected;
    } cases[] = {
        {"break after the space", "abc def", 45, ALIGN_LEFT, 1,
         "a@0,0 b@10,0 c@20,0 d@0,-20 e@10,-20 f@20,-20"},
        {"line spacing", "abc def", 45, ALIGN_LEFT, 1.5f, "a@0,0 b@10,0 c@20,0 d@0,-30 e@10,-30 f@20,-30"},
        {"long word breaks before the overflow", "abcdef", 35, ALIGN_LEFT, 1,
         "a@0,0 b@10,0 c@20,0 d@0,-20 e@10,-20 f@20,-20"},
        {"everything fits", "ab cd", 100, ALIGN_LEFT, 1, "a@0,0 b@10,0 c@25,0 d@35,0"},
        {"newline", "ab\ncd", 100, ALIGN_LEFT, 1, "a@0,0 b@10,0 c@0,-20 d@10,-20"},
        {"two newlines leave an empty line", "a\n\nb", 100, ALIGN_LEFT, 1, "a@0,0 b@0,-40"},
        {"leading newline", "\nab", 100, ALIGN_LEFT, 1, "a@0,-20 b@10,-20"},
        {"wide first character", "Wa", 100, ALIGN_LEFT, 1, "W@0,-20 a@0,-40"},
        {"wide character after a newline", "a\nW", 100, ALIGN_LEFT, 1, "a@0,0 W@0,-40"},
        {"right", "abc def", 45, ALIGN_RIGHT, 1, "a@15,0 b@25,0 c@35,0 d@17,-20 e@27,-20 f@37,-20"},
        {"centre", "abc def", 45, ALIGN_CENTER, 1,
         "a@7.5,0 b@17.5,0 c@27.5,0 d@8.5,-20 e@18.5,-20 f@28.5,-20"},
        // The last character wraps: the last line is centred on its own width.
        {"centre, last character wraps", "abc de", 45, ALIGN_CENTER, 1,
         "a@7.5,0 b@17.5,0 c@27.5,0 d@13.5,-20 e@23.5,-20"},
        {"run of spaces records the width at its first space", "ab   cd", 40, ALIGN_CENTER, 1,
         "a@10,0 b@20,0 c@11,-20 d@21,-20"},
        {"justify spreads over space blocks, last line left", "ab cd ef", 55, ALIGN_JUSTIFY, 1,
         "a@0,0 b@10,0 c@35,0 d@45,0 e@0,-20 f@10,-20"},
        {"justify without space blocks", "abcdef", 35, ALIGN_JUSTIFY, 1,
         "a@0,0 b@10,0 c@20,0 d@0,-20 e@10,-20 f@20,-20"},
        {"unknown alignment leaves the pen", "ab", 100, static_cast<TextAlignment>(7), 1, "a@0,0 b@10,0"},
        {"empty", "", 100, ALIGN_LEFT, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Lay(c.text, c.length, c.align, c.spacing)) << c.name;
}

TEST(TextLayout, NewlinesAreNeverDrawn) {
    FakeFont font;
    FTSimpleLayout layout;
    layout.SetFont(&font);
    layout.Render(L"ab\ncd\n");
    for (const FakeFont::Drawn& d : font.drawn) EXPECT_NE(L'\n', d.c);
    // The four letters; neither the newline inside the text nor the one at its end reaches the
    // font.
    EXPECT_EQ(4u, font.drawn.size());
}

TEST(TextLayout, DecodesUtf8) {
    // Two bytes decode to one character, which advances 10 once. The literal is split because b is
    // a hex digit and would otherwise join the escape.
    EXPECT_EQ("U+00E9@0,0 b@10,0", Lay("\xC3\xA9" "b", 100));
}

TEST(TextLayout, BBoxCoversEveryLine) {
    FakeFont font;
    FTSimpleLayout layout;
    layout.SetFont(&font);
    layout.SetLineLength(100);

    // The first line ends in a forced break: its last letter counts too.
    FTBBox box = layout.BBox("abc\nde");
    // The left and top edges come from the first line, and so does the right one, since c has ink
    // from 21 to 29. The second line supplies the bottom at -20.
    EXPECT_EQ(FTPoint(1, -20, 0), box.Lower());
    EXPECT_EQ(FTPoint(29, 10, 0), box.Upper());
    EXPECT_TRUE(font.drawn.empty());

    // Justified lines reach the line length (the trailing space stands at 45).
    layout.SetLineLength(55);
    layout.SetAlignment(ALIGN_JUSTIFY);
    box = layout.BBox(L"ab cd ef");
    EXPECT_EQ(FTPoint(1, -20, 0), box.Lower());
    // The 10 units of slack move the trailing space from 45 to 55. The last letter's ink ends at
    // 54, so the space sets this edge.
    EXPECT_DOUBLE_EQ(55, box.Upper().X());

    layout.SetAlignment(ALIGN_RIGHT);
    layout.SetLineLength(100);
    box = layout.BBox("ab");
    // The ink of "ab" runs from 1 to 19 and is 18 wide, so the pen starts at 82 and the ink at 83.
    EXPECT_EQ(FTPoint(100 - 18 + 1, 0, 0), box.Lower());
}

TEST(TextLayout, RealFontKeepsLinesWithinTheLength) {
    FTOutlineFont font(velmora::test::fontFile("Liberation Sans"));
    ASSERT_TRUE(font.FaceSize(20, 72));
    FTSimpleLayout layout;
    layout.SetFont(&font);
    layout.SetLineLength(150);
    const char* text = "The quick brown fox jumps over the lazy dog again and again";
    const FTBBox box = layout.BBox(text);
    // The extra unit allows for rounding in the real metrics. The lower limit of 100 makes sure
    // that lines are filled and not broken after each word.
    EXPECT_LE(box.Upper().X(), 150.0 + 1.0);
    EXPECT_GT(box.Upper().X(), 100.0);
    // Several lines, each a line height lower.
    EXPECT_LT(box.Lower().Y(), -3 * font.LineHeight());
    layout.Render(text);
    EXPECT_EQ(0, layout.Error());
}
