// Render textures: drawing in texture pixels, read-back row order, the
// caller's framebuffer, viewport and clear values surviving begin/end,
// refusal of targets that cannot be rendered into, the sprite showing the
// texture upright, and the texture going with the object.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "GLContext.h"
#include "cocoa/CCAutoreleasePool.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "kazmath/GL/matrix.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "misc_nodes/CCRenderTexture.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;
using velmora::test::rgba;

namespace {

// Side of the square window, used for the GL context, the director's size and the viewport alike,
// so one point is one pixel.
const int kWin = 64;

// The context is a member, so it exists before SetUp and outlives TearDown, and both may call GL.
class RenderTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        // The state cache outlives a single test while the context does not. A stale entry could
        // make a bind look redundant and be skipped in the new context.
        ccGLInvalidateStateCache();
        ccGLBindVAO(0);
        CCPoolManager::purgePoolManager();
        CCDirector* director = CCDirector::sharedDirector();
        // The size has to be set before the projection, which is worked out from it.
        director->setWinSizeInPoints(CCSize(kWin, kWin));
        director->setProjection(kCCDirectorProjection2D);
        glViewport(0, 0, kWin, kWin);
    }

    // Pooled objects go first, while the context, the director and the shaders they use are still
    // there. The cache is invalidated last, so that names from this context do not reach the next
    // test.
    void TearDown() override
    {
        CCPoolManager::purgePoolManager();
        ccDrawFree();
        CCDirector::sharedDirector()->release();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
    }

    static GLint binding(GLenum which)
    {
        // Starts at -1, which no GL object name equals, so a failed query cannot pass for a match.
        GLint name = -1;
        glGetIntegerv(which, &name);
        return name;
    }

    // One pixel of an image, rows as the image lists them.
    static uint32_t imagePixel(CCImage* image, int x, int row)
    {
        // Four bytes a pixel and no padding between rows: in an image 5 wide, x 4 in row 2 starts
        // at byte (2 * 5 + 4) * 4 = 56.
        const unsigned char* p = image->getData() + (size_t(row) * image->getWidth() + x) * 4;
        return rgba(p[0], p[1], p[2], p[3]);
    }

    // Opaque one-pixel square at (x, y) in the drawing's coordinates.
    static void dot(float x, float y, const ccColor4F& colour)
    {
        ccDrawSolidRect(CCPoint(x, y), CCPoint(x + 1, y + 1), colour);
    }

    velmora::test::GLContext gl{kWin, kWin};
};

TEST_F(RenderTextureTest, DrawsInTexturePixelsAndReadsBackInEitherRowOrder)
{
    // Odd and unequal sides, so swapped dimensions or a size rounded up to a power of two would
    // show.
    CCRenderTexture* rt = CCRenderTexture::create(5, 3);
    ASSERT_NE(nullptr, rt);

    rt->begin();
    dot(0, 0, ccc4f(1, 0, 0, 1)); // bottom-left
    dot(4, 2, ccc4f(0, 1, 0, 1)); // top-right
    rt->end();

    const uint32_t red = rgba(255, 0, 0, 255), green = rgba(0, 255, 0, 255);
    struct Case {
        bool flip;
        int redRow, greenRow;
    };
    // GL counts rows from the bottom. Red is drawn at y 0 and green at y 2, so flipping three rows
    // puts red in row 2 and green in row 0.
    for (const Case& c : {Case{true, 2, 0}, Case{false, 0, 2}}) {
        SCOPED_TRACE(c.flip ? "flipped" : "GL order");
        CCImage* image = rt->newCCImage(c.flip);
        ASSERT_NE(nullptr, image);
        ASSERT_EQ(5, image->getWidth());
        ASSERT_EQ(3, image->getHeight());
        for (int row = 0; row < 3; ++row) {
            for (int x = 0; x < 5; ++x) {
                // All other pixels must be fully transparent: begin was not asked to clear, so
                // this also checks the state the texture was created in.
                uint32_t expected = 0;
                if (row == c.redRow && x == 0) expected = red;
                if (row == c.greenRow && x == 4) expected = green;
                EXPECT_EQ(expected, imagePixel(image, x, row)) << x << "," << row;
            }
        }
        image->release();
    }
}

