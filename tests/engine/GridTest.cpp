// The grid renderer: window-sized textures, mesh layout, the 16-bit index
// limits, reuse, and drawing a node through a deformed mesh into the
// caller's framebuffer.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CCDirector.h"
#include "GLContext.h"
#include "cocoa/CCAutoreleasePool.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;
using velmora::test::rgba;

namespace {

// Window and framebuffer share this size, so in the drawing tests one point is one pixel.
const int kWin = 64;

// Gives each test its own GL context and a known window. The context is a member, so it exists
// before SetUp and is destroyed after TearDown, which lets the cleanup there still make GL calls.
class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here also keeps the test body from running without a usable context.
        ASSERT_TRUE(gl.valid());
        // The state cache is global and outlives a context. Left as it was, it could take a
        // binding from the previous test for current and skip a call that the new context needs.
        ccGLInvalidateStateCache();
        ccGLBindVAO(0);
        CCPoolManager::purgePoolManager();
        setWindow(kWin, kWin);
    }

    void TearDown() override
    {
        // The pool goes first, so autoreleased grids and textures are let go while the director,
        // the shader cache and the context still exist.
        CCPoolManager::purgePoolManager();
        CCDirector::sharedDirector()->release();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
    }

    // The size is set before the projection, because the 2D projection is built from the window
    // size. This changes the director's idea of the window only; the GL framebuffer keeps kWin by
    // kWin pixels.
    static void setWindow(float w, float h)
    {
        CCDirector* director = CCDirector::sharedDirector();
        director->setWinSizeInPoints(CCSize(w, h));
        director->setProjection(kCCDirectorProjection2D);
    }

    // A texture without contents: pixel size and content size as given.
    static CCTexture2D* blankTexture(unsigned int w, unsigned int h, const CCSize& content)
    {
        // The reference from new passes to the autorelease pool, so callers must not release the
        // texture. It stays valid at least until the pool is drained.
        CCTexture2D* texture = new CCTexture2D();
        texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, w, h, content);
        texture->autorelease();
        return texture;
    }

    velmora::test::GLContext gl{kWin, kWin};
};

