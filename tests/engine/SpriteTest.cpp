// Sprites in self-render mode: creation, colouring, blending, texture
// coordinates, frames and the draw itself, in an off-screen framebuffer
// with a pixel projection (one unit per pixel, origin bottom-left).

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <string>

#include "TextureTestSupport.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;
using namespace velmora::test;

namespace {

// Checks sprites in two ways: by reading the colours, texture coordinates and vertices of the quad
// they build, and by drawing them and reading pixels back. The fixture resets the matrices and
// clears the framebuffer before each test, and its helpers hand out pooled textures that last
// until teardown. Tests of drawing compare the global draw counter before and after, since it is
// not reset. The frame and animation caches are shared by the whole process, so teardown empties
// them.
constexpr int kSize = 64;

class SpriteGL : public TextureGLTest
{
protected:
    void SetUp() override
    {
        TextureGLTest::SetUp();
        kmMat4 projection;
        // The depth range from -1024 to 1024 leaves sprites at z 0 well inside the view.
        kmMat4OrthographicProjection(&projection, 0, kSize, 0, kSize, -1024, 1024);
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadMatrix(&projection);
        // Leaves the modelview stack current, so that the transforms applied by visit() go there,
        // and starts it from identity.
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        // Opaque black is what pixels outside a sprite must read as, (0, 0, 0, 255).
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        // Pooled objects go first, then the caches that may still hold frames, and the base
        // fixture last, so that textures are let go before its teardown.
        CCPoolManager::sharedPoolManager()->pop();
        CCAnimationCache::purgeSharedAnimationCache();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureGLTest::TearDown();
    }

    // A straight-alpha texture of RGBA pixels with nearest filtering.
    static CCTexture2D* texture(const Bytes& pixels, unsigned int w, unsigned int h)
    {
        // The new reference is handed to the autorelease pool, so callers must not release the
        // texture.
        CCTexture2D* tex = new CCTexture2D();
        tex->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, w, h,
                          CCSize(static_cast<float>(w), static_cast<float>(h)));
        // Nearest filtering keeps stretched texels pure; with linear filtering the red and green
        // of the draw test would blend.
        tex->setAliasTexParameters();
        tex->autorelease();
        return tex;
    }

    static CCTexture2D* blankTexture(unsigned int w, unsigned int h)
    {
        // Every byte is 255, which is opaque white, so vertex colours are not tinted. The width is
        // widened first so that the product is computed in size_t.
        return texture(Bytes(static_cast<size_t>(w) * h * 4, 255), w, h);
    }
};

struct Corner
{
    float u, v;
};

// The corners hold the expected texture coordinates, named by their position on the sprite and not
// in the texture.
struct CoordCase
{
    const char* name;
    bool rotated, flipX, flipY;
    Corner bl, br, tl, tr;
};

// The last argument only labels a failure with the corner it belongs to.
void expectCorner(const ccV3F_C4B_T2F& corner, Corner want, const char* what)
{
    EXPECT_FLOAT_EQ(corner.texCoords.u, want.u) << what;
    EXPECT_FLOAT_EQ(corner.texCoords.v, want.v) << what;
}

} // namespace

