// Progress timers: the radial fan and the bar vertex lists, when the
// geometry is dropped and rebuilt, the mapping into a rotated sprite, and
// the drawn result. The sprite is 64 x 64 points over a whole 64 x 64
// texture, so a vertex's alpha point is its position / 64.

#include <gtest/gtest.h>

#include <vector>

#include "TextureTestSupport.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "misc_nodes/CCProgressTimer.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;
using namespace velmora::test;

namespace {

constexpr int kSize = 64;
// Applied to alpha points, so it allows an error of 0.0064 points on the 64 point sprite.
constexpr float kTolerance = 1e-4f;

// Opens the timer's vertex list to the tests. The accessors do no checking, so a test must confirm
// the list or its count before it reads a vertex.
class ProbeTimer : public CCProgressTimer
{
public:
    // The pool holds the only reference the test creates, so the timer lives until the pop in
    // TearDown.
    static ProbeTimer* make(CCSprite* sprite)
    {
        ProbeTimer* timer = new ProbeTimer();
        timer->initWithSprite(sprite);
        timer->autorelease();
        return timer;
    }

    int count() const { return m_nVertexDataCount; }
    bool hasList() const { return m_pVertexData != nullptr; }
    const ccV2F_C4B_T2F& vertex(int i) const { return m_pVertexData[i]; }
    // Divides both axes by 64 and so fits only the full-size sprite; the test with the 32 point
    // wide sprite compares raw positions instead.
    CCPoint alpha(int i) const
    {
        return CCPoint(m_pVertexData[i].vertices.x / kSize, m_pVertexData[i].vertices.y / kSize);
    }
};

void expectAlpha(const ProbeTimer* timer, int i, float x, float y, const char* what)
{
    // A fatal assertion leaves only this helper, not the calling test, but that is enough to stop
    // the reads below from passing the end of the list.
    ASSERT_LT(i, timer->count()) << what;
    EXPECT_NEAR(timer->alpha(i).x, x, kTolerance) << what << " vertex " << i;
    EXPECT_NEAR(timer->alpha(i).y, y, kTolerance) << what << " vertex " << i;
}

// Owns one white texture per test. Sprites and timers are autoreleased, and the teardown order
// depends on that.
class ProgressTimerGL : public TextureGLTest
{
protected:
    void SetUp() override
    {
        TextureGLTest::SetUp();
        // Opaque white leaves a tint unchanged when multiplied, so a drawn pixel can be compared
        // with the sprite's colour exactly.
        const Bytes white(kSize * kSize * 4, 255);
        m_texture = new CCTexture2D();
        m_texture->initWithData(white.data(), kCCTexture2DPixelFormat_RGBA8888, kSize, kSize,
                                CCSize(kSize, kSize));
        m_texture->setAliasTexParameters();
    }

    void TearDown() override
    {
        // The pop comes first because it frees the sprites and timers still using the texture. The
        // fixture's own reference goes next, and the base class is torn down last.
        CCPoolManager::sharedPoolManager()->pop();
        CC_SAFE_RELEASE(m_texture);
        TextureGLTest::TearDown();
    }

    CCSprite* sprite() { return CCSprite::createWithTexture(m_texture); }

    CCTexture2D* m_texture = nullptr;
};

} // namespace