// Compares exactly, without tolerance. That suits vertices that are copied or whose coordinates
// are whole numbers; computed fractions such as 50 / 3 are checked with EXPECT_FLOAT_EQ instead.
bool sameVertex(const ccVertex3F& a, const ccVertex3F& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST_F(GridTest, WindowOf1024x768GetsA1024TextureAnd64PixelTiles)
{
    // The height 768 is rounded up to the next power of two, 1024, while the content size keeps
    // 768. Steps come from the content: 1024 / 16 = 64 and 768 / 12 = 64.
    setWindow(1024, 768);

    CCGrid3D* grid = CCGrid3D::create(CCSize(16, 12));
    ASSERT_NE(nullptr, grid);
    EXPECT_FALSE(grid->isActive());
    EXPECT_EQ(0, grid->getReuseGrid());

    CCTexture2D* texture = grid->getTexture();
    EXPECT_EQ(1024u, texture->getPixelsWide());
    EXPECT_EQ(1024u, texture->getPixelsHigh());
    EXPECT_EQ(1024.0f, texture->getContentSize().width);
    EXPECT_EQ(768.0f, texture->getContentSize().height);
    EXPECT_EQ(64.0f, grid->getStep().x);
    EXPECT_EQ(64.0f, grid->getStep().y);

    // The top-right point: the texture is used only up to the window.
    const ccVertex3F topRight = grid->vertex(CCPoint(16, 12));
    EXPECT_TRUE(sameVertex(vertex3(1024, 768, 0), topRight));
    // Points are stored column by column, with 12 + 1 = 13 points in a column, so the last one is
    // number 220. Texture coordinates take two floats per point, and the vertical one is 768 /
    // 1024 = 0.75.
    const int entry = 16 * 13 + 12;
    EXPECT_FLOAT_EQ(1.0f, grid->getTexCoordinates()[2 * entry]);
    EXPECT_FLOAT_EQ(0.75f, grid->getTexCoordinates()[2 * entry + 1]);

    CCTiledGrid3D* tiled = CCTiledGrid3D::create(CCSize(16, 12));
    ASSERT_NE(nullptr, tiled);
    EXPECT_EQ(64.0f, tiled->getStep().x);
    EXPECT_EQ(64.0f, tiled->getStep().y);
    // Tile (15, 11) starts at 15 * 64 = 960 and 11 * 64 = 704.
    const ccQuad3 last = tiled->tile(CCPoint(15, 11));
    EXPECT_TRUE(sameVertex(vertex3(960, 704, 0), last.bl));
    EXPECT_TRUE(sameVertex(vertex3(1024, 768, 0), last.tr));
}

TEST_F(GridTest, MeshPointsIndicesAndTextureCoordinates)
{
    // 128 x 64 pixels holding a 100 x 50 picture.
    CCTexture2D* texture = blankTexture(128, 64, CCSize(100, 50));

    CCGrid3D* single = CCGrid3D::create(CCSize(1, 1), texture, false);
    ASSERT_NE(nullptr, single);
    // The four points are numbered up the left column and then up the right: 0 is bottom-left, 1
    // top-left, 2 bottom-right, 3 top-right. The two triangles share the diagonal from 2 to 1.
    const GLushort expected[6] = {0, 2, 1, 2, 3, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], single->getIndices()[i]) << i;

    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "upright");
        CCGrid3D* grid = CCGrid3D::create(CCSize(2, 3), texture, flipped);
        ASSERT_NE(nullptr, grid);
        // The steps divide the picture of 100 x 50, not the 128 x 64 pixels around it.
        const float stepX = 50.0f, stepY = 50.0f / 3.0f;
        EXPECT_FLOAT_EQ(stepX, grid->getStep().x);
        EXPECT_FLOAT_EQ(stepY, grid->getStep().y);
        for (int x = 0; x <= 2; ++x) {
            for (int y = 0; y <= 3; ++y) {
                // Three cells in a column have four points, hence the factor 4.
                const int entry = x * 4 + y;
                const ccVertex3F v = grid->getVertices()[entry];
                EXPECT_FLOAT_EQ(x * stepX, v.x) << x << "," << y;
                EXPECT_FLOAT_EQ(y * stepY, v.y) << x << "," << y;
                // Before any deformation the current mesh and the original one are equal.
                EXPECT_TRUE(sameVertex(v, grid->originalVertex(CCPoint(x, y))));
                const float u = grid->getTexCoordinates()[2 * entry];
                const float t = grid->getTexCoordinates()[2 * entry + 1];
                // Texture coordinates divide by the pixel size, so the right edge is 100 / 128,
                // not 1. Flipping mirrors within the picture height of 50, not within the full 64
                // pixels, which would bring in the unused rows.
                EXPECT_FLOAT_EQ(v.x / 128.0f, u);
                EXPECT_FLOAT_EQ(flipped ? (50.0f - v.y) / 64.0f : v.y / 64.0f, t);
            }
        }
        // Bottom row at the image height when flipped, top row at 0.
        EXPECT_FLOAT_EQ(flipped ? 50.0f / 64.0f : 0.0f, grid->getTexCoordinates()[1]);
        // Needs an absolute tolerance: 3 * (50 / 3) may miss 50 by a rounding error, and near 0 a
        // comparison in units of the last place would fail.
        EXPECT_NEAR(flipped ? 0.0f : 50.0f / 64.0f, grid->getTexCoordinates()[2 * 3 + 1], 1e-6f);
    }

    // Flipping afterwards rebuilds the mesh.
    CCGrid3D* grid = CCGrid3D::create(CCSize(1, 1), texture, false);
    grid->setTextureFlipped(true);
    EXPECT_FLOAT_EQ(50.0f / 64.0f, grid->getTexCoordinates()[1]);
}

TEST_F(GridTest, TilesAreNumberedByColumnWithFourCornersEach)
{
    CCTexture2D* texture = blankTexture(64, 64, CCSize(60, 48));

    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "upright");
        CCTiledGrid3D* grid = CCTiledGrid3D::create(CCSize(2, 3), texture, flipped);
        ASSERT_NE(nullptr, grid);

        // Tile (1, 2) is number 1 * 3 + 2 = 5: x 30..60, y 32..48.
        const ccQuad3 quad = grid->getTiles()[5];
        // The steps are 60 / 2 = 30 and 48 / 3 = 16, so the tile starts at y = 2 * 16 = 32.
        EXPECT_TRUE(sameVertex(vertex3(30, 32, 0), quad.bl));
        EXPECT_TRUE(sameVertex(vertex3(60, 32, 0), quad.br));
        EXPECT_TRUE(sameVertex(vertex3(30, 48, 0), quad.tl));
        EXPECT_TRUE(sameVertex(vertex3(60, 48, 0), quad.tr));

        // Tiles share no vertices, which is what lets them move apart. Tile 5 owns vertices 20 to
        // 23, in the order bottom-left, bottom-right, top-left, top-right, and its six indices
        // start at 30.
        const GLushort* indices = grid->getIndices() + 6 * 5;
        const GLushort expected[6] = {20, 21, 22, 21, 22, 23};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], indices[i]);

        // Four corners with two floats each, in the same corner order as the vertices. Upright,
        // the tile covers 0.5 to 0.75 vertically; flipped, 0.25 down to 0.
        const GLfloat* tc = grid->getTexCoordinates() + 8 * 5;
        const float bottom = flipped ? (48.0f - 32.0f) / 64.0f : 32.0f / 64.0f;
        const float top = flipped ? 0.0f : 48.0f / 64.0f;
        const float expectedTc[8] = {30 / 64.0f, bottom, 60 / 64.0f, bottom, 30 / 64.0f, top, 60 / 64.0f, top};
        for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(expectedTc[i], tc[i]) << i;
    }
}

