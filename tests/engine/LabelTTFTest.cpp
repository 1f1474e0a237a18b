// TTF labels: sizes from the rendered text (also for families the machine
// lacks), rendering only on real changes, and the alignment defaults of the
// factory and the initialiser.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "CCDirector.h"
#include "GLContext.h"
#include "TextureTestSupport.h"
#include "cocoa/CCAutoreleasePool.h"
#include "label_nodes/CCLabelTTF.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace cocos2d;

namespace {

// Checks the size, texture and stored settings of text labels against a live GL context that each
// test gets afresh. The tests build labels through the factory or the initialiser and then read
// back what the label holds, taking an unchanged texture pointer as the sign that nothing was
// rendered again. Setup and teardown empty the autorelease pool and invalidate the cached GL
// state, because both are global and outlast a single test.
class LabelTTFTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        velmora::test::ensureGuiApplication();
        ASSERT_TRUE(gl.valid());
        // The state cache skips GL calls whose value it believes is already set, so values
        // remembered from an earlier context would be wrong for this one.
        ccGLInvalidateStateCache();
        CCPoolManager::purgePoolManager();
    }

    void TearDown() override
    {
        // Autoreleased labels go before the shared texture and shader caches, and the cached GL
        // state is forgotten last.
        CCPoolManager::purgePoolManager();
        CCTextureCache::purgeSharedTextureCache();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
    }

    // As a fixture member it is built before SetUp and destroyed after TearDown, so GL objects
    // freed in TearDown still have their context.
    velmora::test::GLContext gl{64, 64};
};

TEST_F(LabelTTFTest, FamiliesTheMachineLacksStillGiveATextSizedLabel)
{
    for (const char* family : {"Helvetica", "Arial", "No Such Family 42"}) {
        SCOPED_TRACE(family);
        CCLabelTTF* label = CCLabelTTF::create("Velmora 00.0", family, 24);
        ASSERT_NE(nullptr, label);
        const CCSize size = label->getContentSize();
        EXPECT_GT(size.width, 24.0f);
        EXPECT_GE(size.height, 24.0f);
        // One line of 24-point text has to stay below twice the font size, which would catch a
        // label that wrapped or was sized by something other than its text.
        EXPECT_LT(size.height, 48.0f);
        ASSERT_NE(nullptr, label->getTexture());
        EXPECT_NE(0u, label->getTexture()->getName());
        EXPECT_EQ(size.width, label->getTextureRect().size.width);
        // The label keeps reporting the requested family, even when another font had to draw the
        // text.
        EXPECT_STREQ(family, label->getFontName());
    }
}

TEST_F(LabelTTFTest, ContentSizeInPointsDoesNotDependOnTheContentScale)
{
    CCDirector* director = CCDirector::sharedDirector();
    director->setContentScaleFactor(1.0f);
    CCLabelTTF* one = CCLabelTTF::create("Velmora 00.0", "Arial", 24);
    director->setContentScaleFactor(2.0f);
    CCLabelTTF* two = CCLabelTTF::create("Velmora 00.0", "Arial", 24);
    // Restored before the first ASSERT, since a failing ASSERT leaves the test at once and the
    // shared director would keep the factor 2.
    director->setContentScaleFactor(1.0f);
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, two);
    // Twice the pixels, about the same points.
    EXPECT_NEAR(2.0f, two->getTexture()->getContentSizeInPixels().width /
                          one->getTexture()->getContentSizeInPixels().width, 0.15f);
    EXPECT_NEAR(one->getContentSize().width, two->getContentSize().width, one->getContentSize().width * 0.1f);
    EXPECT_NEAR(one->getContentSize().height, two->getContentSize().height, one->getContentSize().height * 0.1f);
}

