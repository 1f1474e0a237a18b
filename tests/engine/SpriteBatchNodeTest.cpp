// Sprite batch nodes and sprites in batch mode: atlas growth, atlas order
// after sorting, removal, quads in the batch node's space, colouring,
// blending, failures and the single draw call.

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "TextureTestSupport.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

using namespace cocos2d;
using namespace velmora::test;

namespace {

constexpr int kSize = 64;

class BatchGL : public TextureGLTest
{
protected:
    void SetUp() override
    {
        TextureGLTest::SetUp();
        kmMat4 projection;
        kmMat4OrthographicProjection(&projection, 0, kSize, 0, kSize, -1024, 1024);
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadMatrix(&projection);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);

        // Opaque white, straight alpha: corner colours show the sprite's
        // colour unchanged, which tags each quad in the atlas.
        const Bytes white(4 * 4 * 4, 255);
        m_texture = new CCTexture2D();
        m_texture->initWithData(white.data(), kCCTexture2DPixelFormat_RGBA8888, 4, 4, CCSize(4, 4));
        m_texture->setAliasTexParameters();
    }

    void TearDown() override
    {
        CCPoolManager::sharedPoolManager()->pop();
        CC_SAFE_RELEASE(m_texture);
        TextureGLTest::TearDown();
    }

    // A 4 x 4 sprite of the batch texture whose quad colour is (tag, 0, 0).
    CCSprite* tagged(GLubyte tag)
    {
        CCSprite* sprite = CCSprite::createWithTexture(m_texture);
        sprite->setColor(ccc3(tag, 0, 0));
        return sprite;
    }

    // The tags of the atlas's quads in atlas order.
    static std::vector<int> atlasTags(CCSpriteBatchNode* batch)
    {
        std::vector<int> tags;
        CCTextureAtlas* atlas = batch->getTextureAtlas();
        for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i) {
            tags.push_back(atlas->getQuads()[i].bl.colors.r);
        }
        return tags;
    }

    // Every descendant sits at the atlas slot of its position.
    static void expectIndexesMatchPositions(CCSpriteBatchNode* batch)
    {
        CCArray* descendants = batch->getDescendants();
        ASSERT_EQ(descendants->count(), batch->getTextureAtlas()->getTotalQuads());
        for (unsigned int i = 0; i < descendants->count(); ++i) {
            EXPECT_EQ(static_cast<CCSprite*>(descendants->objectAtIndex(i))->getAtlasIndex(), i);
        }
    }

    CCTexture2D* m_texture = nullptr;
};

} // namespace

TEST_F(BatchGL, CapacityStartsAt29AndGrowsByAThirdPlusOne)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 0);
    ASSERT_NE(batch, nullptr);
    CCTextureAtlas* atlas = batch->getTextureAtlas();
    EXPECT_EQ(atlas->getCapacity(), 29u);

    std::vector<unsigned int> capacities;
    for (int i = 1; i <= 41; ++i) {
        batch->addChild(tagged(static_cast<GLubyte>(i)));
        if (i == 29 || i == 30 || i == 40 || i == 41) capacities.push_back(atlas->getCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<unsigned int>{29, 40, 40, 54}));
    EXPECT_EQ(atlas->getTotalQuads(), 41u);
    expectIndexesMatchPositions(batch);
}