// The fan holds the centre, the start at the top, each corner already passed and the point where
// the current angle meets the edge, which makes 3 vertices plus the corners.
TEST_F(ProgressTimerGL, RadialFanIsCentreStartPassedCornersAndHit)
{
    struct Case
    {
        float percent;
        bool reverse;
        int count;
        // Where the ray from the centre leaves the unit square. At 10% the angle is 36 degrees
        // from the top, so x is 0.5 + 0.5 * tan(36) = 0.8633 and y is 1.
        CCPoint hit;
        std::vector<CCPoint> corners;
    };
    // Corners are listed in the order the sweep meets them, clockwise unless reversed. At 100% the
    // hit returns to the start, so that point occurs twice, and 150 must give the same fan as 100.
    const Case cases[] = {
        {10, false, 3, CCPoint(0.8632713f, 1), {}},
        {25, false, 4, CCPoint(1, 0.5f), {CCPoint(1, 1)}},
        {50, false, 5, CCPoint(0.5f, 0), {CCPoint(1, 1), CCPoint(1, 0)}},
        {75, false, 6, CCPoint(0, 0.5f), {CCPoint(1, 1), CCPoint(1, 0), CCPoint(0, 0)}},
        {100, false, 7, CCPoint(0.5f, 1), {CCPoint(1, 1), CCPoint(1, 0), CCPoint(0, 0), CCPoint(0, 1)}},
        {25, true, 4, CCPoint(0, 0.5f), {CCPoint(0, 1)}},
        {150, false, 7, CCPoint(0.5f, 1), {CCPoint(1, 1), CCPoint(1, 0), CCPoint(0, 0), CCPoint(0, 1)}},
    };
    for (const Case& c : cases) {
        ProbeTimer* timer = ProbeTimer::make(sprite());
        timer->setReverseProgress(c.reverse);
        timer->setPercentage(c.percent);
        const std::string what = std::to_string(c.percent) + (c.reverse ? "% reversed" : "%");
        ASSERT_EQ(timer->count(), c.count) << what;
        expectAlpha(timer, 0, 0.5f, 0.5f, what.c_str());
        expectAlpha(timer, 1, 0.5f, 1, what.c_str());
        for (size_t k = 0; k < c.corners.size(); ++k) {
            // Indices 0 and 1 are the centre and the start, so corner k sits at k + 2.
            expectAlpha(timer, static_cast<int>(k) + 2, c.corners[k].x, c.corners[k].y, what.c_str());
        }
        expectAlpha(timer, c.count - 1, c.hit.x, c.hit.y, what.c_str());
        // Texture coordinates come from the same alpha point (v runs down).
        EXPECT_NEAR(timer->vertex(c.count - 1).texCoords.u, c.hit.x, kTolerance) << what;
        EXPECT_NEAR(timer->vertex(c.count - 1).texCoords.v, 1 - c.hit.y, kTolerance) << what;
    }
}

TEST_F(ProgressTimerGL, RadialZeroIsAnEmptyFanAndMidpointChangesRebuildIt)
{
    ProbeTimer* timer = ProbeTimer::make(sprite());
    timer->setPercentage(0);
    EXPECT_FALSE(timer->hasList());  // a new timer at 0 % has nothing to draw

    timer->setPercentage(30);
    // Going from 30 back to 0 is a real change and does build a list: three vertices with the hit
    // on the start point, a fan without area.
    timer->setPercentage(0);
    ASSERT_EQ(timer->count(), 3);
    expectAlpha(timer, 2, 0.5f, 1, "back to 0");

    timer->setPercentage(-5);
    EXPECT_EQ(timer->getPercentage(), 0);

    // Same vertex count, new midpoint: the whole fan follows it.
    timer->setPercentage(10);
    timer->setMidpoint(CCPoint(0.25f, 2.0f));
    // The midpoint is clamped to the unit square, so y 2 becomes 1.
    EXPECT_TRUE(timer->getMidpoint().equals(CCPoint(0.25f, 1)));
    timer->setMidpoint(CCPoint(0.25f, 0.5f));
    // Setting 10 again would be ignored as unchanged. At 11 the fan still has three vertices, so
    // the centre and start must be refreshed even though the list keeps its size.
    timer->setPercentage(11);
    ASSERT_EQ(timer->count(), 3);
    expectAlpha(timer, 0, 0.25f, 0.5f, "moved midpoint");
    expectAlpha(timer, 1, 0.25f, 1, "moved midpoint");
}