TEST_F(LabelTTFTest, EmptyLabelsStoreSettingsAndRenderWithTheFirstText)
{
    CCLabelTTF* label = CCLabelTTF::create();
    ASSERT_NE(nullptr, label);
    EXPECT_STREQ("", label->getString());
    EXPECT_STREQ("Helvetica", label->getFontName());
    EXPECT_EQ(12.0f, label->getFontSize());
    EXPECT_EQ(kCCTextAlignmentLeft, label->getHorizontalAlignment());
    EXPECT_EQ(0.0f, label->getContentSize().width);
    EXPECT_EQ(0.0f, label->getContentSize().height);
    EXPECT_EQ(nullptr, label->getTexture());

    label->setFontSize(40);
    label->setDimensions(CCSize(10, 10));
    // Back to no box, so that the first text is sized by the 40-point font and not by 10 x 10.
    label->setDimensions(CCSizeZero);
    EXPECT_EQ(nullptr, label->getTexture());

    label->setString("Hg");
    ASSERT_NE(nullptr, label->getTexture());
    EXPECT_GE(label->getContentSize().height, 40.0f);

    // Back to empty: nothing to draw, size 0 x 0.
    label->setString("");
    EXPECT_EQ(0.0f, label->getContentSize().width);
    EXPECT_EQ(0.0f, label->getContentSize().height);

    // The size of 40 was set while the label had no text and has survived both the rendering and
    // the return to empty.
    EXPECT_STREQ("<CCLabelTTF | FontName = Helvetica, FontSize = 40.0>", label->description());
}

TEST_F(LabelTTFTest, RendersAgainOnlyWhenAValueChanges)
{
    CCLabelTTF* label = CCLabelTTF::create("Title", "Helvetica", 20);
    ASSERT_NE(nullptr, label);
    CCTexture2D* texture = label->getTexture();
    ASSERT_NE(nullptr, texture);

    label->setString("Title");
    label->setFontName("Helvetica");
    label->setFontSize(20);
    label->setDimensions(CCSizeZero);
    // Centre and top are what the factory chose, so these two calls change nothing either.
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    label->setVerticalAlignment(kCCVerticalTextAlignmentTop);
    EXPECT_EQ(texture, label->getTexture());

    // Each real change renders a new texture; box sizes compare exactly.
    label->setDimensions(CCSize(200, 0));
    CCTexture2D* boxed = label->getTexture();
    EXPECT_NE(texture, boxed);
    EXPECT_EQ(200.0f, label->getContentSize().width);
    // Near 200 floats lie about 0.000015 apart. The added 200 * FLT_EPSILON is about 0.000024 and
    // rounds to two such steps, so the width really differs, though a comparison with a tolerance
    // would call it equal.
    label->setDimensions(CCSize(200 + 200 * FLT_EPSILON, 0));
    EXPECT_NE(boxed, label->getTexture());

    CCTexture2D* previous = label->getTexture();
    label->setHorizontalAlignment(kCCTextAlignmentRight);
    EXPECT_NE(previous, label->getTexture());
    previous = label->getTexture();
    label->setFontSize(30);
    EXPECT_NE(previous, label->getTexture());
}

TEST_F(LabelTTFTest, FactoryCentresWhileTheInitialiserAlignsLeft)
{
    CCLabelTTF* created = CCLabelTTF::create("x", "Arial", 12);
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(kCCTextAlignmentCenter, created->getHorizontalAlignment());
    EXPECT_EQ(kCCVerticalTextAlignmentTop, created->getVerticalAlignment());

    // Made with new, so the test owns the reference and releases it below; the factory's labels
    // belong to the autorelease pool.
    CCLabelTTF* initialised = new CCLabelTTF();
    ASSERT_TRUE(initialised->initWithString("x", "Arial", 12));
    EXPECT_EQ(kCCTextAlignmentLeft, initialised->getHorizontalAlignment());
    initialised->release();

    // A box wider and taller than the text is the label's size.
    CCLabelTTF* boxed = CCLabelTTF::create("x", "Arial", 12, CCSize(100, 60), kCCTextAlignmentRight,
                                           kCCVerticalTextAlignmentBottom);
    ASSERT_NE(nullptr, boxed);
    EXPECT_EQ(100.0f, boxed->getContentSize().width);
    EXPECT_EQ(60.0f, boxed->getContentSize().height);
    EXPECT_EQ(kCCVerticalTextAlignmentBottom, boxed->getVerticalAlignment());
}

}  // namespace
