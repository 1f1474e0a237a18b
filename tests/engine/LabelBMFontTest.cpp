// Bitmap-font labels: the .fnt parser and its treatment of damaged files,
// the configuration cache, and the label's layout, kerning, wrapping,
// alignment, colouring and drawing. The font is generated per test: a
// monospaced 20 x 32 glyph grid with line height 32.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "TextureTestSupport.h"
#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "label_nodes/CCLabelBMFont.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

using namespace cocos2d;
using namespace velmora::test;

namespace {

// The advance of every glyph and the width of all but W, so the expected positions are simple
// multiples: glyph n of a line has its centre at 20 * n + 10.
constexpr int kCell = 20;
constexpr int kLineHeight = 32;

// Glyph lines of the fixture font: space and A to Z, each a 20 x 32 cell of
// a 320 x 64 atlas advancing 20, except W, which is 26 wide.
std::string glyphLines()
{
    std::string lines;
    // The space comes first, so a letter's index is its distance from 'A' plus one; W is 23.
    std::vector<unsigned int> ids{32};
    for (unsigned int c = 'A'; c <= 'Z'; ++c) ids.push_back(c);
    for (size_t k = 0; k < ids.size(); ++k) {
        const int width = ids[k] == 'W' ? 26 : kCell;
        // Sixteen cells of 20 fill the atlas width of 320, then the next row starts. Index 23
        // gives x = 7 * 20 = 140 and y = 32. The wider W runs into its neighbour's cell, which
        // doesn't show because the atlas is one solid colour.
        lines += "char id=" + std::to_string(ids[k]) + " x=" + std::to_string((k % 16) * kCell) +
                 " y=" + std::to_string((k / 16) * kLineHeight) + " width=" + std::to_string(width) +
                 " height=32 xoffset=0 yoffset=0 xadvance=20 page=0 chnl=15\n";
    }
    return lines;
}

// Takes the atlas name as a parameter so that tests can point the page at a subfolder, a missing
// image or a path outside the font's folder. The single kerning pair, 65 and 86, is A followed by
// V.
std::string fontText(const std::string& atlasName = "font.png")
{
    return "info face=\"Fixture\" size=32 bold=0 italic=0 padding=1,2,3,4 spacing=1,1\n"
           "common lineHeight=32 base=26 scaleW=320 scaleH=64 pages=1 packed=0\n"
           "page id=0 file=\"" + atlasName + "\"\n"
           "chars count=27\n" + glyphLines() +
           "kernings count=1\n"
           "kerning first=65 second=86 amount=-3\n";
}

// Copies the string by its full length, so the NUL bytes in the binary test case reach the file.
void writeText(const std::string& path, const std::string& text)
{
    writeFile(path, Bytes(text.begin(), text.end()));
}

// The fixture font and its opaque white atlas in the scratch folder; the
// .fnt path.
std::string writeFont()
{
    QImage atlas(320, 64, QImage::Format_RGBA8888);
    // With a white atlas, the tint colour of a glyph is exactly what appears on screen.
    atlas.fill(Qt::white);
    writeFile(scratchFile("font.png"), encodeImage(atlas, "PNG"));
    const std::string fnt = scratchFile("font.fnt");
    writeText(fnt, fontText());
    return fnt;
}

// Widens byte by byte, which is right for ASCII text only.
std::u16string u16(const char* text)
{
    std::u16string s;
    for (const char* p = text; *p; ++p) s.push_back(static_cast<char16_t>(*p));
    return s;
}

// A label that shows its display text (the text after wrapping).
class ProbeLabel : public CCLabelBMFont
{
public:
    // Follows the usual factory pattern: null if the font can't be loaded, otherwise an
    // autoreleased label. A label whose init failed was never put in the pool, so it is deleted
    // here.
    static ProbeLabel* make(const char* text, const std::string& fnt, float width = -1,
                            CCTextAlignment alignment = kCCTextAlignmentLeft)
    {
        ProbeLabel* label = new ProbeLabel();
        if (!label->initWithString(text, fnt.c_str(), width, alignment)) {
            delete label;
            return nullptr;
        }
        label->autorelease();
        return label;
    }

