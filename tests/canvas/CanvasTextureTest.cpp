// The canvas texture: exact sizes, uploads, frame-buffer draws with the
// y flip and the opacity filter, screen draws that keep the caller's
// blending, the centring origin and the transform controller. Everything is
// drawn straight into the test's frame buffer (one unit per pixel, origin
// bottom-left), with blending off unless a case needs it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCDirector.h"
#include "CLKContextInfo.h"
#include "CTexture2D.h"
#include "CanvasGLFixture.h"
#include "GLContext.h"
#include "ScratchHome.h"
#include "TextStylePrograms.h"
#include "cocoa/CCAutoreleasePool.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "platform/linux/CCEGLView.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;
using velmora::test::rgba;

namespace {

// A texture of w x h with rows [0, split) in one colour and the rest in another.
std::vector<unsigned char> twoBands(int w, int h, int split, uint32_t low, uint32_t high)
{
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = row < split ? low : high;
            unsigned char* p = &pixels[(size_t(row) * w + x) * 4];
            p[0] = c >> 24;
            p[1] = c >> 16;
            p[2] = c >> 8;
            p[3] = c;
        }
    return pixels;
}

class CanvasTextureTest : public CanvasGLFixture<160, 120>
{
protected:
    // Lines may rasterise one pixel either side of their exact place.
    bool nearPixel(int x, int y, uint32_t colour) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (gl.pixel(x + dx, y + dy) == colour)
                    return true;
        return false;
    }

};

TEST_F(CanvasTextureTest, SizesAreExactAndUploadsMustFitTheTexture)
{
    const struct {
        int w, h;
    } sizes[] = {{64, 64}, {100, 60}, {1, 3}};
    for (const auto& s : sizes) {
        CTexture2D texture(s.w, s.h);
        EXPECT_NE(0u, texture.GetName());
        EXPECT_EQ(s.w, texture.GetWidth());
        EXPECT_EQ(s.w, texture.GetValidWidth());
        EXPECT_EQ(s.h, texture.GetHeight());
        EXPECT_EQ(s.h, texture.GetValidHeight());
    }

    std::vector<unsigned char> pixels(size_t(65) * 65 * 4, 255);
    CTexture2D texture(64, 64);
    EXPECT_EQ(0, texture.UpdateData(pixels.data(), 64, 64));
    EXPECT_EQ(0, texture.UpdateData(pixels.data(), 10, 20));
    EXPECT_EQ(-1, texture.UpdateData(pixels.data(), 65, 64));
    EXPECT_EQ(-1, texture.UpdateData(pixels.data(), 64, 65));
    EXPECT_EQ(-1, texture.UpdateData(nullptr, 64, 64));
    EXPECT_EQ(-1, texture.UpdateData(pixels.data(), 0, 64));
}

TEST_F(CanvasTextureTest, DrawInRectFlipsTheRectangleIntoTheFrameBuffer)
{
    const uint32_t red = rgba(200, 0, 0, 255), green = rgba(0, 200, 0, 255);
    std::vector<unsigned char> pixels = twoBands(16, 16, 8, red, green);
    CTexture2D texture(pixels.data(), 16, 16);

    // Top-left of the area: the frame buffer's top rows. Buffer row 0 lies at
    // the quad's bottom.
    texture.DrawInRect(0, 0, 16, 16, kW, kH, 1, 1);
    EXPECT_EQ(red, gl.pixel(3, kH - 16));
    EXPECT_EQ(red, gl.pixel(15, kH - 9));
    EXPECT_EQ(green, gl.pixel(3, kH - 8));
    EXPECT_EQ(green, gl.pixel(15, kH - 1));
    EXPECT_EQ(0u, gl.pixel(3, kH - 17));
    EXPECT_EQ(0u, gl.pixel(16, kH - 1));

    // The rectangle form and DrawAt (already in frame-buffer coordinates).
    STV_RECT rect;
    rect.x = 40;
    rect.y = 100;
    rect.width = 16;
    rect.height = 16;
    texture.DrawInRect(rect, kW, kH);
    EXPECT_EQ(red, gl.pixel(41, kH - 116));
    EXPECT_EQ(green, gl.pixel(41, kH - 101));
    texture.DrawAt(100, 10);
    EXPECT_EQ(red, gl.pixel(100, 10));
    EXPECT_EQ(green, gl.pixel(115, 25));
    EXPECT_EQ(0u, gl.pixel(100, 26));

    // Texture extents: only the lower quarter of the texture, stretched.
    texture.DrawInRect(70, 0, 16, 16, kW, kH, 0.5f, 0.25f);
    EXPECT_EQ(red, gl.pixel(71, kH - 1));
    EXPECT_EQ(red, gl.pixel(71, kH - 16));
}

TEST_F(CanvasTextureTest, OpacityFilterScalesThePremultipliedColourUntilReset)
{
    std::vector<unsigned char> pixels = twoBands(8, 8, 8, rgba(200, 100, 40, 200), 0);
    CTexture2D texture(pixels.data(), 8, 8);
    ASSERT_NE(nullptr, texture.GetProgram());

    texture.SetImageFilter(nullptr, 0.5f);
    texture.DrawAt(0, 0);
    const uint32_t half = gl.pixel(2, 2);
    EXPECT_NEAR(100, int(half >> 24), 1);
    EXPECT_NEAR(50, int((half >> 16) & 255), 1);
    EXPECT_NEAR(100, int(half & 255), 1);

    texture.SetImageFilter(nullptr, 1.0f);
    texture.DrawAt(20, 0);
    EXPECT_EQ(rgba(200, 100, 40, 200), gl.pixel(22, 2));
}

