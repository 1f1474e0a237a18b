// Display textures: power-of-two sizes, clearing, cells and pictures composed
// into pictures (y flip, blending, filters, transforms), drawing on the
// screen upright, read-back, the transform frame and the shared scratch
// picture. The screen is the test's frame buffer, one unit per pixel.

#include <gtest/gtest.h>

#include <vector>

#include "CCDirector.h"
#include "CDisplayTexture.h"
#include "CLKContextInfo.h"
#include "CTexture2D.h"
#include "CanvasGLFixture.h"
#include "GLContext.h"
#include "TextStylePrograms.h"
#include "cocoa/CCAutoreleasePool.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "platform/linux/CCEGLView.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;
using velmora::test::rgba;

namespace {

std::vector<unsigned char> solid(int w, int h, uint32_t c)
{
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = c >> 24;
        pixels[i + 1] = c >> 16;
        pixels[i + 2] = c >> 8;
        pixels[i + 3] = c;
    }
    return pixels;
}

class DisplayTextureTest : public CanvasGLFixture<128, 96>
{
protected:
    void FreeExtraContexts() override
    {
        CLKContextInfo::GetCLKContextInfo()->FreeAll(&other);
    }

    // One pixel of a picture in frame-buffer coordinates (row 0 at the bottom).
    static uint32_t at(CDisplayTexture& picture, int x, int y)
    {
        unsigned char p[4] = {1, 2, 3, 4};
        STV_RECT rect;
        rect.x = x;
        rect.y = y;
        rect.width = 1;
        rect.height = 1;
        EXPECT_EQ(0, picture.GetPixelData(p, &rect));
        return rgba(p[0], p[1], p[2], p[3]);
    }

    int other = 0;
};

TEST_F(DisplayTextureTest, WidthAndHeightRoundUpToAPowerOfTwoOfAtLeastTwo)
{
    const struct {
        int valid, pow2;
    } cases[] = {{2048, 2048}, {300, 512}, {1, 2}, {2, 2}, {3, 4}, {64, 64}, {65, 128}};
    for (const auto& c : cases) {
        CDisplayTexture wide(c.valid, 1);
        EXPECT_EQ(c.valid, wide.GetValidWidth());
        EXPECT_EQ(c.pow2, wide.GetWidth()) << c.valid;
        EXPECT_EQ(2, wide.GetHeight());
        CDisplayTexture tall(1, c.valid);
        EXPECT_EQ(c.valid, tall.GetValidHeight());
        EXPECT_EQ(c.pow2, tall.GetHeight()) << c.valid;
    }
}

TEST_F(DisplayTextureTest, StartsTransparentClearsAndReadsBackBottomUp)
{
    CDisplayTexture picture(8, 4);
    std::vector<unsigned char> all(8 * 4 * 4, 7);
    ASSERT_EQ(0, picture.GetPixelData(all.data(), nullptr));
    for (unsigned char v : all) ASSERT_EQ(0, v);

    picture.ClearFBO(255, 128, 0, 255);
    ASSERT_EQ(0, picture.GetPixelData(all.data(), nullptr));
    EXPECT_EQ(rgba(255, 128, 0, 255), rgba(all[0], all[1], all[2], all[3]));
    EXPECT_EQ(rgba(255, 128, 0, 255), at(picture, 7, 3));

    // Only the rectangle is written; a missing buffer or empty area fails.
    std::vector<unsigned char> part(2 * 2 * 4 + 4, 9);
    STV_RECT rect;
    rect.x = 1;
    rect.y = 1;
    rect.width = 2;
    rect.height = 2;
    EXPECT_EQ(0, picture.GetPixelData(part.data(), &rect));
    EXPECT_EQ(255, part[12]);
    EXPECT_EQ(9, part[16]);
    EXPECT_EQ(-1, picture.GetPixelData(nullptr, &rect));
    rect.width = 0;
    EXPECT_EQ(-1, picture.GetPixelData(part.data(), &rect));
}

