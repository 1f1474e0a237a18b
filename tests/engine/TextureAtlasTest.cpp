/*
 * Exercises the quad list of CCTextureAtlas, its limits and its drawing. Editing tests store one
 * letter per quad, so an atlas reads as a string and a wrong order shows at once. Drawing tests
 * place quads in clip space over a texture with one red and one green texel, so a pixel from each
 * half of the screen tells which quads were drawn. They call prepareDraw first, because the atlas
 * relies on the matrices, program and vertex attributes set there. Atlases are autoreleased and
 * live until the fixture's TearDown pops the pool.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TextureTestSupport.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

using namespace cocos2d;
using namespace velmora::test;

namespace {

// A quad whose letter is kept in its first vertex's x.
ccV3F_C4B_T2F_Quad letterQuad(char letter)
{
    // Zeroing the rest lets an empty quad read back as '\0', and a float holds any char value
    // exactly.
    ccV3F_C4B_T2F_Quad quad = {};
    quad.tl.vertices.x = static_cast<float>(letter);
    return quad;
}

// Reads only the quads in use, so anything stored between the count and the capacity stays unseen.
// Zeroed quads add a '\0' to the result rather than ending it.
std::string letters(CCTextureAtlas* atlas)
{
    std::string text;
    ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i) {
        text += static_cast<char>(quads[i].tl.vertices.x);
    }
    return text;
}

// Empties the atlas and then appends by updating the index just past the end, which raises the
// count by one each time. The text must fit the capacity, since a refused update is not reported
// here.
void fill(CCTextureAtlas* atlas, const std::string& text)
{
    atlas->removeAllQuads();
    for (size_t i = 0; i < text.size(); ++i) {
        ccV3F_C4B_T2F_Quad quad = letterQuad(text[i]);
        atlas->updateQuad(&quad, static_cast<unsigned int>(i));
    }
}

// A quad covering [x0, x1] x [-1, 1] in clip space, sampling the texture at
// (u, 0.5), opaque white.
ccV3F_C4B_T2F_Quad screenQuad(float x0, float x1, float u)
{
    ccV3F_C4B_T2F_Quad quad = {};
    // The corner order must match xs and ys below: both left corners first, each pair from top to
    // bottom.
    ccV3F_C4B_T2F* corners[] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
    const float xs[] = {x0, x0, x1, x1};
    const float ys[] = {1, -1, 1, -1};
    for (int i = 0; i < 4; ++i) {
        corners[i]->vertices = {xs[i], ys[i], 0};
        corners[i]->colors = {255, 255, 255, 255};
        // All four corners share one coordinate, so the quad has a single flat colour: u = 0.25 is
        // the centre of the left texel and 0.75 that of the right.
        corners[i]->texCoords = {u, 0.5f};
    }
    return quad;
}

// Adds a shared 2 x 1 texture to the GL fixture. The base SetUp runs first and the base TearDown
// last, because the texture and the atlases need the context in between.
class TextureAtlasGL : public TextureGLTest {
protected:
    void SetUp() override
    {
        TextureGLTest::SetUp();
        // Left texel red, right texel green.
        const Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 255};
        m_texture = new CCTexture2D();
        m_texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 2, 1, CCSize(2, 1));
        m_texture->setAliasTexParameters();
    }
    void TearDown() override
    {
        // Destroys the autoreleased atlases, and with them their GL buffers, before the texture
        // reference is dropped and the base fixture shuts down.
        CCPoolManager::sharedPoolManager()->pop();
        CC_SAFE_RELEASE(m_texture);
        TextureGLTest::TearDown();
    }

    // The result belongs to the pool and must not be released by the test. It is null when the
    // capacity is refused.
    CCTextureAtlas* atlas(unsigned int capacity)
    {
        return CCTextureAtlas::createWithTexture(m_texture, capacity);
    }

    // Clears the screen as well, so each call starts a fresh picture and pixels from an earlier
    // draw can't satisfy a later check.
    void prepareDraw()
    {
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        glViewport(0, 0, m_gl->width(), m_gl->height());
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        CCGLProgram* program =
            CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(program, nullptr);
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        program->use();
        // Needs the program in use and the matrices already loaded, because it uploads the current
        // ones as uniforms.
        program->setUniformsForBuiltins();
    }

    CCTexture2D* m_texture = nullptr;
};

}  // namespace

TEST_F(TextureAtlasGL, QuadEditsKeepOrder)
{
    struct Case {
        const char* start;
        std::function<void(CCTextureAtlas*)> edit;
        const char* expected;
    };
    ccV3F_C4B_T2F_Quad n = letterQuad('N');
    ccV3F_C4B_T2F_Quad nm[] = {letterQuad('N'), letterQuad('M')};
    // Target indices refer to the finished list, not the original one: moving two quads from 0 to
    // 3 in "ABCDE" takes out AB, leaves CDE and puts AB at index 3, giving "CDEAB". Inserting at
    // the count, as with index 3 in "ABC", appends.
    const Case cases[] = {
        {"ABC", [&](CCTextureAtlas* a) { a->insertQuad(&n, 1); }, "ANBC"},
        {"ABC", [&](CCTextureAtlas* a) { a->insertQuad(&n, 3); }, "ABCN"},
        {"ABC", [&](CCTextureAtlas* a) { a->insertQuads(nm, 1, 2); }, "ANMBC"},
        {"ABCDE", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(3, 2, 0); }, "DEABC"},
        {"ABCDE", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(0, 2, 3); }, "CDEAB"},
        {"ABCDE", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(2, 1, 2); }, "ABCDE"},
        {"ABCD", [](CCTextureAtlas* a) { a->insertQuadFromIndex(0, 2); }, "BCAD"},
        {"ABCD", [](CCTextureAtlas* a) { a->insertQuadFromIndex(3, 1); }, "ADBC"},
        {"ABCD", [](CCTextureAtlas* a) { a->removeQuadAtIndex(1); }, "ACD"},
        {"ABCD", [](CCTextureAtlas* a) { a->removeQuadAtIndex(3); }, "ABC"},
        {"ABCDE", [](CCTextureAtlas* a) { a->removeQuadsAtIndex(1, 2); }, "ADE"},
        {"ABCDE", [](CCTextureAtlas* a) { a->removeQuadsAtIndex(3, 2); }, "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " -> " + c.expected);
        CCTextureAtlas* a = atlas(8);
        ASSERT_NE(a, nullptr);
        fill(a, c.start);
        c.edit(a);
        EXPECT_EQ(letters(a), c.expected);
    }

    // Moving the tail overlaps and leaves the count alone.
    CCTextureAtlas* a = atlas(8);
    fill(a, "ABCD");
    // B, C and D move from 1..3 to 3..5. A plain forward copy would overwrite D at index 3 with B
    // before D was moved, and index 5 would end up as B. Index 5 lies past the count of 4, so it
    // is read from the array directly rather than with letters().
    a->moveQuadsFromIndex(1, 3);
    EXPECT_EQ(a->getTotalQuads(), 4u);
    EXPECT_EQ(static_cast<char>(a->getQuads()[3].tl.vertices.x), 'B');
    EXPECT_EQ(static_cast<char>(a->getQuads()[5].tl.vertices.x), 'D');
}

TEST_F(TextureAtlasGL, CountsAndCapacity)
{
    CCTextureAtlas* a = atlas(8);
    fill(a, "AB");
    ccV3F_C4B_T2F_Quad q = letterQuad('Z');
    // Updating past the end raises the count to index + 1 = 6 and leaves the zeroed quads 2 to 4
    // in use.
    a->updateQuad(&q, 5);
    EXPECT_EQ(a->getTotalQuads(), 6u);
    EXPECT_STREQ(a->description(), "<CCTextureAtlas | totalQuads = 6>");

    // Shrinking cuts the count to the new capacity. The third quad kept is one of the zeroed ones,
    // hence the '\0' after "AB".
    ASSERT_TRUE(a->resizeCapacity(3));
    EXPECT_EQ(a->getCapacity(), 3u);
    EXPECT_EQ(a->getTotalQuads(), 3u);
    EXPECT_EQ(letters(a), std::string("AB") + '\0');

    ASSERT_TRUE(a->resizeCapacity(10));
    // Slots gained by growing must be zeroed, not left as raw memory.
    EXPECT_EQ(a->getQuads()[9].tl.vertices.x, 0.0f);
    EXPECT_EQ(letters(a), std::string("AB") + '\0');

    // Raises the count from 3 to 5 without writing any quad.
    a->increaseTotalQuadsWith(2);
    EXPECT_EQ(a->getTotalQuads(), 5u);
    a->getQuads()[4] = letterQuad('Q');
    a->fillWithEmptyQuadsFromIndex(4, 1);
    EXPECT_EQ(a->getQuads()[4].tl.vertices.x, 0.0f);
}

TEST_F(TextureAtlasGL, IndicesPastTheQuadsOrTheCapacityAreRefused)
{
    CCTextureAtlas* a = atlas(4);
    fill(a, "ABC");
    ccV3F_C4B_T2F_Quad q = letterQuad('Z');
    // Close to the top of 32 bits: 0xFFFFFFF0 + 20 wraps round to 4, which a simple comparison of
    // the sum with the capacity of 4 would let through.
    const unsigned int huge = 0xFFFFFFF0u;
    // Three quads sit in a capacity of four, so index 3 is valid for inserting but not for
    // removing or as a source. Inserting two would need five slots, and that call must be refused
    // before it reads a second quad, since q is only one.
    struct Case {
        const char* name;
        std::function<bool()> call;
    } cases[] = {
        {"update past capacity", [&] { return a->updateQuad(&q, 4); }},
        {"insert past the quads", [&] { return a->insertQuad(&q, 4); }},
        {"insert runs past capacity", [&] { return a->insertQuads(&q, 0, 2); }},
        {"insert from past the quads", [&] { return a->insertQuadFromIndex(3, 0); }},
        {"remove past the quads", [&] { return a->removeQuadAtIndex(3); }},
        {"remove run wrapping round", [&] { return a->removeQuadsAtIndex(1, huge); }},
        {"total past capacity", [&] { return a->increaseTotalQuadsWith(2); }},
        {"move run wrapping round", [&] { return a->moveQuadsFromIndex(huge, 20, 0); }},
        {"move tail past capacity", [&] { return a->moveQuadsFromIndex(0, 3); }},
        {"fill past capacity", [&] { return a->fillWithEmptyQuadsFromIndex(2, huge); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.call());
        // A refusal must leave count and contents alone, which is also why all cases can share one
        // atlas.
        EXPECT_EQ(a->getTotalQuads(), 3u);
        EXPECT_EQ(letters(a), "ABC");
    }
    // In range they still work.
    EXPECT_TRUE(a->insertQuad(&q, 3));
    EXPECT_EQ(letters(a), "ABCZ");
}

// Quad 16384 would need vertex index 65536, past 16-bit indices.
TEST_F(TextureAtlasGL, CapacityStopsAtTheIndexLimit)
{
    // Too large a capacity yields null; it is not reduced to the limit.
    EXPECT_EQ(atlas(CCTextureAtlas::kCCTextureAtlasMaxCapacity + 1), nullptr);
    CCTextureAtlas* a = atlas(CCTextureAtlas::kCCTextureAtlasMaxCapacity);
    ASSERT_NE(a, nullptr);
    fill(a, "XY");
    // A refused resize must keep the old capacity and the quads already stored.
    EXPECT_FALSE(a->resizeCapacity(CCTextureAtlas::kCCTextureAtlasMaxCapacity + 1));
    EXPECT_EQ(a->getCapacity(), CCTextureAtlas::kCCTextureAtlasMaxCapacity);
    EXPECT_EQ(letters(a), "XY");
    ASSERT_TRUE(a->resizeCapacity(0));
    EXPECT_EQ(a->getTotalQuads(), 0u);
}

TEST_F(TextureAtlasGL, DrawsQuadsFromTheBuffers)
{
    CCTextureAtlas* a = atlas(4);
    ccV3F_C4B_T2F_Quad left = screenQuad(-1, 0, 0.25f);
    ccV3F_C4B_T2F_Quad right = screenQuad(0, 1, 0.75f);
    a->updateQuad(&left, 0);
    a->updateQuad(&right, 1);

    prepareDraw();
    const unsigned int before = g_uNumberOfDraws;
    a->drawQuads();
    EXPECT_EQ(g_uNumberOfDraws, before + 1);
    // Drawing uploads the changed quads and then clears the dirty flag.
    EXPECT_FALSE(a->isDirty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(m_gl->pixel(10, 32), rgba(255, 0, 0, 255));
    EXPECT_EQ(m_gl->pixel(54, 32), rgba(0, 255, 0, 255));

    // Only the second quad, from its offset in the index buffer.
    prepareDraw();
    // The arguments are count, then start. The left half staying clear shows that the first quad
    // was skipped.
    a->drawNumberOfQuads(1, 1);
    EXPECT_EQ(m_gl->pixel(10, 32), 0u);
    EXPECT_EQ(m_gl->pixel(54, 32), rgba(0, 255, 0, 255));
}

// After a change and a draw of fewer quads than are in use, a later draw
// of all quads without further changes still finds every quad.
TEST_F(TextureAtlasGL, PartialDrawKeepsTheWholeBuffer)
{
    CCTextureAtlas* a = atlas(4);
    ccV3F_C4B_T2F_Quad left = screenQuad(-1, 0, 0.25f);
    ccV3F_C4B_T2F_Quad right = screenQuad(0, 1, 0.75f);
    a->updateQuad(&left, 0);
    a->updateQuad(&right, 1);

    prepareDraw();
    // Draws one of two quads yet clears the dirty flag, so the later drawQuads uploads nothing and
    // depends on this upload having carried both.
    a->drawNumberOfQuads(1);
    EXPECT_FALSE(a->isDirty());
    // The atlas's vertex-array object stays bound after a draw.
    GLint vbo = 0;
    // The buffer is looked up through the attribute because the vertex-array object records that
    // link, but not the general GL_ARRAY_BUFFER binding.
    glGetVertexAttribiv(kCCVertexAttrib_Position, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &vbo);
    ASSERT_NE(vbo, 0);
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(vbo));
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The buffer has to span the full capacity of four quads, not the one drawn or the two in use.
    EXPECT_EQ(size, static_cast<GLint>(4 * sizeof(ccV3F_C4B_T2F_Quad)));

    prepareDraw();
    a->drawQuads();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(m_gl->pixel(10, 32), rgba(255, 0, 0, 255));
    EXPECT_EQ(m_gl->pixel(54, 32), rgba(0, 255, 0, 255));
}

TEST_F(TextureAtlasGL, EmptyDrawsDoNothing)
{
    CCTextureAtlas* a = atlas(4);
    ccV3F_C4B_T2F_Quad left = screenQuad(-1, 0, 0.25f);
    a->updateQuad(&left, 0);
    prepareDraw();
    const unsigned int before = g_uNumberOfDraws;
    a->drawNumberOfQuads(0, 0);
    // A draw of no quads returns before the upload, so the change made by updateQuad stays pending
    // for the next real draw.
    EXPECT_TRUE(a->isDirty());
    a->removeAllQuads();
    a->drawQuads();
    EXPECT_EQ(g_uNumberOfDraws, before);
    EXPECT_TRUE(a->isDirty());
    EXPECT_EQ(m_gl->pixel(10, 32), 0u);
}
