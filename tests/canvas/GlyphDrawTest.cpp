// Glyph draw routines and the text-style programs, drawn into an off-screen
// framebuffer with a pixel projection (one unit per pixel, origin
// bottom-left), blending off so the alpha written can be read back.

#include <gtest/gtest.h>

#include "TestFonts.h"

#include <cmath>
#include <vector>

#include "CLKContextInfo.h"
#include "FTFace.h"
#include FT_OUTLINE_H
#include "FTOutlineGlyph.h"
#include "FTPolygonGlyph.h"
#include "FTTextureFont.h"
#include "FTTextureGlyph.h"
#include "GLContext.h"
#include "GlyphDraw.h"
#include "TextRenderContext.h"
#include "TextStylePrograms.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "platform/CCFileUtils.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;
using velmora::test::rgba;

namespace {

const velmora::test::FontFile kFont{"Liberation Sans"};

class GlyphDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        ccGLInvalidateStateCache();
        ccGLBindVAO(0);
        // The text-style programs belong to a canvas: the fixture stands in.
        CLKContextInfo::GetCLKContextInfo()->SetCurrentContext(this);
        kmMat4 projection;
        kmMat4OrthographicProjection(&projection, 0, kSize, 0, kSize, -1024, 1024);
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadMatrix(&projection);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        for (GLuint page : pages) glDeleteTextures(1, &page);
        CLKContextInfo::GetCLKContextInfo()->FreeAll(this);
        ccDrawFree();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
    }

    TEXT_RENDER_CONTEXT context(unsigned int color, int style = 0)
    {
        TEXT_RENDER_CONTEXT ctx;
        ctx.transform = CCAffineTransformMakeIdentity();
        ctx.color = color;
        ctx.bounds = CCRect(0, 0, 0, 0);
        ctx.textStyle = style;
        return ctx;
    }

    // An alpha-only atlas page as the texture font makes them, with a filled
    // square of full coverage at texels [0, fill).
    GLuint makePage(int fill = 0)
    {
        GLuint page = 0;
        glGenTextures(1, &page);
        ccGLBindTexture2D(page);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        std::vector<unsigned char> texels(kPage * kPage, 0);
        for (int y = 0; y < fill; y++)
            for (int x = 0; x < fill; x++) texels[y * kPage + x] = 255;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, kPage, kPage, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
        ccGLBindTexture2D(0);
        pages.push_back(page);
        return page;
    }

    FT_GlyphSlot loadGlyph(FTFace& face, unsigned int code, unsigned int size, FT_Int flags)
    {
        face.Size(size, 72);
        return face.Glyph(FT_Get_Char_Index(*face.Face(), code), flags);
    }

    int countLit(uint8_t minAlpha = 1)
    {
        std::vector<uint8_t> px = gl.readPixels();
        int n = 0;
        for (size_t i = 3; i < px.size(); i += 4) n += px[i] >= minAlpha;
        return n;
    }

    static constexpr int kSize = 128;
    static constexpr int kPage = 1024;
    velmora::test::GLContext gl{kSize, kSize};
    std::vector<GLuint> pages;
};