// The band's width on an axis is 1 - rate + rate * percent / 100, centred on the midpoint and then
// shifted back inside 0 to 1. With midpoint 0 at 30% it would span -0.15 to 0.15 and moves to 0 to
// 0.3.
TEST_F(ProgressTimerGL, BarIsABandAroundTheMidpointKeptInside)
{
    struct Case
    {
        // How far the percentage acts on each axis. A rate of 0 keeps that axis at full extent, as
        // y does in the first case.
        CCPoint rate;
        CCPoint midpoint;
        float percent;
        bool reverse;
        // Listed top-left, bottom-left, top-right, bottom-right. A reversed bar shows what lies
        // outside the band, so it has two such quads, here 0 to 0.3 and 0.7 to 1 around a 40%
        // band.
        std::vector<CCPoint> vertices;
    };
    const Case cases[] = {
        {CCPoint(1, 0), CCPoint(0, 0.5f), 30, false,
         {CCPoint(0, 1), CCPoint(0, 0), CCPoint(0.3f, 1), CCPoint(0.3f, 0)}},
        {CCPoint(1, 0), CCPoint(1, 0.5f), 30, false,
         {CCPoint(0.7f, 1), CCPoint(0.7f, 0), CCPoint(1, 1), CCPoint(1, 0)}},
        {CCPoint(0, 1), CCPoint(0.5f, 0), 50, false,
         {CCPoint(0, 0.5f), CCPoint(0, 0), CCPoint(1, 0.5f), CCPoint(1, 0)}},
        {CCPoint(1, 1), CCPoint(0.5f, 0.5f), 50, false,
         {CCPoint(0.25f, 0.75f), CCPoint(0.25f, 0.25f), CCPoint(0.75f, 0.75f), CCPoint(0.75f, 0.25f)}},
        {CCPoint(1, 0), CCPoint(0.5f, 0.5f), 40, true,
         {CCPoint(0, 1), CCPoint(0, 0), CCPoint(0.3f, 1), CCPoint(0.3f, 0), CCPoint(0.7f, 1),
          CCPoint(0.7f, 0), CCPoint(1, 1), CCPoint(1, 0)}},
    };
    int n = 0;
    for (const Case& c : cases) {
        ProbeTimer* timer = ProbeTimer::make(sprite());
        timer->setType(kCCProgressTimerTypeBar);
        timer->setBarChangeRate(c.rate);
        timer->setMidpoint(c.midpoint);
        timer->setReverseProgress(c.reverse);
        // Must come last: the setters above build no geometry, and this change from 0 creates the
        // list from their values.
        timer->setPercentage(c.percent);
        const std::string what = "bar case " + std::to_string(n++);
        ASSERT_EQ(timer->count(), static_cast<int>(c.vertices.size())) << what;
        for (size_t i = 0; i < c.vertices.size(); ++i) {
            expectAlpha(timer, static_cast<int>(i), c.vertices[i].x, c.vertices[i].y, what.c_str());
        }
    }
}

// Changing the type, direction or sprite drops the list at once, but only a percentage that
// differs from the stored one builds a new one. Code that changes them must follow up with a new
// percentage to see anything drawn.
TEST_F(ProgressTimerGL, ChangesOfTypeDirectionOrSpriteWaitForTheNextPercentage)
{
    ProbeTimer* timer = ProbeTimer::make(sprite());
    timer->setPercentage(30);
    ASSERT_TRUE(timer->hasList());

    timer->setType(kCCProgressTimerTypeBar);
    EXPECT_FALSE(timer->hasList());
    timer->setPercentage(30);  // unchanged value: no rebuild
    EXPECT_FALSE(timer->hasList());
    timer->setPercentage(31);
    EXPECT_EQ(timer->count(), 4);

    timer->setReverseProgress(true);
    EXPECT_FALSE(timer->hasList());
    timer->setPercentage(32);
    // Eight vertices because the reversed bar leaves a quad on each side of the band.
    EXPECT_EQ(timer->count(), 8);

    CCSprite* other = CCSprite::createWithTexture(m_texture, CCRect(0, 0, 16, 8));
    timer->setSprite(other);
    EXPECT_FALSE(timer->hasList());
    // The size follows the new sprite immediately, while the geometry waits.
    EXPECT_TRUE(timer->getContentSize().equals(CCSize(16, 8)));

    // Without a sprite nothing is built or drawn.
    timer->setSprite(nullptr);
    timer->setPercentage(60);
    EXPECT_FALSE(timer->hasList());
    // The counter runs on across draws, so the test compares it with its value just before.
    const unsigned int draws = g_uNumberOfDraws;
    timer->draw();
    EXPECT_EQ(g_uNumberOfDraws, draws);
}

