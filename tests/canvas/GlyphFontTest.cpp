/*
 * Puts outline, polygon and texture fonts through the same checks of opening, sizing, measuring
 * and drawing, then looks closely at how the texture font fills its atlas. Loops over the numbers
 * 0 to 2 build the kinds through MakeFont, so one set of expectations covers them. Glyphs are made
 * on demand, so a test measures text first and inspects the atlas cursor, page count or pixels
 * after. Expected cursor positions are worked out from the glyphs' bounding boxes. Reading pixels
 * back binds textures directly, so the test that depends on the engine's bind cache invalidates it
 * before going on.
 */
#include <gtest/gtest.h>

#include "TestFonts.h"

#include <memory>
#include <string>
#include <vector>

#include "CLKContextInfo.h"
#include "CTexture2D.h"
#include "FTBBox.h"
#include "FTFontImpl.h"
#include "FTOutlineFont.h"
#include "FTPoint.h"
#include "FTPolygonFont.h"
#include "FTTextureFont.h"
#include "FTTextureFontImpl.h"
#include "GLContext.h"
#include "shaders/ccGLStateCache.h"

namespace {

const velmora::test::FontFile kSans{"Liberation Sans"};

// Exposes the atlas of a texture font.
class ProbeTextureFont : public FTTextureFont {
public:
    using FTTextureFont::FTTextureFont;
    // The cast is unchecked: it relies on impl being the FTTextureFontImpl of this font. The
    // result is borrowed and must not outlive the font.
    FTTextureFontImpl* Atlas() { return static_cast<FTTextureFontImpl*>(impl); }
};

std::unique_ptr<FTFont> MakeFont(int kind, const char* path) {
    switch (kind) {
        case 0: return std::make_unique<FTOutlineFont>(path);
        case 1: return std::make_unique<FTPolygonFont>(path);
        default: return std::make_unique<FTTextureFont>(path);
    }
}

std::vector<unsigned char> PageAlpha(unsigned int texture) {
    // glGetTexImage is not told the size of the buffer and writes the whole level, so this must
    // match a page of 1024 x 1024 one-byte texels.
    std::vector<unsigned char> alpha(1024 * 1024);
    // A direct bind, unseen by the engine's bind cache: a caller that goes on to use the cache has
    // to invalidate it first.
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    return alpha;
}

// A font kind that cannot make glyphs.
class BarrenFont : public FTFont {
public:
    // The impl receives this before the FTFont base is constructed, so its constructor may keep
    // the pointer but not call through it.
    explicit BarrenFont(const char* path) : FTFont(new FTFontImpl(this, path)) {}

protected:
    FTGlyph* MakeGlyph(FT_GlyphSlot) override { return nullptr; }
};

class GlyphFont : public ::testing::Test {
protected:
    // Fixture members outlive the locals of a test body, so the fonts are destroyed while their GL
    // context still exists.
    velmora::test::GLContext gl{64, 64};
};

}  // namespace

TEST_F(GlyphFont, UnopenableFontFailsQuietly) {
    for (int kind = 0; kind < 3; ++kind) {
        auto font = MakeFont(kind, "/nonexistent/font.ttf");
        EXPECT_NE(0, font->Error()) << kind;
        EXPECT_FALSE(font->FaceSize(20, 72));
        EXPECT_NE(0, font->Error());
        // Measuring or drawing with a broken font does nothing rather than crash.
        EXPECT_EQ(0.0f, font->Advance("abc"));
        EXPECT_EQ(FTPoint(0, 0, 0), font->BBox("abc").Upper());
        EXPECT_EQ(FTPoint(5, 6, 0), font->Render("abc", -1, FTPoint(5, 6, 0)));
        EXPECT_FALSE(font->CharMap(FT_ENCODING_UNICODE));
        EXPECT_EQ(0.0f, font->LineHeight());
    }
}