// Read-back of a rectangle that is not wholly inside the picture would leave
// part of the buffer unwritten and still say success; the caller's pack
// alignment is put back after every read.
TEST_F(DisplayTextureTest, ReadBackOutsideThePictureFailsAndPackingIsRestored)
{
    CDisplayTexture picture(8, 4);
    picture.ClearFBO(10, 20, 30, 40);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    const struct {
        int x, y, width, height;
    } outside[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {7, 0, 2, 1}, {0, 3, 1, 2}, {8, 0, 1, 1}, {0, 0, 9, 4},
                   {2147483647, 0, 1, 1}, {0, 1, 1, 2147483647}};
    for (const auto& o : outside)
    {
        std::vector<unsigned char> buffer(64, 9);
        STV_RECT rect;
        rect.x = o.x;
        rect.y = o.y;
        rect.width = o.width;
        rect.height = o.height;
        EXPECT_EQ(-1, picture.GetPixelData(buffer.data(), &rect)) << o.x << "," << o.y << " " << o.width << "x" << o.height;
        EXPECT_EQ(std::vector<unsigned char>(64, 9), buffer);
    }
    // Rows of an odd width come back packed, whatever the caller's alignment.
    std::vector<unsigned char> rows(3 * 2 * 4 + 4, 9);
    STV_RECT rect;
    rect.x = 5;
    rect.y = 2;
    rect.width = 3;
    rect.height = 2;
    EXPECT_EQ(0, picture.GetPixelData(rows.data(), &rect));
    EXPECT_EQ(40, rows[12 + 3]);
    EXPECT_EQ(9, rows[24]);
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(8, alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

// A caller blending colour and alpha apart gets both pairs of factors back.
TEST_F(DisplayTextureTest, SeparateBlendFactorsOfTheCallerAreRestored)
{
    CDisplayTexture target(16, 16);
    CDisplayTexture source(16, 16);
    std::vector<unsigned char> pixels = solid(4, 4, rgba(255, 0, 0, 255));
    CTexture2D cell(pixels.data(), 4, 4);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(0, target.UpdateTextureToFBOInRect(&cell, 0, 0, 4, 4, 1, 1, true));
    EXPECT_EQ(0, target.UpdateTextureToFBOInRect(&source, 0, 0, 4, 4, 1, 1, true, nullptr));
    target.Draw(0, 0, 4, 4, 0, 1, 0, 1, nullptr);
    cell.Draw(0, 0, 4, 4, 0, 1, 0, 1);
    GLint factors[4] = {};
    glGetIntegerv(GL_BLEND_SRC_RGB, &factors[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &factors[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &factors[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &factors[3]);
    EXPECT_EQ(GL_SRC_ALPHA, factors[0]);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, factors[1]);
    EXPECT_EQ(GL_ONE, factors[2]);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, factors[3]);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
}

// Textures draw through their canvas's opacity filter; when that canvas is
// freed first they keep the filter alive instead of pointing at freed memory.
TEST_F(DisplayTextureTest, TexturesOutliveTheCanvasWhoseFilterTheyUse)
{
    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
    registry->SetCurrentContext(&other);
    std::vector<unsigned char> pixels = solid(4, 4, rgba(255, 0, 0, 255));
    CTexture2D cell(pixels.data(), 4, 4);
    CDisplayTexture picture(8, 8);
    CDisplayTexture source(8, 8);
    source.ClearFBO(0, 0, 255, 255);
    registry->FreeAll(&other);

    cell.SetImageFilter(nullptr, 0.5f);
    EXPECT_EQ(0, picture.UpdateTextureToFBOInRect(&cell, 0, 0, 4, 4, 1, 1, false));
    const uint32_t red = at(picture, 0, 7);
    EXPECT_NEAR(128, int(red >> 24), 1);
    EXPECT_NEAR(128, int(red & 255), 1);

    source.SetImageFilter(nullptr, 1.0f);
    EXPECT_EQ(0, picture.UpdateTextureToFBOInRect(&source, 4, 4, 4, 4, 1, 1, true, nullptr));
    EXPECT_EQ(rgba(0, 0, 255, 255), at(picture, 4, 0));
}

// Made while no canvas is current, a texture still draws (through a filter
// of its own) and leaves nothing in the registry; there is no scratch
// picture without a canvas to own it.
TEST_F(DisplayTextureTest, WithoutACanvasTexturesDrawAndNothingIsRegistered)
{
    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
    registry->SetCurrentContext(nullptr);
    const int before = registry->GetObjectCount();
    {
        std::vector<unsigned char> pixels = solid(4, 4, rgba(0, 255, 0, 255));
        CTexture2D cell(pixels.data(), 4, 4);
        CDisplayTexture picture(4, 4);
        EXPECT_EQ(nullptr, CDisplayTexture::GetTempFBOTexture());
        EXPECT_EQ(0, picture.UpdateTextureToFBOInRect(&cell, 0, 0, 4, 4, 1, 1, false));
        EXPECT_EQ(rgba(0, 255, 0, 255), at(picture, 1, 1));
    }
    EXPECT_EQ(before, registry->GetObjectCount());
    registry->SetCurrentContext(this);
}

TEST_F(DisplayTextureTest, CellLandsAtTheTopAndBlendsOnlyWhenAsked)
{
    const int size = 64;
    CDisplayTexture picture(size, size * 2);
    picture.ClearFBO(255, 255, 255, 255);
    std::vector<unsigned char> half = solid(16, 16, rgba(0, 0, 128, 128));
    CTexture2D cell(half.data(), 16, 16);

    // Blended: premultiplied half blue over white stays opaque.
    EXPECT_EQ(0, picture.UpdateTextureToFBOInRect(&cell, 0, 0, 16, 16, 1, 1, true));
    const int top = size * 2 - 1;
    EXPECT_EQ(rgba(127, 127, 255, 255), at(picture, 0, top));
    EXPECT_EQ(rgba(127, 127, 255, 255), at(picture, 15, top - 15));
    EXPECT_EQ(rgba(255, 255, 255, 255), at(picture, 0, top - 16));
    EXPECT_EQ(rgba(255, 255, 255, 255), at(picture, 16, top));

    // Replaced: the cell's own pixels, through its opacity filter.
    cell.SetImageFilter(nullptr, 0.5f);
    EXPECT_EQ(0, picture.UpdateTextureToFBOInRect(&cell, 32, 32, 16, 16, 1, 1, false));
    cell.SetImageFilter(nullptr, 1.0f);
    const uint32_t got = at(picture, 40, top - 40);
    EXPECT_NEAR(64, int((got >> 8) & 255), 1);
    EXPECT_NEAR(64, int(got & 255), 1);
    EXPECT_EQ(0u, got >> 16);

    // The caller's blending survives both kinds.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(-1, picture.UpdateTextureToFBOInRect(static_cast<CTexture2D*>(nullptr), 0, 0, 1, 1, 1, 1, true));
}

TEST_F(DisplayTextureTest, PictureComposesAtItsPlaceOrMovedByTheTransform)
{
    CDisplayTexture target(64, 64);
    CDisplayTexture source(16, 16);
    source.ClearFBO(0, 200, 0, 255);

    ASSERT_EQ(0, target.UpdateTextureToFBOInRect(&source, 4, 8, 16, 16, 1, 1, true, nullptr));
    EXPECT_EQ(rgba(0, 200, 0, 255), at(target, 4, 64 - 8 - 16));
    EXPECT_EQ(rgba(0, 200, 0, 255), at(target, 19, 64 - 8 - 1));
    EXPECT_EQ(0u, at(target, 3, 64 - 8 - 16));
    EXPECT_EQ(0u, at(target, 4, 64 - 8));

    target.ClearFBO(0, 0, 0, 0);
    LKAffineTransform moved = {1, 0, 0, 1, 10, 0};
    source.SetImageFilter(nullptr, 0.5f);
    ASSERT_EQ(0, target.UpdateTextureToFBOInRect(&source, 4, 8, 16, 16, 1, 1, true, &moved));
    source.SetImageFilter(nullptr, 1.0f);
    EXPECT_EQ(0u, at(target, 13, 64 - 8 - 16));
    const uint32_t got = at(target, 14, 64 - 8 - 16);
    EXPECT_NEAR(100, int((got >> 16) & 255), 1);
    EXPECT_NEAR(128, int(got & 255), 1);
    EXPECT_NE(0u, at(target, 29, 64 - 8 - 1));

    // A picture cannot be its own source.
    EXPECT_EQ(-1, target.UpdateTextureToFBOInRect(&target, 0, 0, 8, 8, 1, 1, true, nullptr));
    EXPECT_EQ(-1, target.UpdateTextureToFBOInRect(static_cast<CDisplayTexture*>(nullptr), 0, 0, 8, 8, 1, 1,
                                                  true, nullptr));
}

TEST_F(DisplayTextureTest, ScreenDrawShowsThePictureUprightAndKeepsBlending)
{
    // Top half red, bottom half blue, in the picture's canvas coordinates.
    CDisplayTexture picture(32, 32);
    std::vector<unsigned char> red = solid(32, 16, rgba(255, 0, 0, 255));
    std::vector<unsigned char> blue = solid(32, 16, rgba(0, 0, 255, 255));
    CTexture2D redHalf(red.data(), 32, 16), blueHalf(blue.data(), 32, 16);
    picture.UpdateTextureToFBOInRect(&redHalf, 0, 0, 32, 16, 1, 1, false);
    picture.UpdateTextureToFBOInRect(&blueHalf, 0, 16, 32, 16, 1, 1, false);

    picture.Draw(0, 0, 32, 32, 0, 1, 0, 1, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(rgba(255, 0, 0, 255), gl.pixel(5, kH - 1));
    EXPECT_EQ(rgba(255, 0, 0, 255), gl.pixel(5, kH - 15));
    EXPECT_EQ(rgba(0, 0, 255, 255), gl.pixel(5, kH - 18));
    EXPECT_EQ(rgba(0, 0, 255, 255), gl.pixel(5, kH - 32));
    EXPECT_EQ(0u, gl.pixel(5, kH - 33));

    // The lower quarter of the picture only, moved right by a transform.
    LKAffineTransform moved = {1, 0, 0, 1, 40, 0};
    picture.Draw(0, 0, 32, 32, 0, 1, 0.75f, 1, &moved);
    EXPECT_EQ(rgba(0, 0, 255, 255), gl.pixel(45, kH - 1));
    EXPECT_EQ(rgba(0, 0, 255, 255), gl.pixel(45, kH - 32));
    EXPECT_EQ(0u, gl.pixel(39, kH - 1));

    // Through the engine texture: upright too, extents from the bottom-left.
    glClear(GL_COLOR_BUFFER_BIT);
    STV_RECT rect;
    rect.x = 80;
    rect.y = 10;
    rect.width = 32;
    rect.height = 32;
    picture.DrawInRect(rect);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(rgba(255, 0, 0, 255), gl.pixel(85, kH - 11));
    EXPECT_EQ(rgba(0, 0, 255, 255), gl.pixel(85, kH - 41));
    EXPECT_EQ(0u, gl.pixel(85, kH - 9));
    picture.DrawInRect(0, 50, 32, 32, 1, 0.25f);
    EXPECT_EQ(rgba(0, 0, 255, 255), gl.pixel(5, kH - 51));
    EXPECT_EQ(rgba(0, 0, 255, 255), gl.pixel(5, kH - 81));
}

TEST_F(DisplayTextureTest, TransformFrameMapsCanvasCornersIntoThePicture)
{
    CDisplayTexture picture(64, 64);
    STV_RECT view;
    view.x = 100;
    view.y = 100;
    view.width = 128;
    view.height = 128;
    // Canvas (120..220, 120..220) shows at picture (10..60, 54..4).
    lkpoint corners[4] = {{120, 120}, {220, 120}, {220, 220}, {120, 220}};
    picture.DrawTransformController(corners, view);
    std::vector<unsigned char> all(64 * 64 * 4);
    ASSERT_EQ(0, picture.GetPixelData(all.data(), nullptr));
    auto coloured = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (all[((y + dy) * 64 + x + dx) * 4 + 3] != 0) return true;
        return false;
    };
    EXPECT_TRUE(coloured(10, 30));
    EXPECT_TRUE(coloured(60, 30));
    EXPECT_TRUE(coloured(30, 54));
    EXPECT_TRUE(coloured(30, 4));
    EXPECT_FALSE(coloured(30, 30));

    // An empty view has no scale: nothing is drawn.
    picture.ClearFBO(0, 0, 0, 0);
    view.width = 0;
    picture.DrawTransformController(corners, view);
    ASSERT_EQ(0, picture.GetPixelData(all.data(), nullptr));
    for (unsigned char v : all) ASSERT_EQ(0, v);
}

TEST_F(DisplayTextureTest, PictureWithoutFrameBufferDoesNothing)
{
    CDisplayTexture empty(0, 0);
    EXPECT_FALSE(empty.IsValid());
    unsigned char p[4] = {};
    EXPECT_EQ(-1, empty.GetPixelData(p, nullptr));
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    empty.ClearFBO(255, 0, 0, 255);
    empty.Draw(0, 0, 10, 10, 0, 1, 0, 1, nullptr);
    EXPECT_EQ(rgba(0, 255, 0, 255), gl.pixel(1, 1));

    // Compositions into or out of it report failure instead of drawing into
    // whatever frame buffer is bound.
    CDisplayTexture real(8, 8);
    std::vector<unsigned char> pixels = solid(4, 4, rgba(255, 0, 0, 255));
    CTexture2D cell(pixels.data(), 4, 4);
    EXPECT_EQ(-1, empty.UpdateTextureToFBOInRect(&cell, 0, 0, 4, 4, 1, 1, true));
    EXPECT_EQ(-1, empty.UpdateTextureToFBOInRect(&real, 0, 0, 4, 4, 1, 1, true, nullptr));
    EXPECT_EQ(-1, real.UpdateTextureToFBOInRect(&empty, 0, 0, 4, 4, 1, 1, true, nullptr));
    EXPECT_EQ(rgba(0, 255, 0, 255), gl.pixel(1, kH - 2));
}

TEST_F(DisplayTextureTest, ScratchPictureIsSharedPerCanvasAndFreedWithIt)
{
    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
    CDisplayTexture* temp = CDisplayTexture::GetTempFBOTexture();
    ASSERT_NE(nullptr, temp);
    EXPECT_EQ(4096, temp->GetValidWidth());
    EXPECT_EQ(4096, temp->GetValidHeight());
    EXPECT_EQ(temp, CDisplayTexture::GetTempFBOTexture());

    registry->SetCurrentContext(&other);
    CDisplayTexture* second = CDisplayTexture::GetTempFBOTexture();
    EXPECT_NE(temp, second);
    registry->FreeAll(&other);
    // The first canvas is current again and still has its own.
    EXPECT_EQ(temp, registry->GetObject(GLOBAL_OBJECT_TEMP_DISPLAY_TEXTURE));
    EXPECT_EQ(temp, CDisplayTexture::GetTempFBOTexture());
    CDisplayTexture::FreeDisplay(nullptr);
}

}  // namespace