TEST_F(ProgressTimerGL, VerticesTakeTheSpriteColourAndRotatedTextureCoordinates)
{
    // Stored a quarter turn: the 32 x 64 rect runs 64 across and 32 down.
    CCSprite* rotated = sprite();
    rotated->setTextureRect(CCRect(0, 0, 32, 64), true, CCSize(32, 64));
    rotated->setColor(ccc3(10, 20, 30));

    ProbeTimer* timer = ProbeTimer::make(rotated);
    timer->setType(kCCProgressTimerTypeBar);
    // At 100% the band covers the whole sprite whatever the midpoint, so the four vertices are the
    // sprite's corners.
    timer->setPercentage(100);
    ASSERT_EQ(timer->count(), 4);

    // Alpha (1, 0): bottom-right in position, alpha x read as texture v.
    EXPECT_FLOAT_EQ(timer->vertex(3).vertices.x, 32);
    EXPECT_FLOAT_EQ(timer->vertex(3).vertices.y, 0);
    EXPECT_FLOAT_EQ(timer->vertex(3).texCoords.u, 0);
    // The stored rect reaches 32 texels down a 64 texel texture, so alpha x 1 gives v 32 / 64 =
    // 0.5.
    EXPECT_FLOAT_EQ(timer->vertex(3).texCoords.v, 0.5f);
    // Alpha (0, 1): top-left, alpha y read as texture u.
    EXPECT_FLOAT_EQ(timer->vertex(0).texCoords.u, 1);
    EXPECT_FLOAT_EQ(timer->vertex(0).texCoords.v, 0);

    // Red and alpha are compared with what the sprite's own quad stores, green with the literal
    // colour set above.
    const ccColor4B expected = rotated->getQuad().tl.colors;
    for (int i = 0; i < timer->count(); ++i) {
        EXPECT_EQ(timer->vertex(i).colors.r, expected.r);
        EXPECT_EQ(timer->vertex(i).colors.g, 20);
        EXPECT_EQ(timer->vertex(i).colors.a, expected.a);
    }
}

TEST_F(ProgressTimerGL, DrawsTheShownPartOfTheSprite)
{
    kmMat4 projection;
    // One unit per pixel over the 64 x 64 area, so the sample points below serve as both node and
    // pixel coordinates.
    kmMat4OrthographicProjection(&projection, 0, kSize, 0, kSize, -1024, 1024);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadMatrix(&projection);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();

    struct Case
    {
        const char* what;
        CCProgressTimerType type;
        bool reverse;
        CCPoint midpoint;
        float percent;
        // Expected draw calls: one for a fan or a plain bar, two for the separate quads of a
        // reversed bar.
        unsigned int draws;
        // Sample pixels counted from the bottom-left and kept away from the edges of the shown
        // part. The reversed 40% bar hides x from 19.2 to 44.8, so 5 and 60 are shown and 32 is
        // not.
        std::vector<CCPoint> shown;
        std::vector<CCPoint> hidden;
    };
    const Case cases[] = {
        {"radial 25%", kCCProgressTimerTypeRadial, false, CCPoint(0.5f, 0.5f), 25, 1,
         {CCPoint(48, 48), CCPoint(60, 40)}, {CCPoint(16, 16), CCPoint(16, 48), CCPoint(48, 16)}},
        {"bar 50% from the left", kCCProgressTimerTypeBar, false, CCPoint(0, 0.5f), 50, 1,
         {CCPoint(16, 32), CCPoint(2, 60)}, {CCPoint(48, 32)}},
        {"reversed bar 40%", kCCProgressTimerTypeBar, true, CCPoint(0.5f, 0.5f), 40, 2,
         {CCPoint(5, 32), CCPoint(60, 32)}, {CCPoint(32, 32)}},
    };
    // Tinted through the vertex colours.
    const uint32_t shownColour = rgba(255, 128, 0, 255);
    const uint32_t black = rgba(0, 0, 0, 255);
    for (const Case& c : cases) {
        // Clearing for each case keeps the previous drawing from filling pixels that should now be
        // hidden.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        CCSprite* tinted = sprite();
        // The tint is set before the percentage builds the vertices, which take their colour from
        // the sprite.
        tinted->setColor(ccc3(255, 128, 0));
        CCProgressTimer* timer = CCProgressTimer::create(tinted);
        timer->setType(c.type);
        timer->setBarChangeRate(CCPoint(1, 0));
        timer->setMidpoint(c.midpoint);
        timer->setReverseProgress(c.reverse);
        timer->setPercentage(c.percent);
        timer->setPosition(CCPoint(kSize / 2, kSize / 2));

        const unsigned int before = g_uNumberOfDraws;
        // A visit applies the node's position before drawing; calling draw directly would skip
        // that transform.
        timer->visit();
        EXPECT_EQ(g_uNumberOfDraws - before, c.draws) << c.what;
        for (const CCPoint& p : c.shown) {
            EXPECT_EQ(m_gl->pixel(int(p.x), int(p.y)), shownColour) << c.what << " at " << p.x << "," << p.y;
        }
        for (const CCPoint& p : c.hidden) {
            EXPECT_EQ(m_gl->pixel(int(p.x), int(p.y)), black) << c.what << " at " << p.x << "," << p.y;
        }
    }
}