    std::u16string display() const
    {
        std::u16string s;
        // The display text is a zero-terminated array of 16-bit units and may be null, which reads
        // as empty.
        for (const unsigned short* p = m_sString; p && *p; ++p) s.push_back(static_cast<char16_t>(*p));
        return s;
    }
};

// A glyph's tag is the index of its character in the display text, line feeds included. Returns
// null where no sprite was made for that character.
CCSprite* glyph(CCNode* label, int tag)
{
    return dynamic_cast<CCSprite*>(label->getChildByTag(tag));
}

// Positions are glyph centres with y pointing up. A missing sprite ends this helper only; the
// calling test goes on.
void expectGlyphAt(CCNode* label, int tag, float x, float y)
{
    CCSprite* sprite = glyph(label, tag);
    ASSERT_NE(sprite, nullptr) << "tag " << tag;
    EXPECT_TRUE(sprite->isVisible()) << "tag " << tag;
    EXPECT_FLOAT_EQ(sprite->getPosition().x, x) << "tag " << tag;
    EXPECT_FLOAT_EQ(sprite->getPosition().y, y) << "tag " << tag;
}

class FntParseTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        FNTConfigRemoveCache();
        CCPoolManager::sharedPoolManager()->pop();
    }
};

// Side of the square projection in the drawing test, chosen there so that one label unit is one
// pixel.
constexpr int kSize = 64;

class LabelGL : public TextureGLTest
{
protected:
    void SetUp() override
    {
        TextureGLTest::SetUp();
        m_fnt = writeFont();
    }

    // Labels in the pool hold textures and configurations, so they go first, then the cache, and
    // the base fixture last, while the GL objects can still be freed properly.
    void TearDown() override
    {
        CCPoolManager::sharedPoolManager()->pop();
        FNTConfigRemoveCache();
        TextureGLTest::TearDown();
    }

    std::string m_fnt;
};

} // namespace

// ---- parsing -----------------------------------------------------------------------

TEST_F(FntParseTest, ReadsGlyphsKerningPaddingAndAtlas)
{
    const std::string fnt = scratchFile("parse.fnt");
    // The atlas file doesn't need to exist: parsing only records its path, and the image is loaded
    // by the label.
    writeText(fnt, fontText("sub/atlas.png"));

    CCBMFontConfiguration* config = CCBMFontConfiguration::create(fnt.c_str());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 32);
    // The four padding values are read with left first and bottom last.
    EXPECT_EQ(config->getPadding().left, 1);
    EXPECT_EQ(config->getPadding().bottom, 4);
    // Resolved relative to the .fnt file.
    EXPECT_EQ(std::string(config->getAtlasName()), scratchFile("sub/atlas.png"));
    EXPECT_EQ(config->getFontDefCount(), 27u);
    EXPECT_EQ(config->getCharacterSet()->size(), 27u);
    EXPECT_EQ(config->getCharacterSet()->count('A'), 1u);

    const ccBMFontDef* w = config->fontDefForCharacter('W');
    ASSERT_NE(w, nullptr);
    // W is glyph 23: column 7 of the second row.
    EXPECT_TRUE(w->rect.equals(CCRect(140, 32, 26, 32)));
    EXPECT_EQ(w->xAdvance, 20);
    EXPECT_EQ(config->fontDefForCharacter('a'), nullptr);

    EXPECT_EQ(config->getKerningCount(), 1u);
    // The key holds the first id in its upper 16 bits and the second in its lower 16, so order
    // counts: A before V is kerned, V before A isn't and answers 0.
    EXPECT_EQ(config->kerningAmountForPairKey(CCBMFontConfiguration::kerningPairKey('A', 'V')), -3);
    EXPECT_EQ(config->kerningAmountForPairKey(CCBMFontConfiguration::kerningPairKey('V', 'A')), 0);
    // The key keeps the low 16 bits of the second id.
    EXPECT_EQ(CCBMFontConfiguration::kerningPairKey(0x41, 0x12356), 0x00412356u);

    const std::string description = config->description();
    EXPECT_NE(description.find("| Glphys:27 Kernings:1 | Image = " + scratchFile("sub/atlas.png") + ">"),
              std::string::npos)
        << description;
}