TEST_F(RenderTextureTest, BeginAndEndPutBackTheCallersFramebufferViewportAndMatrices)
{
    // Taken from the context, since the framebuffer that stands for the screen here need not be
    // number 0.
    const GLint screen = GLint(gl.framebuffer());
    // Four different numbers, so that a swapped or partly restored viewport is noticed. The clear
    // colour likewise differs from the ones used further down.
    glViewport(3, 4, 20, 30);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    kmMat4 projectionBefore, modelviewBefore;
    kmGLGetMatrix(KM_GL_PROJECTION, &projectionBefore);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelviewBefore);

    // The first target has depth and stencil, so all three kinds of clear have something to act
    // on. The second is smaller, which makes its viewport easy to tell apart when nested.
    CCRenderTexture* a = CCRenderTexture::create(16, 8, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH24_STENCIL8);
    CCRenderTexture* b = CCRenderTexture::create(4, 4);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(screen, binding(GL_DRAW_FRAMEBUFFER_BINDING));

    a->beginWithClear(1, 0, 0, 1, 0.5f, 7);
    EXPECT_EQ(GLint(a->getFramebuffer()), binding(GL_DRAW_FRAMEBUFFER_BINDING));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(16, viewport[2]);
    EXPECT_EQ(8, viewport[3]);

    // A nested pair has to return to the enclosing texture's framebuffer and its 16-pixel-wide
    // viewport, not straight to the screen.
    b->begin();
    EXPECT_EQ(GLint(b->getFramebuffer()), binding(GL_DRAW_FRAMEBUFFER_BINDING));
    b->end();
    EXPECT_EQ(GLint(a->getFramebuffer()), binding(GL_DRAW_FRAMEBUFFER_BINDING));
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(16, viewport[2]);
    a->end();

    EXPECT_EQ(screen, binding(GL_DRAW_FRAMEBUFFER_BINDING));
    EXPECT_EQ(screen, binding(GL_READ_FRAMEBUFFER_BINDING));
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(3, viewport[0]);
    EXPECT_EQ(4, viewport[1]);
    EXPECT_EQ(20, viewport[2]);
    EXPECT_EQ(30, viewport[3]);

    // Clears leave the GL clear values as they were.
    a->clear(0, 0, 1, 1);
    a->clearDepth(0.25f);
    GLfloat colour[4] = {}, depth = 0;
    GLint stencil = -1;
    // The clears used depths 0.5 and 0.25 and stencil 7, while GL starts with 1 and 0. Finding the
    // starting values again shows that each clear put back what it had changed.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    EXPECT_EQ(0.25f, colour[0]);
    EXPECT_EQ(0.75f, colour[2]);
    EXPECT_EQ(1.0f, depth);
    EXPECT_EQ(0, stencil);

    kmMat4 projection, modelview;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);
    // Compared bit for bit: a saved matrix comes back identical, whereas one undone by calculation
    // could be off by rounding.
    EXPECT_EQ(0, std::memcmp(&projectionBefore, &projection, sizeof(kmMat4)));
    EXPECT_EQ(0, std::memcmp(&modelviewBefore, &modelview, sizeof(kmMat4)));

    CCImage* image = a->newCCImage(true);
    ASSERT_NE(nullptr, image);
    // The corner farthest from the image's first pixel. Blue here shows that the clear outside
    // begin and end covered the whole 16 x 8 area and was not cut down to the caller's viewport.
    EXPECT_EQ(rgba(0, 0, 255, 255), imagePixel(image, 15, 7));
    image->release();

    // Reading and drawing bindings that differ come back apart.
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    // Only the read binding changes and drawing stays on the screen. Code that saves one binding
    // and restores both from it would fail below.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, other);
    b->begin();
    b->end();
    CCImage* again = b->newCCImage();
    ASSERT_NE(nullptr, again);
    again->release();
    EXPECT_EQ(GLint(other), binding(GL_READ_FRAMEBUFFER_BINDING));
    EXPECT_EQ(screen, binding(GL_DRAW_FRAMEBUFFER_BINDING));
    // Rebound before the delete, because deleting a bound framebuffer makes GL fall back to 0,
    // which need not be the context's own.
    glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer());
    glDeleteFramebuffers(1, &other);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(RenderTextureTest, StartsTransparentWhateverScissorAndMaskAreInForce)
{
    // Leave opaque white in memory the next texture may reuse.
    CCRenderTexture* first = new CCRenderTexture();
    ASSERT_TRUE(first->initWithWidthAndHeight(32, 32, kCCTexture2DPixelFormat_RGBA8888));
    first->clear(1, 1, 1, 1);
    first->release();

    // Both settings limit glClear: the scissor to a single pixel, the mask to everything but
    // green. A clear made without lifting them would leave old white or green in the new texture.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    CCRenderTexture* rt = CCRenderTexture::create(32, 32);
    ASSERT_NE(nullptr, rt);
    // Creation may lift the scissor and mask for its own clear but has to hand them back as the
    // caller set them.
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[1]);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    CCImage* image = rt->newCCImage(false);
    ASSERT_NE(nullptr, image);
    const std::vector<unsigned char> zeros(32 * 32 * 4, 0);
    EXPECT_EQ(0, std::memcmp(zeros.data(), image->getData(), zeros.size()));
    image->release();
}