TEST_F(BatchGL, SortingPutsChildrenAroundTheirSpriteInAtlasOrder)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 0);
    CCSprite* first = tagged(1);
    CCSprite* parent = tagged(2);
    batch->addChild(first, 0);
    batch->addChild(parent, 1);
    parent->addChild(tagged(20), 1);   // above its parent
    parent->addChild(tagged(21), -1);  // below its parent
    parent->addChild(tagged(22), 1);   // same z as 20: keeps arrival order
    EXPECT_EQ(atlasTags(batch), (std::vector<int>{1, 2, 20, 21, 22}));

    batch->visit();
    EXPECT_EQ(atlasTags(batch), (std::vector<int>{1, 21, 2, 20, 22}));
    expectIndexesMatchPositions(batch);
    EXPECT_EQ(parent->getOrderOfArrival(), 0u);
    EXPECT_EQ(batch->getOrderOfArrival(), 0u);

    // Reordering a top-level child moves its whole subtree.
    batch->reorderChild(first, 5);
    batch->visit();
    EXPECT_EQ(atlasTags(batch), (std::vector<int>{21, 2, 20, 22, 1}));
    expectIndexesMatchPositions(batch);

    // Reordering inside a batched sprite re-sorts at the next visit.
    CCSprite* below = static_cast<CCSprite*>(parent->getChildren()->objectAtIndex(0));
    parent->reorderChild(below, 3);
    batch->visit();
    EXPECT_EQ(atlasTags(batch), (std::vector<int>{2, 20, 22, 21, 1}));
    expectIndexesMatchPositions(batch);
}

TEST_F(BatchGL, RemovingASpriteRemovesItsSubtreeAndClosesTheGap)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 0);
    CCSprite* parent = tagged(1);
    CCSprite* childA = tagged(10);
    CCSprite* childB = tagged(11);
    batch->addChild(parent);
    parent->addChild(childA);
    parent->addChild(childB);
    batch->addChild(tagged(2));
    batch->addChild(tagged(3));
    batch->visit();
    ASSERT_EQ(batch->getTextureAtlas()->getTotalQuads(), 5u);

    parent->retain();
    batch->removeChild(parent, true);
    EXPECT_EQ(atlasTags(batch), (std::vector<int>{2, 3}));
    expectIndexesMatchPositions(batch);
    for (CCSprite* s : {parent, childA, childB}) {
        EXPECT_EQ(s->getBatchNode(), nullptr);
        EXPECT_EQ(s->getAtlasIndex(), CCSpriteIndexNotInitialized);
    }
    // Back in self-render mode the quad is in the sprite's own space.
    EXPECT_EQ(parent->getQuad().bl.vertices.x, 0.0f);
    EXPECT_EQ(parent->getQuad().tr.vertices.x, 4.0f);
    parent->release();

    // Removing something that is not a child changes nothing.
    batch->removeChild(childA, true);
    batch->removeChild(nullptr, true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);

    CCSprite* survivor = static_cast<CCSprite*>(batch->getChildren()->objectAtIndex(0));
    survivor->retain();
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(batch->getDescendants()->count(), 0u);
    EXPECT_EQ(survivor->getBatchNode(), nullptr);
    survivor->release();
}

TEST_F(BatchGL, QuadsAreKeptInTheBatchNodesSpace)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 0);
    CCSprite* parent = tagged(1);
    CCSprite* child = tagged(2);
    parent->setAnchorPoint(CCPointZero);
    child->setAnchorPoint(CCPointZero);
    parent->setPosition(CCPoint(10, 20));
    child->setPosition(CCPoint(5, 6));
    batch->addChild(parent);
    parent->addChild(child);
    batch->visit();

    CCTextureAtlas* atlas = batch->getTextureAtlas();
    ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    EXPECT_EQ(quads[0].bl.vertices.x, 10.0f);
    EXPECT_EQ(quads[0].bl.vertices.y, 20.0f);
    EXPECT_EQ(quads[0].tr.vertices.x, 14.0f);
    EXPECT_EQ(quads[1].bl.vertices.x, 15.0f);
    EXPECT_EQ(quads[1].bl.vertices.y, 26.0f);
    EXPECT_EQ(quads[1].tr.vertices.y, 30.0f);

    // Moving the parent carries the child at the next draw.
    parent->setPosition(CCPoint(30, 20));
    parent->setScale(2);
    batch->visit();
    EXPECT_EQ(quads[0].tr.vertices.x, 38.0f);
    EXPECT_EQ(quads[1].bl.vertices.x, 40.0f);
    EXPECT_EQ(quads[1].tr.vertices.y, 40.0f);

    // An invisible sprite keeps its slots but collapses its subtree.
    parent->setVisible(false);
    batch->visit();
    EXPECT_EQ(atlas->getTotalQuads(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(quads[i].tr.vertices.x, 0.0f);
        EXPECT_EQ(quads[i].tr.vertices.y, 0.0f);
        EXPECT_EQ(quads[i].bl.vertices.x, 0.0f);
    }
    parent->setVisible(true);
    batch->visit();
    EXPECT_EQ(quads[1].bl.vertices.x, 40.0f);

    // A colour change reaches the atlas without waiting for a draw.
    child->setColor(ccc3(9, 8, 7));
    EXPECT_EQ(quads[1].tl.colors.r, 9);
    EXPECT_EQ(quads[1].tl.colors.b, 7);

    // The batch node's texture is shown whatever the sprite is given.
    child->setTexture(nullptr);
    EXPECT_EQ(child->getTexture(), m_texture);
}