TEST_F(CanvasTextureTest, ScreenDrawBlendsPremultipliedAndRestoresTheCallersBlending)
{
    std::vector<unsigned char> pixels = twoBands(4, 4, 2, rgba(0, 0, 128, 128), rgba(0, 128, 0, 128));
    CTexture2D texture(pixels.data(), 4, 4);

    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Blending off before: premultiplied over red during the draw, off after.
    texture.Draw(0, 0, 40, 40, 0, 1, 0, 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Buffer row 0 (blue) at the bottom of the quad: the top-left part of
    // the texture is its last row.
    const uint32_t top = gl.pixel(20, kH - 5);
    const uint32_t bottom = gl.pixel(20, kH - 35);
    EXPECT_NEAR(127, int(top >> 24), 1);
    EXPECT_NEAR(128, int((top >> 16) & 255), 1);
    EXPECT_EQ(255u, top & 255);
    EXPECT_NEAR(127, int(bottom >> 24), 1);
    EXPECT_NEAR(128, int((bottom >> 8) & 255), 1);

    // Blending on with other factors before: the same after.
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    texture.Draw(50, 0, 10, 10, 0, 1, 0, 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(GL_SRC_ALPHA, src);
    EXPECT_EQ(GL_ONE, dst);
}

TEST_F(CanvasTextureTest, CentringOriginTruncatesHalfTheArea)
{
    const struct {
        int w, h;
        float x, y;
    } cases[] = {
        {2048, 2048, 80 - 1024, 60 - 1024},
        {3, 5, 79, 58},
        {-3, -5, 81, 62},
        {0, 0, 80, 60},
    };
    for (const auto& c : cases) {
        CCPoint origin = CTexture2D::ScreenViewToCanvasView(c.w, c.h);
        EXPECT_FLOAT_EQ(c.x, origin.x) << c.w;
        EXPECT_FLOAT_EQ(c.y, origin.y) << c.h;
    }
    CCEGLView::sharedOpenGLView()->setFrameSize(1440, 900);
    CCPoint origin = CTexture2D::ScreenViewToCanvasView(2048, 2048);
    EXPECT_FLOAT_EQ(-304, origin.x);
    EXPECT_FLOAT_EQ(-574, origin.y);
}

TEST_F(CanvasTextureTest, TransformControllerFillsOnlyTheSelectedHandleGreen)
{
    // Corners 0..3 anticlockwise; the centre mark far from every handle.
    lkpoint points[5] = {{20, 20}, {100, 20}, {100, 100}, {20, 100}, {60, 60}};
    const uint32_t green = rgba(0, 255, 0, 204), white = rgba(255, 255, 255, 204);
    // Handle k centres, inside the square but off its outline and the frame.
    const CCPoint handles[8] = {{20, 20}, {60, 20}, {100, 20}, {100, 60},
                                {100, 100}, {60, 100}, {20, 100}, {20, 60}};
    for (int selected : {-1, 7, 0, 3, 8}) {
        glClear(GL_COLOR_BUFFER_BIT);
        CTexture2D::DrawTransformController(points, selected);
        for (int k = 0; k < 8; ++k) {
            const uint32_t got = gl.pixel(int(handles[k].x) + 2, int(handles[k].y) + 2);
            EXPECT_EQ(k == selected ? green : white, got) << "selected " << selected << " handle " << k;
        }
        // Frame and circle in the draw colour.
        EXPECT_TRUE(nearPixel(40, 20, rgba(255, 128, 0, 204))) << selected;
        EXPECT_TRUE(nearPixel(68, 60, rgba(255, 128, 0, 204))) << selected;
        EXPECT_EQ(0u, gl.pixel(60, 60)) << selected;
    }
    CTexture2D::DrawTransformController(nullptr, 0);
}

TEST_F(CanvasTextureTest, ImageFileFillsTheTextureAndAnUnreadableOneLeavesItEmpty)
{
    std::string path = velmora::test::sourceResource("photos/chelsea.png");
    CTexture2D photo(&path[0], false);
    EXPECT_EQ(451, photo.GetWidth());
    EXPECT_EQ(300, photo.GetHeight());
    photo.DrawAt(0, 0);
    EXPECT_EQ(255u, gl.pixel(10, 10) & 255);

    std::string missing = velmora::test::scratchDir() + "/missing.png";
    CTexture2D empty(&missing[0], false);
    EXPECT_EQ(0, empty.GetWidth());
    EXPECT_EQ(0, empty.GetHeight());
    EXPECT_EQ(0u, empty.GetName());
    glClear(GL_COLOR_BUFFER_BIT);
    empty.DrawAt(0, 0);
    empty.Draw(0, 0, 10, 10, 0, 1, 0, 1);
    EXPECT_EQ(0u, gl.pixel(1, 1));
}

}  // namespace