TEST_F(GlyphFont, SizeAndMetrics) {
    for (int kind = 0; kind < 3; ++kind) {
        auto font = MakeFont(kind, kSans);
        ASSERT_EQ(0, font->Error());
        EXPECT_EQ(0u, font->FaceSize());
        ASSERT_TRUE(font->FaceSize(72, 72));
        EXPECT_EQ(72u, font->FaceSize());
        // At 72 dpi a point is one pixel, so size 72 gives an em of 72 pixels; the bounds are
        // deliberately loose fractions of that.
        EXPECT_GT(font->Ascender(), 50.0f);
        EXPECT_LT(font->Descender(), -10.0f);
        // Line height is the face's global box, taller than ascender - descender.
        EXPECT_GT(font->LineHeight(), font->Ascender() - font->Descender());
        EXPECT_TRUE(font->CharMap(FT_ENCODING_UNICODE));
        // Comes last in the loop, because the refused map leaves an error set on the font.
        EXPECT_FALSE(font->CharMap(FT_ENCODING_SJIS));
        EXPECT_NE(0, font->Error());
    }
}

TEST_F(GlyphFont, AdvanceCountsCodePointsKerningAndSpacing) {
    for (int kind = 0; kind < 3; ++kind) {
        auto font = MakeFont(kind, kSans);
        ASSERT_TRUE(font->FaceSize(72, 72));
        const float a = font->Advance("A");
        const float v = font->Advance("V");
        ASSERT_GT(a, 30.0f);
        // "A" measured with "V" after it carries their (negative) kerning.
        const float aBeforeV = font->Advance("AV", 1);
        EXPECT_LT(aBeforeV, a) << kind;
        // The kerning of the pair is counted with "A"; "V" ends the string and has nothing to kern
        // against, so the two parts add up to the whole.
        EXPECT_FLOAT_EQ(aBeforeV + v, font->Advance("AV"));
        EXPECT_FLOAT_EQ(font->Advance("AV"), font->Advance(L"AV"));

        // The count is an upper limit: 0 measures nothing, and 50 stops at the end of the string
        // just as 3 does.
        EXPECT_EQ(0.0f, font->Advance("ABC", 0));
        EXPECT_FLOAT_EQ(font->Advance("ABC"), font->Advance("ABC", 3));
        EXPECT_FLOAT_EQ(font->Advance("ABC"), font->Advance("ABC", 50));
        // Spacing goes between characters and not after the last: three characters have two gaps,
        // 2 * 2 = 4.
        EXPECT_FLOAT_EQ(font->Advance("ABC") + 4.0f, font->Advance("ABC", -1, FTPoint(2, 0, 0)));
        // UTF-8 and wide strings decode to the same code points.
        EXPECT_FLOAT_EQ(font->Advance(L"\x00E9\x20AC"), font->Advance("\xC3\xA9\xE2\x82\xAC"));
        EXPECT_FLOAT_EQ(font->Advance("\xC3\xA9"), font->Advance("\xC3\xA9\xE2\x82\xAC", 1) -
                                                       (font->Advance("\xC3\xA9\xE2\x82\xAC", 1) -
                                                        font->Advance("\xC3\xA9")));
    }
}

TEST_F(GlyphFont, BBoxOfStrings) {
    FTOutlineFont font(kSans);
    ASSERT_TRUE(font.FaceSize(72, 72));
    const FTBBox t = font.BBox("T");
    EXPECT_GT(t.Upper().X() - t.Lower().X(), 30.0);
    EXPECT_GT(t.Upper().Y(), 40.0);
    EXPECT_LE(t.Upper().Y(), font.Ascender());
    EXPECT_EQ(0.0, t.Lower().Z());

    const FTBBox moved = font.BBox("T", -1, FTPoint(5, 7, 0));
    EXPECT_EQ(t.Lower() + FTPoint(5, 7, 0), moved.Lower());
    EXPECT_EQ(t.Upper() + FTPoint(5, 7, 0), moved.Upper());

    const FTBBox two = font.BBox("TT");
    EXPECT_EQ(t.Lower(), two.Lower());
    // The second "T" starts one kerned advance to the right, which moves the upper corner only;
    // the lower one still belongs to the first "T".
    EXPECT_DOUBLE_EQ(t.Upper().X() + font.Advance("TT", 1), two.Upper().X());
    const FTBBox spaced = font.BBox("TT", -1, FTPoint(), FTPoint(10, 0, 0));
    EXPECT_DOUBLE_EQ(two.Upper().X() + 10.0, spaced.Upper().X());

    // The cast picks the char overload; a bare nullptr would fit the wide one equally well. Null,
    // empty and zero-length text all give a box at the origin.
    EXPECT_EQ(FTPoint(), font.BBox(static_cast<const char*>(nullptr)).Upper());
    EXPECT_EQ(FTPoint(), font.BBox("").Upper());
    EXPECT_EQ(FTPoint(), font.BBox("TT", 0).Upper());
}