TEST_F(BatchGL, BlendFunctionFollowsTheTextureBothWays)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 0);
    EXPECT_EQ(batch->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));

    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    const std::string path = scratchFile("batch-premultiplied.png");
    writeFile(path, encodeImage(image, "PNG"));
    CCSpriteBatchNode* fromFile = CCSpriteBatchNode::create(path.c_str(), 0);
    ASSERT_NE(fromFile, nullptr);
    ASSERT_TRUE(fromFile->getTexture()->hasPremultipliedAlpha());
    EXPECT_EQ(fromFile->getBlendFunc().src, static_cast<GLenum>(GL_ONE));

    batch->setTexture(fromFile->getTexture());
    EXPECT_EQ(batch->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(batch->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    fromFile->setTexture(m_texture);
    EXPECT_EQ(fromFile->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
}

TEST_F(BatchGL, FailedInitialisersGiveNull)
{
    EXPECT_EQ(CCSpriteBatchNode::createWithTexture(nullptr, 0), nullptr);
    EXPECT_EQ(CCSpriteBatchNode::create(scratchFile("no-such-sheet.png").c_str(), 0), nullptr);
    // Beyond the atlas's 16-bit indexes.
    EXPECT_EQ(CCSpriteBatchNode::createWithTexture(m_texture, CCTextureAtlas::kCCTextureAtlasMaxCapacity + 1), nullptr);

    CCSpriteBatchNode* empty = new CCSpriteBatchNode();
    EXPECT_TRUE(empty->init());
    EXPECT_EQ(empty->getTextureAtlas()->getCapacity(), 29u);
    empty->release();
}

TEST_F(BatchGL, AtlasGrowsUpToTheIndexLimitThenRefusesSpritesAndKeepsItsQuads)
{
    // From 12288 a full growth step would pass the 16-bit index limit; the
    // last step stops at the limit instead of being refused.
    const unsigned int start = 12288;
    const unsigned int limit = CCTextureAtlas::kCCTextureAtlasMaxCapacity;
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, start);
    ASSERT_NE(batch, nullptr);
    for (unsigned int i = 0; i < limit; ++i) {
        batch->addChild(CCSprite::createWithTexture(m_texture));
    }
    CCTextureAtlas* atlas = batch->getTextureAtlas();
    ASSERT_EQ(atlas->getCapacity(), limit);
    ASSERT_EQ(atlas->getTotalQuads(), limit);

    CCSprite* extra = tagged(7);
    batch->addChild(extra);
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(extra->getBatchNode(), nullptr);
    EXPECT_EQ(atlas->getCapacity(), limit);
    EXPECT_EQ(atlas->getTotalQuads(), limit);
    EXPECT_EQ(batch->getDescendants()->count(), limit);

    // Batched sprites cannot take children the atlas has no room for.
    CCSprite* batched = static_cast<CCSprite*>(batch->getChildren()->objectAtIndex(0));
    batched->addChild(extra);
    EXPECT_EQ(extra->getParent(), nullptr);

    // Direct quads far past the limit are refused instead of growing forever.
    batch->insertQuadFromSprite(extra, 20000);
    batch->updateQuadFromSprite(extra, 20000);
    EXPECT_EQ(extra->getBatchNode(), nullptr);
    EXPECT_EQ(atlas->getTotalQuads(), limit);
}

TEST_F(BatchGL, OnlySpritesAreBatched)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 0);
    CCNode* plain = CCNode::create();
    batch->addChild(plain);
    EXPECT_EQ(plain->getParent(), nullptr);

    // A sprite whose subtree holds a plain node has no quad for it.
    CCSprite* sprite = tagged(1);
    sprite->addChild(CCNode::create());
    batch->addChild(sprite);
    EXPECT_EQ(sprite->getParent(), nullptr);

    CCSprite* batched = tagged(2);
    batch->addChild(batched);
    batched->addChild(CCNode::create());
    EXPECT_EQ(batched->getChildrenCount(), 0u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
}

