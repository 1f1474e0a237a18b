// Nine-slice sprite: default and given insets, the lazy layout that keeps
// corners unscaled, rebuilds that keep size, colour and opacity, the empty
// sprite, and real pixels from Mesa.

#include <cmath>

#include "ControlsTestSupport.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using velmora::test::rgba;

namespace {

// Builds nine-slice sprites from small generated textures and inspects their part sprites, found
// by tag in the sprite's batch node. These values must equal the tags the sprite gives its parts,
// and they run without gaps so that loops can go from kCentre to kBottomLeft. Texture rectangles
// count y downwards but part positions count it upwards. A new content size reaches the parts at
// the next visit(), whereas new cap insets show in them at once. The last test draws a sprite and
// reads pixels back.
enum Part
{
    kCentre = 0,
    kTop = 1,
    kLeft = 2,
    kRight = 3,
    kBottom = 4,
    kTopRight = 5,
    kTopLeft = 6,
    kBottomRight = 7,
    kBottomLeft = 8
};

class Scale9SpriteTest : public velmora::test::ControlsTest
{
protected:
    // A 30 x 30 region at (2, 4) of a 40 x 40 texture.
    CCScale9Sprite* region30(CCRect capInsets = CCRectZero)
    {
        // The unequal offsets 2 and 4, with spare texture around the region, make a forgotten or
        // swapped offset visible in the expected rectangles.
        CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(solid(40, 40), CCRect(2, 4, 30, 30));
        return CCScale9Sprite::createWithSpriteFrame(frame, capInsets);
    }

    // Not for the empty sprite, whose batch node is null. A tag without a child comes back as
    // null.
    static CCSprite* part(CCScale9Sprite* s, int tag)
    {
        return static_cast<CCSprite*>(s->getBatchNode()->getChildByTag(tag));
    }