TEST_F(GlyphDrawTest, TextureQuadIsTransformedColouredAndBounded)
{
    GLuint page = makePage(64);
    TEXT_RENDER_CONTEXT ctx = context(0x80FF0000);
    ctx.transform = CCAffineTransformMake(2, 0, 0, 2, 10, 20);

    // A quad of 8 x 8 glyph pixels with its top-left corner at (0, 8).
    float vertices[8] = {0, 8, 0, 0, 8, 8, 8, 0};
    float texCoords[8] = {0, 0, 0, 0.05f, 0.05f, 0, 0.05f, 0.05f};
    myDrawTexture(page, vertices, texCoords, &ctx);

    const float expected[8] = {10, 36, 10, 20, 26, 36, 26, 20};
    for (int i = 0; i < 8; i++) EXPECT_FLOAT_EQ(vertices[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(ctx.bounds.origin.x, 10);
    EXPECT_FLOAT_EQ(ctx.bounds.origin.y, 20);
    EXPECT_FLOAT_EQ(ctx.bounds.size.width, 16);
    EXPECT_FLOAT_EQ(ctx.bounds.size.height, 16);

    // Blue at alpha 128 reaches the style program as (0, 0, 1, 128/255).
    EXPECT_FLOAT_EQ(sm_tColor.r, 0.0f);
    EXPECT_FLOAT_EQ(sm_tColor.b, 1.0f);
    EXPECT_FLOAT_EQ(sm_tColor.a, 128.0f / 255.0f);
    CCGLProgram* program = GetTextStyleProgram(0);
    ASSERT_NE(program, nullptr);
    GLfloat sent[4];
    glGetUniformfv(program->getProgram(), program->getUniformLocationForName("u_color"), sent);
    EXPECT_FLOAT_EQ(sent[2], 1.0f);
    EXPECT_FLOAT_EQ(sent[3], 128.0f / 255.0f);
    // Premultiplied, as every canvas picture holds colour.
    EXPECT_EQ(gl.pixel(18, 28), rgba(0, 0, 128, 128));
    EXPECT_EQ(gl.pixel(8, 28), rgba(0, 0, 0, 0));

    // A later quad widens the bounds.
    float second[8] = {20, 30, 20, 25, 25, 30, 25, 25};
    myDrawTexture(page, second, texCoords, &ctx);
    EXPECT_FLOAT_EQ(ctx.bounds.origin.x, 10);
    EXPECT_FLOAT_EQ(ctx.bounds.origin.y, 20);
    EXPECT_FLOAT_EQ(ctx.bounds.size.width, 60 - 10);
    EXPECT_FLOAT_EQ(ctx.bounds.size.height, 80 - 20);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(GlyphDrawTest, StyleProgramsAreMadeOnceAndUnknownStylesDrawNothing)
{
    InitMyProgram();
    CCGLProgram* style0 = GetTextStyleProgram(0);
    CCGLProgram* style11 = GetTextStyleProgram(11);
    ASSERT_NE(style0, nullptr);
    ASSERT_NE(style11, nullptr);
    EXPECT_NE(style0, style11);
    InitMyProgram();
    EXPECT_EQ(GetTextStyleProgram(0), style0);
    EXPECT_EQ(GetTextStyleProgram(11), style11);
    EXPECT_EQ(GetTextStyleProgram(5), nullptr);

    // Style 5 has no program: the area is recorded, nothing is drawn.
    GLuint page = makePage(64);
    TEXT_RENDER_CONTEXT ctx = context(0xFFFFFFFF, 5);
    float vertices[8] = {10, 40, 10, 10, 40, 40, 40, 10};
    float texCoords[8] = {0, 0, 0, 0.05f, 0.05f, 0, 0.05f, 0.05f};
    myDrawTexture(page, vertices, texCoords, &ctx);
    EXPECT_FLOAT_EQ(ctx.bounds.size.width, 30);
    EXPECT_EQ(countLit(), 0);
}

TEST_F(GlyphDrawTest, ElementsAndPolygonsDrawInTheContextColour)
{
    TEXT_RENDER_CONTEXT ctx = context(0xFF0000FF);  // opaque red
    ctx.transform = CCAffineTransformMake(1, 0, 0, 1, 50, 0);

    unsigned int draws = g_uNumberOfDraws;
    const float xs[3] = {0, 40, 0};
    const float ys[3] = {0, 0, 40};
    myccDrawElements(xs, ys, 3, GL_TRIANGLES, &ctx);
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    EXPECT_EQ(gl.pixel(55, 5), rgba(255, 0, 0, 255));
    EXPECT_EQ(gl.pixel(5, 5), rgba(0, 0, 0, 0));

    // An open polyline has no closing edge; a closed one has.
    struct Case
    {
        bool closed;
        bool closingEdgeLit;
    };
    for (Case c : {Case{false, false}, Case{true, true}})
    {
        glClear(GL_COLOR_BUFFER_BIT);
        TEXT_RENDER_CONTEXT green = context(0xFF00FF00);
        const float px[3] = {10.5f, 10.5f, 100.5f};
        const float py[3] = {100.5f, 10.5f, 10.5f};
        myccDrawPoly(px, py, 3, c.closed, &green);
        EXPECT_EQ(gl.pixel(10, 50), rgba(0, 255, 0, 255)) << c.closed;
        EXPECT_EQ(gl.pixel(55, 55) != rgba(0, 0, 0, 0), c.closingEdgeLit) << c.closed;
    }

    // Without a context nothing is drawn (and nothing is read from it).
    glClear(GL_COLOR_BUFFER_BIT);
    draws = g_uNumberOfDraws;
    float vertices[8] = {10, 40, 10, 10, 40, 40, 40, 10};
    float texCoords[8] = {0};
    myDrawTexture(makePage(), vertices, texCoords, nullptr);
    myccDrawElements(xs, ys, 3, GL_TRIANGLES, nullptr);
    myccDrawPoly(xs, ys, 3, true, nullptr);
    myccDrawSolidPoly(xs, ys, 3, nullptr);
    EXPECT_EQ(g_uNumberOfDraws, draws);
    EXPECT_EQ(countLit(), 0);
}

TEST_F(GlyphDrawTest, TextureGlyphUploadsItsBitmapAndDrawsAtThePen)
{
    FTFace face(kFont);
    ASSERT_EQ(face.Error(), 0);
    FT_GlyphSlot slot = loadGlyph(face, 'I', 60, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    ASSERT_NE(slot, nullptr);
    GLuint page = makePage();
    FTTextureGlyph glyph(slot, (int)page, 3, 3, kPage, kPage);
    ASSERT_EQ(glyph.Error(), 0);
    int width = (int)slot->bitmap.width;
    int height = (int)slot->bitmap.rows;
    int left = slot->bitmap_left;
    int top = slot->bitmap_top;
    ASSERT_GT(width, 4);

    // The bitmap sits at texel (3, 3) of the page.
    std::vector<unsigned char> texels(kPage * kPage);
    ccGLBindTexture2D(page);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels[(3 + height / 2) * kPage + 3 + width / 2], 255);
    EXPECT_EQ(texels[2 * kPage + 2], 0);

    struct Case
    {
        int style;
        bool stemCentreLit;
    };
    for (Case c : {Case{0, true}, Case{11, false}})
    {
        glClear(GL_COLOR_BUFFER_BIT);
        TEXT_RENDER_CONTEXT ctx = context(0xFFFFFFFF, c.style);
        glyph.SetRenderContext(&ctx);
        const FTPoint& advance = glyph.Render(FTPoint(20.4, 30.7), 0);
        EXPECT_FLOAT_EQ(advance.Xf(), slot->advance.x / 64.0f);

        float dx = std::floor(left + 20.4f);
        float dy = std::floor(top + 30.7f);
        EXPECT_FLOAT_EQ(ctx.bounds.origin.x, dx) << c.style;
        EXPECT_FLOAT_EQ(ctx.bounds.origin.y, dy - height) << c.style;
        EXPECT_FLOAT_EQ(ctx.bounds.size.width, (float)width) << c.style;
        EXPECT_FLOAT_EQ(ctx.bounds.size.height, (float)height) << c.style;

        // Style 11 keeps only the rim of the stem.
        uint32_t centre = gl.pixel((int)dx + width / 2, (int)dy - height / 2);
        EXPECT_EQ((centre & 0xFF) > 200, c.stemCentreLit) << c.style;
        EXPECT_GT(countLit(64), 2 * height) << c.style;
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(GlyphDrawTest, EmptyOrMisplacedBitmapsDrawNothing)
{
    FTFace face(kFont);
    ASSERT_EQ(face.Error(), 0);
    GLuint page = makePage();

    // A space: an empty quad at its corner, and the pen still moves.
    FT_GlyphSlot slot = loadGlyph(face, ' ', 40, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    ASSERT_NE(slot, nullptr);
    FTTextureGlyph space(slot, (int)page, 3, 3, kPage, kPage);
    TEXT_RENDER_CONTEXT ctx = context(0xFFFFFFFF);
    space.SetRenderContext(&ctx);
    EXPECT_GT(space.Render(FTPoint(10, 20), 0).X(), 0.0);
    EXPECT_FLOAT_EQ(ctx.bounds.origin.x, std::floor(slot->bitmap_left + 10.0f));
    EXPECT_FLOAT_EQ(ctx.bounds.size.width, 0.0f);
    EXPECT_FLOAT_EQ(ctx.bounds.size.height, 0.0f);

    // A bitmap that would cross the page's edge is not copied and not drawn.
    slot = loadGlyph(face, 'W', 40, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    ASSERT_NE(slot, nullptr);
    FTTextureGlyph edge(slot, (int)page, kPage - 5, 3, kPage, kPage);
    ctx = context(0xFFFFFFFF);
    edge.SetRenderContext(&ctx);
    edge.Render(FTPoint(10, 20), 0);
    EXPECT_EQ(countLit(), 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(GlyphDrawTest, PolygonGlyphFillsAndOutlineGlyphTracesTheOutsetShape)
{
    FTFace face(kFont);
    ASSERT_EQ(face.Error(), 0);
    FT_GlyphSlot slot = loadGlyph(face, 'I', 80, FT_LOAD_NO_HINTING);
    ASSERT_NE(slot, nullptr);
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // The stem in pixels, drawn with the pen at (30, 20).
    float x0 = box.xMin / 64.0f + 30, x1 = box.xMax / 64.0f + 30;
    float yMid = (box.yMin + box.yMax) / 128.0f + 20;
    int centreX = (int)((x0 + x1) / 2);

    struct Case
    {
        bool polygon;
        float outset;
        bool centreLit;
        bool outsideLit;  // two pixels left of the stem
    };
    const Case cases[] = {{true, 0.0f, true, false}, {true, 3.0f, true, true}, {false, 0.0f, false, false}};
    for (const Case& c : cases)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        FTGlyph* glyph = c.polygon ? static_cast<FTGlyph*>(new FTPolygonGlyph(slot, c.outset, true))
                                   : static_cast<FTGlyph*>(new FTOutlineGlyph(slot, c.outset, true));
        TEXT_RENDER_CONTEXT ctx = context(0xFFFF0000);  // opaque blue
        glyph->SetRenderContext(&ctx);
        glyph->Render(FTPoint(30, 20), 0);
        delete glyph;
        EXPECT_EQ(gl.pixel(centreX, (int)yMid) == rgba(0, 0, 255, 255), c.centreLit) << c.polygon << c.outset;
        EXPECT_EQ(gl.pixel((int)x0 - 2, (int)yMid) != rgba(0, 0, 0, 0), c.outsideLit) << c.polygon << c.outset;
        // Every kind draws something at the stem's edge.
        EXPECT_GT(countLit(), 50) << c.polygon << c.outset;
    }
}

// Text reaches the canvas pictures premultiplied: drawn by the texture font
// itself (its own blending) into a transparent target, white text leaves
// colour equal to alpha, and alpha equal to the glyph's coverage times the
// colour's alpha, not coverage squared.
TEST_F(GlyphDrawTest, TextureFontDrawsPremultipliedTextWithCoverageAlpha)
{
    FTFace face(kFont);
    FT_GlyphSlot slot = loadGlyph(face, 'O', 48, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& coverage = slot->bitmap;
    const int left = slot->bitmap_left;
    const int top = slot->bitmap_top;
    ASSERT_GT(coverage.width, 10u);

    FTTextureFont font(kFont);
    ASSERT_TRUE(font.FaceSize(48, 72));
    struct Case
    {
        int style;
        unsigned int alpha;
    };
    for (Case c : {Case{0, 255}, Case{0, 128}, Case{11, 255}})
    {
        glClear(GL_COLOR_BUFFER_BIT);
        TEXT_RENDER_CONTEXT ctx = context((c.alpha << 24) | 0xFFFFFF, c.style);
        font.SetRenderContext(&ctx);
        font.Render("O", -1, FTPoint(20, 30));
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the font restores the blending it found";

        int edges = 0;
        for (int j = 0; j < static_cast<int>(coverage.rows); ++j)
        {
            for (int i = 0; i < static_cast<int>(coverage.width); ++i)
            {
                // Bitmap row j lies at GL row top + 30 - 1 - j.
                const uint32_t p = gl.pixel(20 + left + i, 30 + top - 1 - j);
                const int r = static_cast<int>(p >> 24);
                const int a = static_cast<int>(p & 0xFF);
                ASSERT_NEAR(r, a, 1) << "style " << c.style << " at " << i << ", " << j;
                if (c.style != 0)
                    continue;
                const int cover = coverage.buffer[j * coverage.pitch + i];
                ASSERT_NEAR(a, cover * static_cast<int>(c.alpha) / 255, 2)
                    << "alpha " << c.alpha << " at " << i << ", " << j;
                edges += cover > 20 && cover < 235;
            }
        }
        if (c.style == 0)
            EXPECT_GT(edges, 20) << "the test must see the glyph's soft edge";
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A style that could not be built is remembered with its canvas only: a new
// canvas, even at the address of one that is gone, tries again.
TEST_F(GlyphDrawTest, FailedTextStyleIsRetriedByTheNextCanvas)
{
    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    CCDictionary* lookup = CCDictionary::create();
    lookup->setObject(CCString::create("no-such-textstyle11.fsh"), "textstyle11.fsh");
    files->purgeCachedEntries();
    files->setFilenameLookupDictionary(lookup);
    testing::internal::CaptureStdout();
    InitMyProgram();
    InitMyProgram();
    const std::string said = testing::internal::GetCapturedStdout();
    files->setFilenameLookupDictionary(CCDictionary::create());
    files->purgeCachedEntries();

    EXPECT_NE(GetTextStyleProgram(0), nullptr);
    EXPECT_EQ(GetTextStyleProgram(11), nullptr);
    EXPECT_EQ(said.find("text style 11 has no program"), said.rfind("text style 11 has no program"))
        << "reported once: " << said;

    // The canvas goes; the next one takes its address.
    registry->FreeAll(this);
    registry->SetCurrentContext(this);
    InitMyProgram();
    EXPECT_NE(GetTextStyleProgram(11), nullptr);
}

// Shared objects belong to a canvas: with none current nothing is made that
// nobody would release, and textures still draw through a filter of their own.
TEST_F(GlyphDrawTest, WithoutACanvasNothingIsLeftOwnerless)
{
    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
    registry->SetCurrentContext(nullptr);
    const int before = registry->GetObjectCount();
    InitMyProgram();
    EXPECT_EQ(GetTextStyleProgram(0), nullptr);
    EXPECT_EQ(registry->GetObjectCount(), before);
    OBJECT_INFO_SAVE info;
    info.nID = GLOBAL_OBJECT_TEMP_DISPLAY_TEXTURE;
    info.pObject = this;
    EXPECT_FALSE(registry->Save(info));
    EXPECT_EQ(registry->GetObjectCount(), before);
    EXPECT_TRUE(registry->GetContexts().empty() || registry->GetContexts().back() != nullptr);
    registry->SetCurrentContext(this);
}

}  // namespace