TEST_F(BatchGL, DrawsEverySpriteWithOneCallInAtlasOrder)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_texture, 0);
    // Two overlapping squares; the later in the atlas is drawn on top.
    CCSprite* red = CCSprite::createWithTexture(m_texture);
    CCSprite* green = CCSprite::createWithTexture(m_texture);
    red->setColor(ccc3(255, 0, 0));
    green->setColor(ccc3(0, 255, 0));
    for (CCSprite* s : {red, green}) {
        s->setAnchorPoint(CCPointZero);
        s->setScale(4);
    }
    red->setPosition(CCPoint(8, 8));
    green->setPosition(CCPoint(16, 8));
    batch->addChild(red, 0);
    batch->addChild(green, 0);

    const unsigned int drawsBefore = g_uNumberOfDraws;
    batch->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    EXPECT_EQ(m_gl->pixel(10, 10), rgba(255, 0, 0, 255));
    EXPECT_EQ(m_gl->pixel(20, 10), rgba(0, 255, 0, 255));
    EXPECT_EQ(m_gl->pixel(28, 10), rgba(0, 255, 0, 255));
    EXPECT_EQ(m_gl->pixel(40, 10), rgba(0, 0, 0, 255));

    // A reorder alone moves quads: the draw must show the new order.
    glClear(GL_COLOR_BUFFER_BIT);
    batch->reorderChild(red, 1);
    batch->visit();
    EXPECT_EQ(m_gl->pixel(20, 10), rgba(255, 0, 0, 255));
    EXPECT_EQ(m_gl->pixel(28, 10), rgba(0, 255, 0, 255));

    // Invisible: neither sorted, updated nor drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    batch->setVisible(false);
    batch->reorderChild(red, -1);
    red->setPosition(CCPoint(40, 40));
    const unsigned int hiddenDraws = g_uNumberOfDraws;
    batch->visit();
    EXPECT_EQ(g_uNumberOfDraws, hiddenDraws);
    EXPECT_EQ(red->getAtlasIndex(), 1u);
    EXPECT_TRUE(red->isDirty());
    EXPECT_EQ(m_gl->pixel(20, 10), rgba(0, 0, 0, 255));

    // An empty batch node draws nothing.
    CCSpriteBatchNode* empty = CCSpriteBatchNode::createWithTexture(m_texture, 0);
    empty->visit();
    EXPECT_EQ(g_uNumberOfDraws, hiddenDraws);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BatchGL, SpritesOutlivingTheirBatchNodeReturnToSelfRender)
{
    CCSpriteBatchNode* batch = new CCSpriteBatchNode();
    ASSERT_TRUE(batch->initWithTexture(m_texture, 0));
    CCSprite* sprite = tagged(3);
    sprite->retain();
    batch->addChild(sprite);
    ASSERT_EQ(sprite->getBatchNode(), batch);

    batch->release();
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    EXPECT_EQ(sprite->getParent(), nullptr);
    sprite->setOpacity(10);  // would write into the freed atlas
    EXPECT_EQ(sprite->getQuad().bl.colors.a, 10);
    sprite->release();
}