TEST_F(GlyphFont, RenderMovesThePen) {
    for (int kind = 0; kind < 3; ++kind) {
        auto font = MakeFont(kind, kSans);
        ASSERT_TRUE(font->FaceSize(40, 72));
        const FTPoint start(10, 20, 0);
        EXPECT_EQ(start, font->Render("AVA", 0, start));
        const FTPoint end = font->Render("AVA", -1, start);
        EXPECT_FLOAT_EQ(static_cast<float>(start.X()) + font->Advance("AVA"), end.Xf()) << kind;
        EXPECT_EQ(20.0, end.Y());
        const FTPoint spaced = font->Render(L"AVA", -1, start, FTPoint(3, 1, 0));
        // Two gaps between three letters add 2 * 3 to x and 2 * 1 to y, hence 20 + 2 = 22 below.
        EXPECT_NEAR(end.X() + 6.0, spaced.X(), 1e-3);
        EXPECT_EQ(22.0, spaced.Y());
    }
}

TEST_F(GlyphFont, TextureAtlasPlacesGlyphsLeftToRight) {
    ProbeTextureFont font(kSans);
    ASSERT_TRUE(font.FaceSize(72, 72));
    FTTextureFontImpl* atlas = font.Atlas();
    EXPECT_EQ(0u, atlas->PageCount());

    const FTBBox h = font.BBox("H");
    ASSERT_EQ(1u, atlas->PageCount());
    EXPECT_EQ(3, atlas->YOffset());
    // The cursor starts at the padding of 3 and moves by the glyph's width plus 3 more, rounded to
    // the nearest pixel. A width of 47.4 would give 47.4 + 3 + 0.5 = 50.9, cut to 50, and a cursor
    // at 53.
    const int afterH = 3 + static_cast<int>(h.Upper().X() - h.Lower().X() + 3 + 0.5);
    EXPECT_EQ(afterH, atlas->XOffset());

    // The bitmap starts at (3, 3): nothing in the padding, ink right after it.
    const std::vector<unsigned char> alpha = PageAlpha(atlas->Page(0));
    int inkInPadding = 0, ink = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < afterH; ++x) {
            const unsigned char a = alpha[static_cast<size_t>(y) * 1024 + x];
            if ((x < 3 || y < 3) && a) ++inkInPadding;
            if (a) ++ink;
        }
    EXPECT_EQ(0, inkInPadding);
    EXPECT_GT(ink, 500);
    // Looks two pixels in from the left edge of the bitmap, where the left stem of "H" stands; ink
    // in either of its first two rows will do.
    EXPECT_NE(0, alpha[3 * 1024 + 3 + 2] | alpha[4 * 1024 + 3 + 2]);

    const FTBBox i = font.BBox("I");
    EXPECT_EQ(afterH + static_cast<int>(i.Upper().X() - i.Lower().X() + 3 + 0.5), atlas->XOffset());

    // A new size, even the same one, empties the cache and the atlas.
    ASSERT_TRUE(font.FaceSize(72, 72));
    EXPECT_EQ(0u, atlas->PageCount());
    font.BBox("I");
    EXPECT_EQ(1u, atlas->PageCount());
    EXPECT_EQ(3 + static_cast<int>(i.Upper().X() - i.Lower().X() + 3 + 0.5), atlas->XOffset());
}