TEST_F(GridTest, RefusesSizesItCannotIndexOrRenderInto)
{
    // NaN makes every ordered comparison false, so a plain check for sizes below 1 would let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float w, h;
        bool grid3D, tiled;
    };
    // A 16-bit index reaches 65536 vertices. The mesh needs (w + 1) * (h + 1) of them: 256 x 255
    // takes 257 * 256 = 65792 and fails. Tiles need 4 * w * h: 128 x 128 takes exactly 65536,
    // while 16385 x 1 takes 65540. Zero, negative, fractional and NaN sizes are refused by both.
    const Case cases[] = {
        {255, 255, true, false},    // 65536 points; 65025 tiles are too many
        {256, 255, false, false},
        {1, 32767, true, false},    // 65536 points
        {1, 32768, false, false},
        {128, 128, true, true},     // 16384 tiles
        {129, 128, true, false},
        {16384, 1, true, true},
        {16385, 1, true, false},
        {0, 4, false, false},
        {-1, 4, false, false},
        {2.5f, 3, false, false},
        {nan, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(c.grid3D, CCGrid3D::create(CCSize(c.w, c.h)) != nullptr);
        EXPECT_EQ(c.tiled, CCTiledGrid3D::create(CCSize(c.w, c.h)) != nullptr);
    }

    // A texture without a GL texture cannot be rendered into.
    CCTexture2D* empty = new CCTexture2D();
    EXPECT_EQ(nullptr, CCGrid3D::create(CCSize(2, 2), empty, false));
    // This texture was never autoreleased, so the reference from new is given back by hand.
    empty->release();
    EXPECT_EQ(nullptr, CCGridBase::create(CCSize(2, 2), nullptr, false));

    // Nor can a window of no size.
    setWindow(0, 0);
    EXPECT_EQ(nullptr, CCGridBase::create(CCSize(2, 2)));
    EXPECT_EQ(nullptr, CCTiledGrid3D::create(CCSize(2, 2)));

    // Positions outside the grid are ignored rather than written.
    setWindow(kWin, kWin);
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    CCTiledGrid3D* tiled = CCTiledGrid3D::create(CCSize(2, 2));
    ASSERT_NE(nullptr, grid);
    ASSERT_NE(nullptr, tiled);
    // Points run from 0 to 2 in both directions. Unchecked, (3, 0) would be entry 3 * 3 + 0 = 9,
    // just past the nine points, and (-1, -1) would be entry -4.
    grid->setVertex(CCPoint(3, 0), vertex3(1, 2, 3));
    grid->setVertex(CCPoint(-1, -1), vertex3(1, 2, 3));
    // Reading outside the grid gives a zero vertex.
    EXPECT_TRUE(sameVertex(vertex3(0, 0, 0), grid->vertex(CCPoint(5, 5))));
    ccQuad3 quad = {};
    // Tiles run from 0 to 1 here, so column 2 is outside, although it is a valid column of points
    // in the mesh above.
    tiled->setTile(CCPoint(2, 0), quad);
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y)
            EXPECT_TRUE(sameVertex(grid->originalVertex(CCPoint(x, y)), grid->vertex(CCPoint(x, y))));
}

TEST_F(GridTest, ReuseTakesThePresentDeformationAsManyTimesAsCounted)
{
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    CCTiledGrid3D* tiled = CCTiledGrid3D::create(CCSize(2, 2));
    ASSERT_NE(nullptr, grid);
    ASSERT_NE(nullptr, tiled);
    const ccVertex3F moved = vertex3(5, 6, 7);
    ccQuad3 quad = {moved, moved, moved, moved};

    // A count of 0 changes nothing.
    grid->setVertex(CCPoint(1, 1), moved);
    tiled->setTile(CCPoint(1, 0), quad);
    grid->reuse();
    tiled->reuse();
    EXPECT_FALSE(sameVertex(moved, grid->originalVertex(CCPoint(1, 1))));
    EXPECT_FALSE(sameVertex(moved, tiled->originalTile(CCPoint(1, 0)).tr));

    // Each reuse with a positive count makes the current mesh the new original and lowers the
    // count by one, so effects can build on an earlier deformation.
    grid->setReuseGrid(2);
    tiled->setReuseGrid(2);
    grid->reuse();
    tiled->reuse();
    EXPECT_TRUE(sameVertex(moved, grid->originalVertex(CCPoint(1, 1))));
    EXPECT_TRUE(sameVertex(moved, tiled->originalTile(CCPoint(1, 0)).tr));
    EXPECT_EQ(1, grid->getReuseGrid());

    const ccVertex3F again = vertex3(8, 9, 10);
    grid->setVertex(CCPoint(1, 1), again);
    grid->reuse();
    EXPECT_TRUE(sameVertex(again, grid->originalVertex(CCPoint(1, 1))));
    EXPECT_EQ(0, grid->getReuseGrid());

    // The count has run out, so this change stays in the current mesh; the original keeps the last
    // one taken, and the count does not go below 0.
    grid->setVertex(CCPoint(1, 1), moved);
    grid->reuse();
    EXPECT_TRUE(sameVertex(again, grid->originalVertex(CCPoint(1, 1))));
    EXPECT_EQ(0, grid->getReuseGrid());
}