    static void expectPoint(CCPoint expected, CCPoint actual)
    {
        EXPECT_FLOAT_EQ(expected.x, actual.x);
        EXPECT_FLOAT_EQ(expected.y, actual.y);
    }
};

TEST_F(Scale9SpriteTest, ZeroInsetsCutTheRegionInThirds)
{
    CCScale9Sprite* s = region30();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(1u, s->getChildrenCount());
    EXPECT_EQ(9u, s->getBatchNode()->getChildrenCount());
    EXPECT_TRUE(s->getOriginalSize().equals(CCSize(30, 30)));
    EXPECT_TRUE(s->getContentSize().equals(CCSize(30, 30)));
    EXPECT_TRUE(s->getCapInsets().equals(CCRectZero));
    expectPoint(CCPoint(0.5f, 0.5f), s->getAnchorPoint());

    // Texture rectangles are region-relative, y down, offset by the region.
    EXPECT_TRUE(part(s, kTopLeft)->getTextureRect().equals(CCRect(2, 4, 10, 10)));
    // A third of 30 is 10, so the right column starts at 2 + 20 = 22 and the bottom row at 4 + 20
    // = 24.
    EXPECT_TRUE(part(s, kTopRight)->getTextureRect().equals(CCRect(22, 4, 10, 10)));
    EXPECT_TRUE(part(s, kCentre)->getTextureRect().equals(CCRect(12, 14, 10, 10)));
    EXPECT_TRUE(part(s, kBottomLeft)->getTextureRect().equals(CCRect(2, 24, 10, 10)));
    EXPECT_EQ(0, part(s, kCentre)->getZOrder());
    EXPECT_EQ(1, part(s, kTop)->getZOrder());
    EXPECT_EQ(2, part(s, kBottomRight)->getZOrder());
}

TEST_F(Scale9SpriteTest, InsetsBeyondTheRegionAreClampedIntoIt)
{
    // The origin is clamped first, then the size to what remains. (20, 25) stays and leaves 30 -
    // 20 = 10 by 30 - 25 = 5; (-5, -5) moves to 0 without shortening the 10 by 10 centre; (40, 40)
    // moves to 30, where nothing remains.
    struct Case {
        const char* name;
        CCRect insets;
        CCRect centre; // texture rectangle, offset by the region's (2, 4)
    } cases[] = {
        {"too wide and tall", CCRect(20, 25, 30, 30), CCRect(22, 29, 10, 5)},
        {"negative", CCRect(-5, -5, 10, 10), CCRect(2, 4, 10, 10)},
        {"past the far side", CCRect(40, 40, 5, 5), CCRect(32, 34, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCScale9Sprite* s = region30(c.insets);
        ASSERT_NE(nullptr, s);
        EXPECT_TRUE(part(s, kCentre)->getTextureRect().equals(c.centre));
        // The outer parts take what the centre leaves, so bad insets could also give them a
        // negative size or push them outside the region.
        for (int tag = kCentre; tag <= kBottomLeft; ++tag) {
            const CCRect r = part(s, tag)->getTextureRect();
            EXPECT_GE(r.size.width, 0) << "part " << tag;
            EXPECT_GE(r.size.height, 0) << "part " << tag;
            EXPECT_GE(r.origin.x, 2) << "part " << tag;
            EXPECT_LE(r.origin.x + r.size.width, 32) << "part " << tag;
            EXPECT_GE(r.origin.y, 4) << "part " << tag;
            EXPECT_LE(r.origin.y + r.size.height, 34) << "part " << tag;
        }
    }
}

TEST_F(Scale9SpriteTest, LayoutStretchesEdgesAndCentreAtTheNextVisit)
{
    CCScale9Sprite* s = region30();
    s->setContentSize(CCSize(100, 40));
    // Repeating the same size must not drop the layout that is already pending.
    s->setContentSize(CCSize(100, 40));
    // Deferred: nothing moves before the visit.
    EXPECT_FLOAT_EQ(1, part(s, kCentre)->getScaleX());
    s->visit();

    // The corners stay 10 by 10, so the centre's 10 by 10 texels must fill 100 - 20 = 80 by 40 -
    // 20 = 20 points: scales 8 and 2. Positions are lower left corners, which puts the top right
    // part at (100 - 10, 40 - 10).
    EXPECT_FLOAT_EQ(8, part(s, kCentre)->getScaleX());
    EXPECT_FLOAT_EQ(2, part(s, kCentre)->getScaleY());
    expectPoint(CCPoint(90, 30), part(s, kTopRight)->getPosition());
    expectPoint(CCPoint(90, 0), part(s, kBottomRight)->getPosition());
    expectPoint(CCPoint(0, 30), part(s, kTopLeft)->getPosition());
    expectPoint(CCPoint(10, 10), part(s, kCentre)->getPosition());
    expectPoint(CCPoint(10, 30), part(s, kTop)->getPosition());
    EXPECT_FLOAT_EQ(8, part(s, kTop)->getScaleX());
    EXPECT_FLOAT_EQ(1, part(s, kTop)->getScaleY());
    expectPoint(CCPoint(0, 10), part(s, kLeft)->getPosition());
    EXPECT_FLOAT_EQ(2, part(s, kLeft)->getScaleY());
    EXPECT_FLOAT_EQ(1, part(s, kTopRight)->getScaleX());

    // At the region's own size the parts tile it unscaled.
    s->setContentSize(CCSize(30, 30));
    s->visit();
    EXPECT_FLOAT_EQ(1, part(s, kCentre)->getScaleX());
    EXPECT_FLOAT_EQ(1, part(s, kCentre)->getScaleY());
    expectPoint(CCPoint(20, 20), part(s, kTopRight)->getPosition());
    expectPoint(CCPoint(20, 0), part(s, kBottomRight)->getPosition());
}

TEST_F(Scale9SpriteTest, RotatedRegionsMapTheirPartsIntoTheRotatedTexture)
{
    // The region is stored turned a quarter: it occupies x 2..32, y 4..34.
    CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(solid(40, 40), CCRect(2, 4, 30, 30), true, CCPointZero,
                                                            CCSize(30, 30));
    CCScale9Sprite* s = CCScale9Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(nullptr, s);
    struct Case
    {
        int tag;
        float x, y;
    };
    // A part at (x, y) of the upright region, 10 high, starts at (2 + 30 - y - 10, 4 + x) in the
    // texture. Top right, at (20, 0), gives (22, 24); bottom left, at (0, 20), gives (2, 4).
    const Case cases[] = {{kTopLeft, 22, 4}, {kTopRight, 22, 24}, {kBottomLeft, 2, 4}, {kCentre, 12, 14}};
    for (const Case& c : cases)
    {
        CCSprite* p = part(s, c.tag);
        EXPECT_TRUE(p->isTextureRectRotated());
        EXPECT_NEAR(c.x, p->getTextureRect().origin.x, 1e-4) << c.tag;
        EXPECT_NEAR(c.y, p->getTextureRect().origin.y, 1e-4) << c.tag;
        EXPECT_FLOAT_EQ(10, p->getTextureRect().size.width);
    }
    // A resized copy reads the region the same way.
    CCScale9Sprite* copy = s->resizableSpriteWithCapInsets(CCRect(10, 10, 10, 10));
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(part(copy, kTopRight)->isTextureRectRotated());
    EXPECT_NEAR(24, part(copy, kTopRight)->getTextureRect().origin.y, 1e-4);
}

TEST_F(Scale9SpriteTest, RebuildsKeepSizeColourAndOpacity)
{
    CCScale9Sprite* s = region30();
    s->setPreferredSize(CCSize(80, 50));
    EXPECT_TRUE(s->getPreferredSize().equals(CCSize(80, 50)));
    s->setColor(ccc3(10, 20, 30));
    s->setOpacity(77);

    // The right inset becomes 30 - 5 - 20 = 5 and the bottom one 30 - 6 - 18 = 6, so opposite
    // corners have equal sizes. The size, colour and opacity set earlier must reach the newly cut
    // parts as well.
    s->setCapInsets(CCRect(5, 6, 20, 18));
    EXPECT_TRUE(s->getContentSize().equals(CCSize(80, 50)));
    EXPECT_TRUE(s->getCapInsets().equals(CCRect(5, 6, 20, 18)));
    EXPECT_TRUE(part(s, kTopLeft)->getContentSize().equals(CCSize(5, 6)));
    EXPECT_TRUE(part(s, kBottomRight)->getContentSize().equals(CCSize(5, 6)));
    for (int tag = kCentre; tag <= kBottomLeft; tag++)
    {
        ccColor3B c = part(s, tag)->getColor();
        EXPECT_EQ(10, c.r);
        EXPECT_EQ(30, c.b);
        EXPECT_EQ(77, part(s, tag)->getOpacity());
    }
    EXPECT_EQ(77, s->getOpacity());
    EXPECT_EQ(20, s->getColor().g);
}

TEST_F(Scale9SpriteTest, SingleInsetsBuildTheCapInsets)
{
    CCScale9Sprite* s = region30();
    s->setInsetLeft(4);
    // Once one inset is set, the other three count as 0 instead of falling back to thirds, so the
    // centre is 30 - 4 = 26 wide and the full 30 high.
    EXPECT_TRUE(s->getCapInsets().equals(CCRect(4, 0, 26, 30)));
    s->setInsetBottom(3);
    s->setInsetRight(6);
    s->setInsetTop(2);
    EXPECT_TRUE(s->getCapInsets().equals(CCRect(4, 2, 20, 25)));
    EXPECT_TRUE(part(s, kBottomRight)->getContentSize().equals(CCSize(6, 3)));

    // All four back at 0: the default thirds again.
    s->setInsetLeft(0);
    s->setInsetBottom(0);
    s->setInsetRight(0);
    s->setInsetTop(0);
    // By the rule for single insets four zeros would mean a centre of (0, 0, 30, 30), but they
    // give the zero rectangle, which selects the thirds.
    EXPECT_TRUE(s->getCapInsets().equals(CCRectZero));
    EXPECT_TRUE(part(s, kTopLeft)->getContentSize().equals(CCSize(10, 10)));
}

TEST_F(Scale9SpriteTest, EmptySpriteStoresValuesAndDrawsNothing)
{
    CCScale9Sprite* s = CCScale9Sprite::create();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(nullptr, s->getBatchNode());
    s->setOpacity(40);
    s->setColor(ccc3(1, 2, 3));
    s->setCapInsets(CCRect(1, 1, 1, 1));
    s->setContentSize(CCSize(50, 50));
    // The draw counter is global and may hold earlier draws, so it is reset right before the
    // visit.
    g_uNumberOfDraws = 0;
    s->visit();
    EXPECT_EQ(0u, g_uNumberOfDraws);
    EXPECT_EQ(40, s->getOpacity());
    EXPECT_EQ(nullptr, s->resizableSpriteWithCapInsets(CCRect(1, 1, 1, 1)));
}

TEST_F(Scale9SpriteTest, MissingImagesAndFramesGiveNull)
{
    EXPECT_EQ(nullptr, CCScale9Sprite::create("no-such-image.png"));
    EXPECT_EQ(nullptr, CCScale9Sprite::createWithSpriteFrameName("no-such-frame"));

    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        CCSpriteFrame::createWithTexture(solid(12, 12), CCRect(0, 0, 12, 12)), "frame12");
    CCScale9Sprite* named = CCScale9Sprite::createWithSpriteFrameName("frame12");
    ASSERT_NE(nullptr, named);
    EXPECT_TRUE(named->getOriginalSize().equals(CCSize(12, 12)));
}

TEST_F(Scale9SpriteTest, ResizableCopyLeavesTheOriginalIntact)
{
    CCScale9Sprite* s = region30();
    CCScale9Sprite* copy = s->resizableSpriteWithCapInsets(CCRect(3, 3, 24, 24));
    ASSERT_NE(nullptr, copy);
    // The copy needs its own batch node, since a node has just one parent, but the texture is
    // shared between the two.
    EXPECT_NE(s->getBatchNode(), copy->getBatchNode());
    EXPECT_EQ(s->getBatchNode()->getTexture(), copy->getBatchNode()->getTexture());
    EXPECT_EQ(copy, copy->getBatchNode()->getParent());
    EXPECT_TRUE(part(copy, kTopLeft)->getTextureRect().equals(CCRect(2, 4, 3, 3)));

    EXPECT_EQ(s, s->getBatchNode()->getParent());
    EXPECT_EQ(9u, s->getBatchNode()->getChildrenCount());
    EXPECT_TRUE(part(s, kTopLeft)->getContentSize().equals(CCSize(10, 10)));
}

TEST_F(Scale9SpriteTest, CentreWithoutWidthDoesNotPoisonTheLayout)
{
    // The side insets take 15 each and leave the centre 0 wide. Filling the other 60 - 30 = 30
    // points would take a scale of 30 / 0, and an infinite or NaN result could spread into the
    // positions.
    CCScale9Sprite* s = region30(CCRect(15, 10, 0, 10));
    s->setContentSize(CCSize(60, 30));
    s->visit();
    for (int tag = kCentre; tag <= kBottomLeft; tag++)
    {
        CCPoint p = part(s, tag)->getPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << tag;
        EXPECT_TRUE(std::isfinite(part(s, tag)->getScaleX())) << tag;
    }
}

TEST_F(Scale9SpriteTest, CornersKeepTheirPixelsWhenStretched)
{
    // A 30 x 30 frame: a 10-pixel red border around a green centre.
    CCTexture2D* tex = texture(30, 30, [](int x, int y) {
        bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
        return border ? rgba(255, 0, 0, 255) : rgba(0, 255, 0, 255);
    });
    CCScale9Sprite* s = CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame::createWithTexture(tex, CCRect(0, 0, 30, 30)));
    ASSERT_NE(nullptr, s);
    s->setContentSize(CCSize(100, 40));
    s->setPosition(CCPoint(64, 64)); // spans x 14..114, y 44..84

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    g_uNumberOfDraws = 0;
    s->visit();
    glFinish();
    // The parts share one texture and one batch node, so they go out in a single draw.
    EXPECT_EQ(1u, g_uNumberOfDraws);

    const uint32_t red = rgba(255, 0, 0, 255);
    const uint32_t green = rgba(0, 255, 0, 255);
    EXPECT_EQ(red, gl.pixel(16, 46));
    EXPECT_EQ(red, gl.pixel(21, 64));   // left border still 10 wide
    // Stretching the whole image would widen the border to about 33 pixels and leave x 27 red. The
    // mask keeps the green byte; the bound is loose because a centre texel is 8 pixels wide here
    // and linear filtering can mix in some red near the border.
    EXPECT_GT(gl.pixel(27, 64) & 0x00ff0000u, 0x00c00000u); // centre begins after it
    EXPECT_EQ(green, gl.pixel(67, 64));
    EXPECT_EQ(red, gl.pixel(107, 64));
    EXPECT_EQ(red, gl.pixel(64, 81));
    EXPECT_EQ(rgba(0, 0, 0, 255), gl.pixel(10, 64));
}

}  // namespace