TEST_F(SpriteGL, SpriteWithoutTextureDrawsWithTextureZeroAndPremultipliedBlend)
{
    CCSprite* sprite = CCSprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(sprite->isOpacityModifyRGB());

    // The quad is copied, so the pointers below refer to this local and stay valid through the
    // loop.
    const ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    for (const ccV3F_C4B_T2F* c : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        EXPECT_EQ(c->texCoords.u, 0.0f);
        EXPECT_EQ(c->texCoords.v, 0.0f);
        EXPECT_EQ(c->colors.r, 255);
        EXPECT_EQ(c->colors.a, 255);
    }

    // Some other texture is bound before the draw.
    ccGLBindTexture2D(blankTexture(2, 2)->getName());
    const unsigned int drawsBefore = g_uNumberOfDraws;
    sprite->draw();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    // Starts at a value that is not a texture name, so a query that wrote nothing could not pass
    // for 0.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SpriteGL, OpacityPremultipliesColoursByTruncation)
{
    struct Case
    {
        GLubyte opacity, channel, premultiplied;
    };
    // 127 * 200 / 255 is 99.6, which must become 99 where rounding would give 100. Opacity 255
    // leaves the channel as it is, and 0 clears it.
    const Case cases[] = {{127, 200, 99}, {128, 255, 128}, {255, 200, 200}, {0, 200, 0}};

    CCSprite* sprite = CCSprite::create();
    for (const Case& c : cases) {
        sprite->setColor(ccc3(c.channel, c.channel, c.channel));
        sprite->setOpacity(c.opacity);
        // The three checks read different corners and channels, so a colour written to only part
        // of the quad is likely to show.
        const ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
        EXPECT_EQ(quad.tr.colors.r, c.premultiplied) << int(c.opacity) << " on " << int(c.channel);
        EXPECT_EQ(quad.bl.colors.b, c.premultiplied);
        EXPECT_EQ(quad.tl.colors.a, c.opacity);
    }

    // Without premultiplication the opacity only reaches alpha.
    sprite->setColor(ccc3(200, 10, 30));
    sprite->setOpacity(127);
    // The quad holds premultiplied values at this point, 99 for red. Switching the mode must
    // rebuild it from the colour that was set, giving 200 again.
    sprite->setOpacityModifyRGB(false);
    const ccColor4B plain = sprite->getQuad().br.colors;
    EXPECT_EQ(plain.r, 200);
    EXPECT_EQ(plain.g, 10);
    EXPECT_EQ(plain.b, 30);
    EXPECT_EQ(plain.a, 127);
}

TEST_F(SpriteGL, BlendAndColouringFollowTheTexture)
{
    // Raw pixels upload as straight alpha.
    CCSprite* straight = CCSprite::createWithTexture(blankTexture(4, 4));
    ASSERT_NE(straight, nullptr);
    // Straight alpha has to be multiplied in by the blend function, while premultiplied pixels use
    // GL_ONE because their colours already contain it.
    EXPECT_EQ(straight->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(straight->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FALSE(straight->isOpacityModifyRGB());
    EXPECT_EQ(straight->getContentSize().width, 4.0f);

    // Decoded PNGs are premultiplied.
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const std::string path = scratchFile("sprite-premultiplied.png");
    writeFile(path, encodeImage(image, "PNG"));
    CCSprite* premultiplied = CCSprite::create(path.c_str());
    ASSERT_NE(premultiplied, nullptr);
    ASSERT_TRUE(premultiplied->getTexture()->hasPremultipliedAlpha());
    EXPECT_EQ(premultiplied->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_TRUE(premultiplied->isOpacityModifyRGB());
    EXPECT_EQ(premultiplied->getContentSize().width, 8.0f);
    EXPECT_EQ(premultiplied->getContentSize().height, 4.0f);

    // Switching to a straight texture switches the colouring with it.
    premultiplied->setOpacity(127);
    // At opacity 127 the premultiplied quad stores white as 127; under straight colouring it goes
    // back to 255 and only alpha keeps the 127.
    premultiplied->setTexture(straight->getTexture());
    EXPECT_EQ(premultiplied->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(premultiplied->getQuad().tl.colors.r, 255);
    EXPECT_EQ(premultiplied->getQuad().tl.colors.a, 127);
}

TEST_F(SpriteGL, TextureCoordinatesOfRotatedAndFlippedRects)
{
    // Rect (8, 4, 16, 8) in a 64 x 32 texture. Not rotated it spans
    // u 0.125..0.375, v 0.125..0.375; rotated its width runs down the
    // texture: u 0.125..0.25, v 0.125..0.625.
    const CoordCase cases[] = {
        {"plain", false, false, false, {0.125f, 0.375f}, {0.375f, 0.375f}, {0.125f, 0.125f}, {0.375f, 0.125f}},
        {"flip x", false, true, false, {0.375f, 0.375f}, {0.125f, 0.375f}, {0.375f, 0.125f}, {0.125f, 0.125f}},
        {"flip y", false, false, true, {0.125f, 0.125f}, {0.375f, 0.125f}, {0.125f, 0.375f}, {0.375f, 0.375f}},
        {"rotated", true, false, false, {0.125f, 0.125f}, {0.125f, 0.625f}, {0.25f, 0.125f}, {0.25f, 0.625f}},
        // Flipping a rotated rect in x swaps top and bottom, in y left and right.
        {"rotated, flip x", true, true, false, {0.125f, 0.625f}, {0.125f, 0.125f}, {0.25f, 0.625f}, {0.25f, 0.125f}},
        {"rotated, flip y", true, false, true, {0.25f, 0.125f}, {0.25f, 0.625f}, {0.125f, 0.125f}, {0.125f, 0.625f}},
    };

    // Coordinates are pixels over texture size: 8 / 64 and 24 / 64 for u, 4 / 32 and 12 / 32 for
    // v. Rotated, the far edges become 16 / 64 = 0.25 and 20 / 32 = 0.625. Since v runs down the
    // image, an unrotated sprite has the larger v at its bottom corners.
    CCTexture2D* tex = blankTexture(64, 32);
    for (const CoordCase& c : cases) {
        // Starts from an unrelated 1 x 1 rect, so the coordinates checked can only come from
        // setTextureRect.
        CCSprite* sprite = CCSprite::createWithTexture(tex, CCRect(0, 0, 1, 1));
        ASSERT_NE(sprite, nullptr);
        // The flips are set before the rect, so setTextureRect has to honour flips already in
        // force.
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setTextureRect(CCRect(8, 4, 16, 8), c.rotated, CCSize(16, 8));
        const ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
        SCOPED_TRACE(c.name);
        expectCorner(quad.bl, c.bl, "bottom-left");
        expectCorner(quad.br, c.br, "bottom-right");
        expectCorner(quad.tl, c.tl, "top-left");
        expectCorner(quad.tr, c.tr, "top-right");
    }

    // Setting a flip twice changes nothing more; toggling it back restores
    // the quad.
    CCSprite* sprite = CCSprite::createWithTexture(tex, CCRect(8, 4, 16, 8));
    const ccV3F_C4B_T2F_Quad before = sprite->getQuad();
    sprite->setFlipX(true);
    const ccV3F_C4B_T2F_Quad flipped = sprite->getQuad();
    sprite->setFlipX(true);
    const ccV3F_C4B_T2F_Quad again = sprite->getQuad();
    // Comparing bytes covers vertices and colours as well as the texture coordinates.
    EXPECT_EQ(0, std::memcmp(&flipped, &again, sizeof(flipped)));
    sprite->setFlipX(false);
    const ccV3F_C4B_T2F_Quad restored = sprite->getQuad();
    EXPECT_EQ(0, std::memcmp(&before, &restored, sizeof(before)));
}

TEST_F(SpriteGL, TrimmedFrameSitsInsideItsOriginalSize)
{
    CCTexture2D* tex = blankTexture(64, 64);
    // Pixels: rect 10 x 20 trimmed out of 30 x 40, centre moved by (2, 3).
    CCSpriteFrame* frame =
        CCSpriteFrame::createWithTexture(tex, CCRect(4, 8, 10, 20), false, CCPoint(2, 3), CCSize(30, 40));
    CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);

    EXPECT_EQ(sprite->getContentSize().width, 30.0f);
    EXPECT_EQ(sprite->getContentSize().height, 40.0f);
    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    EXPECT_EQ(quad.bl.vertices.x, 12.0f);  // (30 - 10) / 2 + 2
    EXPECT_EQ(quad.bl.vertices.y, 13.0f);  // (40 - 20) / 2 + 3
    // The far corner is the near one plus the trimmed size: 12 + 10 and 13 + 20.
    EXPECT_EQ(quad.tr.vertices.x, 22.0f);
    EXPECT_EQ(quad.tr.vertices.y, 33.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    // The frame the sprite reports carries the same geometry.
    CCSpriteFrame* shown = sprite->displayFrame();
    EXPECT_TRUE(shown->getRect().equals(CCRect(4, 8, 10, 20)));
    EXPECT_TRUE(shown->getOffset().equals(CCPoint(2, 3)));
    EXPECT_TRUE(shown->getOriginalSize().equals(CCSize(30, 40)));
    EXPECT_EQ(shown->getTexture(), tex);

    // Mirroring mirrors the offset.
    sprite->setFlipX(true);
    quad = sprite->getQuad();
    // The x offset changes sign, (30 - 10) / 2 - 2 = 8, while y keeps its 13.
    EXPECT_EQ(quad.bl.vertices.x, 8.0f);
    EXPECT_EQ(quad.bl.vertices.y, 13.0f);

    // Same texture and same 10 x 20 size, but a different place in the texture, so a comparison of
    // texture and size alone would not tell them apart.
    CCSpriteFrame* other = CCSpriteFrame::createWithTexture(tex, CCRect(0, 0, 10, 20));
    EXPECT_FALSE(sprite->isFrameDisplayed(other));
}

TEST_F(SpriteGL, FailedInitialisersGiveNull)
{
    const std::string missing = scratchFile("no-such-image.png");
    // A failed initialiser must come back as null from the factory, not as a sprite without a
    // texture.
    EXPECT_EQ(CCSprite::create(missing.c_str()), nullptr);
    EXPECT_EQ(CCSprite::create(missing.c_str(), CCRect(0, 0, 4, 4)), nullptr);
    EXPECT_EQ(CCSprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrameName("no such frame"), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrameName(nullptr), nullptr);

    // A frame the cache knows makes a sprite.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        CCSpriteFrame::createWithTexture(blankTexture(8, 8), CCRect(0, 0, 8, 8)), "known");
    EXPECT_NE(CCSprite::createWithSpriteFrameName("known"), nullptr);
}

TEST_F(SpriteGL, DrawsItsTexturedQuadWithOneCall)
{
    // Left texel red, right texel green, stretched over 32 x 16 pixels
    // centred at (32, 32).
    const Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 255};
    // Two texels scaled by 16 cover x 16 to 48 and y 24 to 40, with the colours meeting at x 32.
    CCSprite* sprite = CCSprite::createWithTexture(texture(pixels, 2, 1));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(CCPoint(32, 32));
    sprite->setScaleX(16);
    sprite->setScaleY(16);

    const unsigned int drawsBefore = g_uNumberOfDraws;
    sprite->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    // x 20 lies in the left texel and x 44 in the right one. The two black samples lie just
    // outside: x 8 is left of 16, and y 44 is above 40.
    EXPECT_EQ(m_gl->pixel(20, 32), rgba(255, 0, 0, 255));
    EXPECT_EQ(m_gl->pixel(44, 32), rgba(0, 255, 0, 255));
    EXPECT_EQ(m_gl->pixel(8, 32), rgba(0, 0, 0, 255));
    EXPECT_EQ(m_gl->pixel(32, 44), rgba(0, 0, 0, 255));

    // Cleared so that the pixels read next come from the flipped draw alone.
    glClear(GL_COLOR_BUFFER_BIT);
    sprite->setFlipX(true);
    sprite->visit();
    EXPECT_EQ(m_gl->pixel(20, 32), rgba(0, 255, 0, 255));
    EXPECT_EQ(m_gl->pixel(44, 32), rgba(255, 0, 0, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SpriteGL, ShowsAFrameOfACachedAnimation)
{
    CCTexture2D* tex = blankTexture(32, 32);
    CCArray* frames = CCArray::create();
    frames->addObject(CCSpriteFrame::createWithTexture(tex, CCRect(0, 0, 8, 8)));
    // Differs from the first frame in both origin and size, so the texture rect and the content
    // size each show which frame is displayed.
    frames->addObject(CCSpriteFrame::createWithTexture(tex, CCRect(8, 0, 4, 6)));
    CCAnimationCache::sharedAnimationCache()->addAnimation(CCAnimation::createWithSpriteFrames(frames, 0.1f), "walk");

    CCSprite* sprite = CCSprite::createWithTexture(tex, CCRect(0, 0, 8, 8));
    // Indexes count from 0, so 1 picks the second frame. It is shown at once, with no action
    // running and the 0.1 delay playing no part.
    sprite->setDisplayFrameWithAnimationName("walk", 1);
    EXPECT_TRUE(sprite->getTextureRect().equals(CCRect(8, 0, 4, 6)));
    EXPECT_TRUE(sprite->getContentSize().equals(CCSize(4, 6)));

    // Unknown animations and indexes leave the sprite as it is.
    sprite->setDisplayFrameWithAnimationName("walk", 2);
    sprite->setDisplayFrameWithAnimationName("walk", -1);
    sprite->setDisplayFrameWithAnimationName("run", 0);
    EXPECT_TRUE(sprite->getTextureRect().equals(CCRect(8, 0, 4, 6)));
}