TEST_F(GridTest, ActiveGridDrawsTheNodeThroughItsTilesIntoTheCallersFramebuffer)
{
    // Red fills the left half of the window.
    CCLayerColor* layer = CCLayerColor::create(ccc4(255, 0, 0, 255), kWin / 2, kWin);
    ASSERT_NE(nullptr, layer);
    CCTiledGrid3D* grid = CCTiledGrid3D::create(CCSize(2, 2));
    ASSERT_NE(nullptr, grid);
    layer->setGrid(grid);
    grid->setActive(true);

    // Move the bottom-left tile (0, 0) to the bottom-right.
    ccQuad3 quad = grid->tile(CCPoint(0, 0));
    // Moves all four corners by 32, so the tile keeps its shape and covers x 32 to 64. The tile is
    // a copy, and setTile has to store it back.
    for (ccVertex3F* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) v->x += kWin / 2;
    grid->setTile(CCPoint(0, 0), quad);

    // Blue shows wherever the mesh leaves the framebuffer untouched. It is also the clear colour
    // that drawing through the grid must put back.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    layer->visit();

    // Samples lie at the centres of the four quarters, away from tile edges. Tile (1, 0) still
    // covers this one too, but its part of the picture is empty and must not hide the red.
    EXPECT_EQ(rgba(255, 0, 0, 255), gl.pixel(48, 16)); // the moved tile
    EXPECT_EQ(rgba(0, 0, 255, 255), gl.pixel(16, 16)); // where it was
    EXPECT_EQ(rgba(255, 0, 0, 255), gl.pixel(16, 48)); // top-left stays
    EXPECT_EQ(rgba(0, 0, 255, 255), gl.pixel(48, 48));

    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    // The framebuffer to restore is the one bound by the caller, which need not be the default 0.
    EXPECT_EQ(GLint(gl.framebuffer()), bound);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(1.0f, clear[2]);
    EXPECT_EQ(1.0f, clear[3]);
}

TEST_F(GridTest, DrawHooksRestoreFramebufferViewportAndClearColour)
{
    CCGrid3D* grid = CCGrid3D::create(CCSize(4, 4));
    ASSERT_NE(nullptr, grid);
    CCNode* node = CCNode::create();

    // Deliberately odd values: resetting to defaults or to the window size, instead of restoring
    // what was saved, would fail the checks below.
    glViewport(2, 3, 40, 50);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);

    grid->beforeDraw();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(kWin, viewport[2]);
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    // Between the two hooks drawing goes to a framebuffer of the grid's own, neither the caller's
    // nor the default one.
    EXPECT_NE(GLint(gl.framebuffer()), bound);
    EXPECT_NE(0, bound);
    grid->afterDraw(node);

    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(2, viewport[0]);
    EXPECT_EQ(3, viewport[1]);
    EXPECT_EQ(40, viewport[2]);
    EXPECT_EQ(50, viewport[3]);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLint(gl.framebuffer()), bound);
    // Draw and read framebuffers are separate bindings in GL, so both are checked.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLint(gl.framebuffer()), bound);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(0.25f, clear[0]);
    EXPECT_EQ(0.75f, clear[2]);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(GridTest, SwitchingOffRestoresTheDirectorsProjection)
{
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    ASSERT_NE(nullptr, grid);
    grid->setActive(true);

    // Spoils both matrices first, so the checks below cannot pass merely because nothing has
    // changed.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLTranslatef(3, 4, 5);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLTranslatef(1, 1, 1);

    grid->setActive(false);
    EXPECT_FALSE(grid->isActive());

    kmMat4 expected, projection, modelview;
    // The 2D projection maps one unit to one point, with a depth range of 1024 either way.
    kmMat4OrthographicProjection(&expected, 0, kWin, 0, kWin, -1024, 1024);
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(expected.mat[i], projection.mat[i]) << i;
        // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so the modelview must be the
        // identity again.
        EXPECT_FLOAT_EQ(i % 5 == 0 ? 1.0f : 0.0f, modelview.mat[i]) << i;
    }
}

}  // namespace