TEST_F(FntParseTest, WindowsLineEndsAndKeysInAnyOrderParse)
{
    const std::string fnt = scratchFile("crlf.fnt");
    // The keys of the char line are reversed, which puts id last, right before the carriage
    // return; that character must not end up in the value. The info line and the counts are left
    // out, so the parser has to manage without them.
    writeText(fnt, "common lineHeight=40 base=30\r\n"
                   "page id=0 file=\"a.png\"\r\n"
                   "char xadvance=9 yoffset=-2 xoffset=1 height=8 width=7 y=3 x=2 id=66\r\n"
                   "kerning first=66 second=66 amount=2\r\n");
    CCBMFontConfiguration* config = CCBMFontConfiguration::create(fnt.c_str());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 40);
    EXPECT_EQ(std::string(config->getAtlasName()), scratchFile("a.png"));
    const ccBMFontDef* b = config->fontDefForCharacter('B');
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->rect.equals(CCRect(2, 3, 7, 8)));
    EXPECT_EQ(b->xOffset, 1);
    EXPECT_EQ(b->yOffset, -2);
    EXPECT_EQ(b->xAdvance, 9);
    EXPECT_EQ(config->kerningAmountForPairKey(CCBMFontConfiguration::kerningPairKey('B', 'B')), 2);
}