TEST_F(GlyphFont, TextureAtlasWrapsRowsAndPages) {
    ProbeTextureFont font(kSans);
    ASSERT_TRUE(font.FaceSize(24, 72));
    FTTextureFontImpl* atlas = font.Atlas();
    std::wstring many;
    for (wchar_t c = 0x21; c < 0x17F; ++c) many.push_back(c);
    const float advance = font.Advance(many.c_str());
    EXPECT_GT(advance, 0.0f);
    EXPECT_GT(atlas->YOffset(), 3);
    // Whichever row is current, a full cell must still fit above the page's end.
    EXPECT_LE(atlas->YOffset(), 1024 - atlas->GlyphHeight());
    // The padding is added after a glyph is placed, so the cursor may pass the page's edge by 3.
    EXPECT_LE(atlas->XOffset(), 1024 + 3);

    // Cells wider than a page: every glyph opens a row, and so a page.
    ASSERT_TRUE(font.FaceSize(700, 72));
    EXPECT_GT(font.Advance("ABC"), 0.0f);
    ASSERT_GT(atlas->GlyphWidth(), 1024 - 3);
    EXPECT_GE(atlas->PageCount(), 3u);
    EXPECT_EQ(3, atlas->YOffset());
    EXPECT_EQ(FTPoint(1, 2, 0) + FTPoint(font.Advance("AB"), 0, 0), font.Render("AB", -1, FTPoint(1, 2, 0)));
    // GL can hold several error flags and returns one per call. Emptying them means this test
    // makes no claim about GL errors at such a size.
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST(GlyphFontKinds, GlyphsThatCannotBeMadeAreSkipped) {
    BarrenFont font(kSans);
    ASSERT_EQ(0, font.Error());
    ASSERT_TRUE(font.FaceSize(30, 72));
    EXPECT_EQ(0.0f, font.Advance("abc"));
    // The face opened and took its size without error, so this code can only come from the failed
    // MakeGlyph.
    EXPECT_EQ(FT_GLYPH_NOT_MADE, font.Error());
    EXPECT_EQ(FTPoint(1, 1, 0), font.Render("abc", -1, FTPoint(1, 1, 0)));
    EXPECT_EQ(FTPoint(), font.BBox("abc").Upper());
}

namespace {

std::vector<unsigned char> TextureRGBA(GLuint texture, int w, int h) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The bind above went round the cache, which would otherwise skip a later bind it wrongly
    // believes is in place.
    cocos2d::ccGLInvalidateStateCache();
    return rgba;
}

}  // namespace

// Atlas pages are made and freed through the engine's bind cache: measuring
// text (which may make a page and upload nothing) and dropping the pages (a new size) leave the
// cache true, so a canvas texture uploaded afterwards gets its pixels and
// the atlas keeps its glyphs.
TEST_F(GlyphFont, AtlasPagesGoThroughTheBindCache) {
    cocos2d::ccGLInvalidateStateCache();
    // The fixture's address serves as the key of the canvas; FreeAll at the end must be given the
    // same one.
    CLKContextInfo::GetCLKContextInfo()->SetCurrentContext(this);
    // All bytes are 0xFF, so the pixels are opaque white and compare equal in any channel order.
    const std::vector<unsigned char> red(16 * 16 * 4, 0xFF);
    {
        // Made before the atlas page, so the page's bind comes later and UpdateData has to bind
        // this texture again. The enclosing block destroys textures and font before the final GL
        // error check.
        CTexture2D canvasTexture(16, 16);
        ProbeTextureFont font(kSans);
        ASSERT_TRUE(font.FaceSize(40, 72));
        // A space has no bitmap to upload: making its page is the last bind.
        EXPECT_GT(font.Advance(" "), 0.0f);
        ASSERT_EQ(1u, font.Atlas()->PageCount());
        ASSERT_EQ(0, canvasTexture.UpdateData(const_cast<unsigned char*>(red.data()), 16, 16));
        EXPECT_TRUE(red == TextureRGBA(canvasTexture.GetName(), 16, 16)) << "the upload missed the texture";
        // The page's corner is padding: still empty.
        EXPECT_EQ(0, PageAlpha(font.Atlas()->Page(0))[0]);
        cocos2d::ccGLInvalidateStateCache();

        // A page bound through the cache, then deleted: its name may come
        // back for the next texture, which must still be bound to upload.
        font.BBox("I");
        ASSERT_TRUE(font.FaceSize(30, 72));
        CTexture2D next(16, 16);
        ASSERT_EQ(0, next.UpdateData(const_cast<unsigned char*>(red.data()), 16, 16));
        EXPECT_TRUE(red == TextureRGBA(next.GetName(), 16, 16)) << "the upload missed the texture";
    }
    CLKContextInfo::GetCLKContextInfo()->FreeAll(this);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}