TEST_F(RenderTextureTest, RefusesTargetsItCannotRenderInto)
{
    // One more than the largest side GL accepts, so it is the smallest width that must be refused.
    const int tooLarge = CCConfiguration::sharedConfiguration()->getMaxTextureSize() + 1;
    struct Case {
        int w, h;
        CCTexture2DPixelFormat format;
        GLuint depthStencil;
    };
    // Each row breaks a single condition and is otherwise valid, so a refusal can be put down to
    // that one value.
    const Case cases[] = {
        {0, 8, kCCTexture2DPixelFormat_RGBA8888, 0},
        {8, -3, kCCTexture2DPixelFormat_RGBA8888, 0},
        {tooLarge, 4, kCCTexture2DPixelFormat_RGBA8888, 0},
        {8, 8, kCCTexture2DPixelFormat_PVRTC4, 0},          // no GL texture behind it
        {8, 8, kCCTexture2DPixelFormat_RGBA8888, GL_RGBA8},  // not a depth format
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " format " << c.format);
        EXPECT_EQ(nullptr, CCRenderTexture::create(c.w, c.h, c.format, c.depthStencil));
        // A refusal may come after the new framebuffer was bound, so both bindings are checked for
        // each case.
        EXPECT_EQ(GLint(gl.framebuffer()), binding(GL_DRAW_FRAMEBUFFER_BINDING));
        EXPECT_EQ(GLint(gl.framebuffer()), binding(GL_READ_FRAMEBUFFER_BINDING));
    }
    // Drops an error that a refused attempt may have left behind, so later checks do not pick it
    // up.
    glGetError();

    // An uninitialised one has nothing to read or bind.
    CCRenderTexture* empty = new CCRenderTexture();
    EXPECT_EQ(nullptr, empty->newCCImage());
    empty->begin();
    empty->end();
    EXPECT_EQ(GLint(gl.framebuffer()), binding(GL_DRAW_FRAMEBUFFER_BINDING));
    empty->release();
}

TEST_F(RenderTextureTest, ItsSpriteShowsTheTextureUpright)
{
    CCRenderTexture* rt = CCRenderTexture::create(32, 32);
    ASSERT_NE(nullptr, rt);
    rt->begin();
    ccDrawSolidRect(CCPoint(0, 0), CCPoint(16, 16), ccc4f(1, 0, 0, 1)); // bottom-left quarter
    rt->end();

    // The sprite is centred on the node: it covers 16..48 on both axes.
    rt->setPosition(CCPoint(32, 32));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    rt->visit();

    // Window (20, 20) is texture pixel (4, 4), inside the red quarter. (20, 44) is texture (4,
    // 28), which would be red if the sprite were upside down, and (44, 20) would be red if it were
    // mirrored. (8, 8) lies outside the sprite.
    EXPECT_EQ(rgba(255, 0, 0, 255), gl.pixel(20, 20));
    EXPECT_EQ(rgba(0, 0, 0, 255), gl.pixel(20, 44));
    EXPECT_EQ(rgba(0, 0, 0, 255), gl.pixel(44, 20));
    EXPECT_EQ(rgba(0, 0, 0, 255), gl.pixel(8, 8));
}

TEST_F(RenderTextureTest, AutoDrawRendersTheOtherChildrenIntoTheTexture)
{
    CCRenderTexture* rt = CCRenderTexture::create(16, 16);
    ASSERT_NE(nullptr, rt);
    // Covers the lower left 8 x 8 pixels, leaving the rest of the texture to show the clear
    // colour.
    rt->addChild(CCLayerColor::create(ccc4(0, 255, 0, 255), 8, 8));
    rt->setClearFlags(GL_COLOR_BUFFER_BIT);
    rt->setClearColor(ccc4f(0, 0, 1, 1));

    rt->visit(); // auto draw is off; the texture is shown, not drawn into
    CCImage* before = rt->newCCImage(false);
    ASSERT_NE(nullptr, before);
    // Still transparent: without auto draw, a visit applies neither the clear flags nor the green
    // child.
    EXPECT_EQ(0u, imagePixel(before, 2, 2));
    before->release();

    rt->setAutoDraw(true);
    rt->visit();
    CCImage* after = rt->newCCImage(false);
    ASSERT_NE(nullptr, after);
    // The clear comes before the children: (2, 2) lies under the green layer, while (12, 12) keeps
    // the blue.
    EXPECT_EQ(rgba(0, 255, 0, 255), imagePixel(after, 2, 2));
    EXPECT_EQ(rgba(0, 0, 255, 255), imagePixel(after, 12, 12));
    after->release();
    EXPECT_EQ(GLint(gl.framebuffer()), binding(GL_DRAW_FRAMEBUFFER_BINDING));
}

// A render texture released before the frame loop drains the autorelease
// pool (a document closed in the same frame, or outside the loop) gives its
// texture back to GL at once: nothing of it waits in the pool.
TEST_F(RenderTextureTest, ReleasedOutsideTheFrameLoopItsTextureGoesAtOnce)
{
    // Made with new rather than create, so the release below gives up the only reference instead
    // of leaving one to the pool.
    CCRenderTexture* rt = new CCRenderTexture();
    ASSERT_TRUE(rt->initWithWidthAndHeight(32, 16, kCCTexture2DPixelFormat_RGBA8888));
    // Noted beforehand, since the sprite and its texture cannot be asked once the object is gone.
    const GLuint texture = rt->getSprite()->getTexture()->getName();
    ASSERT_TRUE(glIsTexture(texture));
    rt->release();
    // The pool has not been drained at this point, so a sprite or texture still waiting in it
    // would keep the name alive.
    EXPECT_FALSE(glIsTexture(texture));
}

}  // namespace