// Damaged lines are skipped one by one; a file without a line height or an
// atlas image, or one that cannot be read, is refused.
TEST_F(FntParseTest, DamagedFilesSkipEntriesOrAreRefused)
{
    // The least that is accepted: a line height and an atlas name. Each glyph or kerning case adds
    // one damaged line to this and one good glyph.
    const std::string head = "common lineHeight=32\npage id=0 file=\"a.png\"\n";
    const std::string good = "char id=65 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10\n";
    struct Case
    {
        const char* name;
        std::string text;
        bool accepted;
        // How many glyphs survive. A value of 1 in an accepted case means the good line was kept
        // and the damaged one skipped.
        unsigned int glyphs;
        unsigned int kernings;
    };
    // Some values are chosen with care. The offset 70000 doesn't fit in 16 bits. The kerning id
    // 65601 is 65536 + 65, so cutting it to 16 bits would quietly turn it into 'A'. The binary
    // case passes its length of 17, because a plain C string would end at the first NUL.
    const std::vector<Case> cases{
        {"missing id", head + good + "char x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10\n", true, 1, 0},
        {"missing xadvance", head + good + "char id=66 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0\n", true, 1, 0},
        {"bare char", head + good + "char\n", true, 1, 0},
        {"key without value", head + good + "char id= x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=1\n", true, 1, 0},
        {"huge width", head + good + "char id=66 x=0 y=0 width=1e30 height=10 xoffset=0 yoffset=0 xadvance=10\n", true, 1, 0},
        {"negative height", head + good + "char id=66 x=0 y=0 width=1 height=-4 xoffset=0 yoffset=0 xadvance=10\n", true, 1, 0},
        {"nan x", head + good + "char id=66 x=nan y=0 width=1 height=4 xoffset=0 yoffset=0 xadvance=10\n", true, 1, 0},
        {"offset overflow", head + good + "char id=66 x=0 y=0 width=1 height=4 xoffset=70000 yoffset=0 xadvance=10\n", true, 1, 0},
        {"negative id", head + good + "char id=-1 x=0 y=0 width=1 height=4 xoffset=0 yoffset=0 xadvance=10\n", true, 1, 0},
        {"kerning without amount", head + good + "kerning first=65 second=66\n", true, 1, 0},
        {"kerning id past 16 bits", head + good + "kerning first=65 second=65601 amount=1\n", true, 1, 0},
        {"kerning amount overflow", head + good + "kerning first=65 second=66 amount=99999999999\n", true, 1, 0},
        {"duplicate glyph replaces", head + good + good, true, 1, 0},
        {"no common line", "page id=0 file=\"a.png\"\n" + good, false, 0, 0},
        {"line height not a number", "common lineHeight=abc\npage id=0 file=\"a.png\"\n" + good, false, 0, 0},
        {"negative line height", "common lineHeight=-5\npage id=0 file=\"a.png\"\n" + good, false, 0, 0},
        {"absurd line height", "common lineHeight=99999999\npage id=0 file=\"a.png\"\n" + good, false, 0, 0},
        {"page without quotes", "common lineHeight=32\npage id=0 file=a.png\n" + good, false, 0, 0},
        {"page with one quote", "common lineHeight=32\npage id=0 file=\"a.png\n" + good, false, 0, 0},
        {"empty file", "", false, 0, 0},
        {"binary", std::string("\x89PNG\r\n\x1a\n\x00\x00garbage", 17), false, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case keeps the files apart.
        const std::string fnt = scratchFile("damaged" + std::to_string(n++) + ".fnt");
        writeText(fnt, c.text);
        CCBMFontConfiguration* config = CCBMFontConfiguration::create(fnt.c_str());
        ASSERT_EQ(config != nullptr, c.accepted) << c.name;
        if (config) {
            EXPECT_EQ(config->getFontDefCount(), c.glyphs) << c.name;
            EXPECT_EQ(config->getCharacterSet()->size(), c.glyphs) << c.name;
            EXPECT_EQ(config->getKerningCount(), c.kernings) << c.name;
        }
    }
}

TEST_F(FntParseTest, CacheKeepsOneConfigurationPerNameUntilRemoved)
{
    const std::string fnt = scratchFile("cached.fnt");
    writeText(fnt, fontText());

    CCBMFontConfiguration* first = FNTConfigLoadFile(fnt.c_str());
    ASSERT_NE(first, nullptr);
    // Keeps the first configuration alive past the purge. It also makes the later pointer
    // comparison meaningful, since a freed object's address could be handed out again to the
    // second one.
    first->retain();
    EXPECT_EQ(FNTConfigLoadFile(fnt.c_str()), first);

    // Neither a missing file nor a null name yields a configuration.
    EXPECT_EQ(FNTConfigLoadFile(scratchFile("absent.fnt").c_str()), nullptr);
    EXPECT_EQ(FNTConfigLoadFile(nullptr), nullptr);

    CCLabelBMFont::purgeCachedData();
    CCBMFontConfiguration* second = FNTConfigLoadFile(fnt.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The old one lives on for whoever still holds it.
    EXPECT_EQ(first->getCommonHeight(), 32);
    first->release();
}

// ---- layout ------------------------------------------------------------------------

TEST_F(LabelGL, LinesStackFromTheTopOneLineHeightApart)
{
    CCLabelBMFont* label = CCLabelBMFont::create("A\nB", m_fnt.c_str());
    ASSERT_NE(label, nullptr);
    // Glyph centres: half a cell right of the pen, half a glyph below the
    // line's top.
    expectGlyphAt(label, 0, 10, 32 + 32 - 16);
    // Tag 2, because the line feed takes index 1. The second line spans y 0 to 32, so its centre
    // is 16, while the first line's is 48.
    expectGlyphAt(label, 2, 10, 0 + 32 - 16);
    EXPECT_EQ(label->getChildByTag(1), nullptr);  // line feeds have no glyph
    EXPECT_TRUE(label->getContentSize().equals(CCSize(20, 64)));

    struct Case { const char* text; float width, height; };
    // The width is the right edge of the widest line, not the sum of advances: W starts at 20 and
    // is 26 wide, giving 46. An empty line between two others still counts, so three lines make
    // 96.
    const Case cases[] = {
        {"A\n", 20, 32},       // a trailing line feed adds no height
        {"\n", 0, 32},
        {"A\n\nB", 20, 96},
        {"AW", 46, 32},        // W is wider than its advance
        {"AB", 40, 32},
    };
    for (const Case& c : cases) {
        label->setString(c.text);
        EXPECT_TRUE(label->getContentSize().equals(CCSize(c.width, c.height)))
            << c.text << ": " << label->getContentSize().width << " x " << label->getContentSize().height;
    }
    EXPECT_STREQ(label->getString(), "AB");
}

TEST_F(LabelGL, KerningPullsThePairTogetherWithinALineOnly)
{
    CCLabelBMFont* plain = CCLabelBMFont::create("AB", m_fnt.c_str());
    CCLabelBMFont* kerned = CCLabelBMFont::create("AV", m_fnt.c_str());
    ASSERT_NE(kerned, nullptr);
    EXPECT_FLOAT_EQ(glyph(plain, 1)->getPosition().x, 30);
    // The pen stands at 20 after A, the pair moves it back by 3, and half a cell more gives 27.
    // The total width shrinks by the same 3.
    EXPECT_FLOAT_EQ(glyph(kerned, 1)->getPosition().x, 27);
    EXPECT_FLOAT_EQ(plain->getContentSize().width, 40);
    EXPECT_FLOAT_EQ(kerned->getContentSize().width, 37);
    EXPECT_EQ(kerned->kerningAmountForFirst('A', 'V'), -3);
    EXPECT_EQ(kerned->kerningAmountForFirst('V', 'A'), 0);

    // The first glyph of a line is not kerned against the line above.
    kerned->setString("A\nV");
    // Kerning against the A above would put it at 7.
    EXPECT_FLOAT_EQ(glyph(kerned, 2)->getPosition().x, 10);
}

TEST_F(LabelGL, CharactersWithoutGlyphTakeNoRoomAndGlyphsAreReused)
{
    // '?' and the two-byte 'é' are not in the font.
    CCLabelBMFont* label = CCLabelBMFont::create("A?\xC3\xA9" "B", m_fnt.c_str());
    ASSERT_NE(label, nullptr);
    // The accented letter is two bytes but one 16-bit unit, so B has index 3. The two characters
    // before it add no width, which leaves B in the second cell with its centre at 30.
    expectGlyphAt(label, 3, 30, 16);
    EXPECT_EQ(label->getChildByTag(1), nullptr);
    EXPECT_EQ(label->getChildByTag(2), nullptr);

    label->setString("ABCD");
    ASSERT_EQ(label->getChildrenCount(), 4u);
    // Kept to show later that the very same sprite comes back.
    CCSprite* d = glyph(label, 3);
    label->setString("AB");
    // A shorter text hides the surplus sprites instead of removing them, so the count stays at 4
    // and a longer text can show them again.
    EXPECT_EQ(label->getChildrenCount(), 4u);
    EXPECT_FALSE(glyph(label, 2)->isVisible());
    EXPECT_FALSE(d->isVisible());
    EXPECT_FLOAT_EQ(label->getContentSize().width, 40);
    label->setString("ABCD");
    EXPECT_EQ(glyph(label, 3), d);
    EXPECT_TRUE(d->isVisible());

    label->setString("");
    for (int tag = 0; tag < 4; ++tag) EXPECT_FALSE(glyph(label, tag)->isVisible());
    EXPECT_TRUE(label->getContentSize().equals(CCSizeZero));
}

TEST_F(LabelGL, WrapsWordsAtTheWidth)
{
    struct Case { const char* text; float width; bool breakWithoutSpace; const char* expected; };
    // Each glyph is 20 wide, so 100 holds five. In "ABC DEF" the E would end at 120, so the line
    // breaks at the last space, which is replaced by a line feed. Breaking inside a word inserts
    // one instead and makes the text longer. A width of 0 or below turns wrapping off.
    const Case cases[] = {
        {"ABC DEF", 100, false, "ABC\nDEF"},
        {"ABC DEF GHI", 100, false, "ABC\nDEF\nGHI"},
        {"ABCDEFGH", 100, false, "ABCDEFGH"},     // a word that starts a line is not broken
        {"ABCDEFGH", 100, true, "ABCDE\nFGH"},    // broken before the first glyph past the width
        {"AB", 10, true, "A\nB"},                 // a glyph alone wider than the width keeps its line
        {"AB\nCD", 100, false, "AB\nCD"},
        {"AB\n\nCD\n", 100, false, "AB\n\nCD\n"},
        {"A?B CD", 60, false, "A?B\nCD"},         // characters without a glyph keep their place
        {"ABC DEF", -1, false, "ABC DEF"},
        {"ABC DEF", 0, false, "ABC DEF"},
    };
    for (const Case& c : cases) {
        ProbeLabel* label = ProbeLabel::make("", m_fnt);
        ASSERT_NE(label, nullptr);
        label->setLineBreakWithoutSpace(c.breakWithoutSpace);
        label->setWidth(c.width);
        label->setString(c.text);
        EXPECT_EQ(label->display(), u16(c.expected)) << c.text << " at " << c.width;
        // Wrapping changes only the display text; the caller gets back the string it set.
        EXPECT_STREQ(label->getString(), c.text);
    }

    // The wrapped text is laid out again: DEF starts the second line.
    ProbeLabel* label = ProbeLabel::make("ABC DEF", m_fnt, 100);
    // D keeps index 4 because the line feed took the place of the space. It opens the lower line,
    // at the same x as A in the upper one.
    expectGlyphAt(label, 4, 10, 16);
    expectGlyphAt(label, 0, 10, 48);
    // The space had a sprite from the layout made before wrapping. Its index now holds a line
    // feed, so that sprite is hidden.
    EXPECT_FALSE(glyph(label, 3)->isVisible());
    EXPECT_TRUE(label->getContentSize().equals(CCSize(60, 64)));

    // Scaling changes the measured widths: at scale 2 "ABC" alone is 120.
    label->setString("ABCD");
    EXPECT_EQ(label->display(), u16("ABCD"));
    label->setLineBreakWithoutSpace(true);
    // At this scale each glyph measures 40, so two fit into 100 and a third would end at 120.
    // Setting the scale alone is enough to wrap the text again.
    label->setScale(2);
    EXPECT_EQ(label->display(), u16("AB\nCD"));
}

TEST_F(LabelGL, AlignmentShiftsEachLineAgainstTheWidestOne)
{
    struct Case { CCTextAlignment alignment; float shortLineShift; };
    // The lines are 40 and 80 wide. The line feed has index 2, so the second line's glyphs run
    // from tag 3 to 6.
    const Case cases[] = {
        {kCCTextAlignmentLeft, 0},
        {kCCTextAlignmentCenter, 20},   // (80 - 40) / 2
        {kCCTextAlignmentRight, 40},    // 80 - 40
    };
    for (const Case& c : cases) {
        CCLabelBMFont* label = CCLabelBMFont::create("AB\nABCD", m_fnt.c_str(), -1, c.alignment);
        ASSERT_NE(label, nullptr);
        expectGlyphAt(label, 0, 10 + c.shortLineShift, 48);
        expectGlyphAt(label, 1, 30 + c.shortLineShift, 48);
        expectGlyphAt(label, 3, 10, 16);   // the widest line does not move
        expectGlyphAt(label, 6, 70, 16);
    }

    // Alignment works on the wrapped lines.
    CCLabelBMFont* label = CCLabelBMFont::create("ABCD EF", m_fnt.c_str(), 90, kCCTextAlignmentRight);
    // At width 90 the text wraps to "ABCD" and "EF". The short line moves by 80 - 40 = 40,
    // measured against the widest line and not the set width, so E is centred at 50 instead of 60.
    expectGlyphAt(label, 5, 50, 16);
    expectGlyphAt(label, 0, 10, 48);

    label->setAlignment(kCCTextAlignmentLeft);
    expectGlyphAt(label, 5, 10, 16);
}

TEST_F(LabelGL, SameAnchorPointDoesNotLayOutAgain)
{
    CCLabelBMFont* label = CCLabelBMFont::create("AB", m_fnt.c_str());
    EXPECT_TRUE(label->getAnchorPoint().equals(CCPoint(0.5f, 0.5f)));
    // Moves a glyph by hand as a marker: a new layout would put it back at its computed place.
    glyph(label, 0)->setPosition(CCPoint(99, 99));
    label->setAnchorPoint(CCPoint(0.5f, 0.5f));
    expectGlyphAt(label, 0, 99, 99);
    label->setAnchorPoint(CCPoint(0, 0));
    expectGlyphAt(label, 0, 10, 16);
}

TEST_F(LabelGL, ColourAndOpacityArePushedIntoTheGlyphs)
{
    CCNodeRGBA* parent = new CCNodeRGBA();
    parent->init();
    // With this set, each colour channel shown is the label's value times the parent's over 255:
    // 255 * 0, 255 * 128 and 0 * 255 give 0, 128 and 0. The label's own colour stays as it was
    // set.
    parent->setCascadeColorEnabled(true);
    parent->setColor(ccc3(0, 128, 255));

    CCLabelBMFont* label = CCLabelBMFont::create("AB", m_fnt.c_str());
    parent->addChild(label);
    label->setColor(ccc3(255, 255, 0));
    EXPECT_EQ(label->getColor().g, 255);
    const ccColor3B& shown = glyph(label, 1)->getDisplayedColor();
    EXPECT_EQ(shown.r, 0);
    EXPECT_EQ(shown.g, 128);
    EXPECT_EQ(shown.b, 0);

    label->setOpacity(128);
    EXPECT_EQ(glyph(label, 0)->getDisplayedOpacity(), 128);

    // Glyphs made later take the label's displayed values.
    label->setString("ABCD");
    EXPECT_EQ(glyph(label, 3)->getDisplayedColor().g, 128);
    EXPECT_EQ(glyph(label, 3)->getDisplayedOpacity(), 128);

    label->setOpacityModifyRGB(true);
    EXPECT_TRUE(glyph(label, 3)->isOpacityModifyRGB());

    // The label passes its colour to the glyphs itself and ignores requests to turn cascading on,
    // so both flags still read false.
    label->setCascadeColorEnabled(true);
    label->setCascadeOpacityEnabled(true);
    EXPECT_FALSE(label->isCascadeColorEnabled());
    EXPECT_FALSE(label->isCascadeOpacityEnabled());
    // Gives up the reference made by new. The label is also held by the pool, which TearDown
    // empties.
    parent->release();
}

// ---- fonts and failures ------------------------------------------------------------

TEST_F(LabelGL, FontsThatCannotBeLoadedAreRefused)
{
    EXPECT_EQ(CCLabelBMFont::create("A", scratchFile("absent.fnt").c_str()), nullptr);

    // The description loads but its atlas image does not.
    const std::string noAtlas = scratchFile("noatlas.fnt");
    writeText(noAtlas, fontText("absent.png"));
    EXPECT_EQ(CCLabelBMFont::create("A", noAtlas.c_str()), nullptr);

    // An atlas named outside the font's folder is refused, though it exists.
    std::filesystem::create_directories(scratchFile("fonts"));
    const std::string climbing = scratchFile("fonts/climbing.fnt");
    writeText(climbing, fontText("../font.png"));
    EXPECT_EQ(CCLabelBMFont::create("A", climbing.c_str()), nullptr);

    // A label without a font lays out nothing until one is set.
    CCLabelBMFont* label = CCLabelBMFont::create();
    ASSERT_NE(label, nullptr);
    // The text is remembered without a font, so setting the font file below lays it out without
    // another setString.
    label->setString("AB");
    EXPECT_EQ(label->getChildrenCount(), 0u);
    label->setFntFile(m_fnt.c_str());
    EXPECT_EQ(std::string(label->getFntFile()), m_fnt);
    EXPECT_EQ(label->getChildrenCount(), 2u);
    expectGlyphAt(label, 1, 30, 16);

    // A bad font later leaves the working one in place.
    label->setFntFile(noAtlas.c_str());
    label->setFntFile(scratchFile("absent.fnt").c_str());
    EXPECT_EQ(std::string(label->getFntFile()), m_fnt);
    // The label holds the cached configuration itself, not a private copy, so loading the same
    // path returns the same object.
    EXPECT_EQ(label->getConfiguration(), FNTConfigLoadFile(m_fnt.c_str()));
    label->setString("ABC");
    expectGlyphAt(label, 2, 50, 16);
}

TEST_F(LabelGL, TextBeyondWhatTheAtlasHoldsShowsTheGlyphsThatFit)
{
    const unsigned int limit = CCTextureAtlas::kCCTextureAtlasMaxCapacity;
    const std::string text(limit + 100, 'A');
    CCLabelBMFont* label = CCLabelBMFont::create(text.c_str(), m_fnt.c_str());
    ASSERT_NE(label, nullptr);
    // Sprites stop at the atlas capacity, while the remaining 100 characters are still measured,
    // as the width below shows.
    EXPECT_EQ(label->getChildrenCount(), limit);
    // The layout still spans the whole text.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 20.0f * text.size());
}

TEST_F(LabelGL, UTF16TextKeepsTheUTF8TextInStep)
{
    CCLabelBMFont* label = CCLabelBMFont::create("AB", m_fnt.c_str());
    // 16-bit text ends with a 0 unit. 0xE9 is one unit here but becomes the two bytes C3 A9 in
    // UTF-8. The font has no glyph for it, so D, at index 2, takes the second cell.
    unsigned short text[] = {'C', 0xE9, 'D', 0};
    label->setString(text, true);
    EXPECT_STREQ(label->getString(), "C\xC3\xA9" "D");
    expectGlyphAt(label, 2, 30, 16);
}

TEST_F(LabelGL, DrawsItsGlyphsFromTheAtlas)
{
    kmMat4 projection;
    kmMat4OrthographicProjection(&projection, 0, kSize, 0, kSize, -1024, 1024);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadMatrix(&projection);
    // The matrix mode is global, so it is switched back for the visit, whose transforms belong on
    // the modelview stack.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    CCLabelBMFont* label = CCLabelBMFont::create("AB", m_fnt.c_str());
    // Makes the position the lower left corner, so the 40 x 32 label starts exactly at (4, 8).
    label->setAnchorPoint(CCPoint(0, 0));
    label->setPosition(CCPoint(4, 8));
    label->setColor(ccc3(255, 0, 0));
    const unsigned int drawsBefore = g_uNumberOfDraws;
    label->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);  // one batch for all glyphs

    // The glyphs cover x 4..44, y 8..40.
    EXPECT_EQ(m_gl->pixel(6, 10), rgba(255, 0, 0, 255));
    EXPECT_EQ(m_gl->pixel(42, 38), rgba(255, 0, 0, 255));
    EXPECT_EQ(m_gl->pixel(2, 10), rgba(0, 0, 0, 255));
    EXPECT_EQ(m_gl->pixel(46, 20), rgba(0, 0, 0, 255));
    EXPECT_EQ(m_gl->pixel(20, 42), rgba(0, 0, 0, 255));
}
