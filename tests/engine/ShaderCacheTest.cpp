// The shader cache: the eight default programs build, bind their attributes
// where the engine feeds them and compute what their users expect; keys,
// replacement, purging and reloading.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GLContext.h"
#include "kazmath/GL/matrix.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;
using velmora::test::rgba;

namespace {

// Each test runs on its own fixture, so it gets a new GL context and, after the purge in TearDown,
// a new shader cache as well.
class ShaderCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        // The state cache lives outside the context and remembers bindings. Left as it was, it
        // could skip a call that the new context still needs.
        ccGLInvalidateStateCache();
        // drawWith passes vertex pointers into ordinary memory, which desktop GL accepts only with
        // the default vertex array bound.
        ccGLBindVAO(0);
    }

    // Runs before the gl member is destroyed, so the programs are deleted while their context
    // still exists.
    void TearDown() override
    {
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
    }

    velmora::test::GLContext gl{4, 4};
};

struct Attribute
{
    const char* name;
    GLint index;
};

// What one default program must offer. The uniforms list leaves out the MVP matrix, which the link
// test checks for every row.
struct DefaultRow
{
    const char* key;
    std::vector<Attribute> attributes;
    std::vector<const char*> uniforms;
};

// Built on the first call and shared by two tests. GL names are case-sensitive, so the small c of
// a_texcoord in the last row matters.
const std::vector<DefaultRow>& defaultRows()
{
    static const std::vector<DefaultRow> rows = {
        {"ShaderPositionTextureColor", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {"CC_Texture0"}},
        {"ShaderPositionTextureColorAlphaTest",
         {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}},
         {"CC_Texture0", "CC_alpha_value"}},
        {"ShaderPositionColor", {{"a_position", 0}, {"a_color", 1}}, {}},
        {"ShaderPositionTexture", {{"a_position", 0}, {"a_texCoord", 2}}, {"CC_Texture0"}},
        {"ShaderPositionTexture_uColor", {{"a_position", 0}, {"a_texCoord", 2}}, {"CC_Texture0", "u_color"}},
        {"ShaderPositionTextureA8Color", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}, {"CC_Texture0"}},
        {"ShaderPosition_uColor", {{"a_position", 0}}, {"u_color", "u_pointSize"}},
        {"ShaderPositionLengthTextureColor", {{"a_position", 0}, {"a_texcoord", 2}, {"a_color", 1}}, {}},
    };
    return rows;
}

TEST_F(ShaderCacheTest, AllEightDefaultProgramsLinkWithTheirAttributesAndUniforms)
{
    // Capturing starts before sharedShaderCache because that first call builds the programs and
    // prints any errors.
    testing::internal::CaptureStdout();
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;

    for (const DefaultRow& row : defaultRows())
    {
        SCOPED_TRACE(row.key);
        CCGLProgram* program = cache->programForKey(row.key);
        ASSERT_NE(program, nullptr);
        GLint linked = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        for (const Attribute& a : row.attributes)
        {
            // GL gives -1 for an attribute the linked program does not use, so a match also proves
            // that the shader reads it.
            EXPECT_EQ(glGetAttribLocation(program->getProgram(), a.name), a.index) << a.name;
        }
        // Location 0 is valid; only -1 means that the uniform is missing or was optimised away.
        // Hence the check for at least 0.
        EXPECT_GE(program->getUniformLocationForName(kCCUniformMVPMatrix_s), 0);
        for (const char* u : row.uniforms)
        {
            EXPECT_GE(program->getUniformLocationForName(u), 0) << u;
        }
    }
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_PROGRAM_POINT_SIZE)) << "gl_PointSize would be ignored";
}

// Draws a quad over the whole framebuffer with one program: constant colour
// and texture coordinate per vertex, a 1x1 texture (255, 255, 255, 128).
void drawWith(const char* key, const GLfloat color[4], const GLfloat texCoord[2],
              const std::function<void(CCGLProgram*)>& uniforms)
{
    // Blue is a background that no case draws, so a blue pixel afterwards means that the fragment
    // was discarded.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Binding and deleting both go through the state cache. A direct GL call would leave it
    // believing in an old binding, and GL may hand out the same texture name again.
    ccGLBindTexture2D(texture);
    const unsigned char texel[4] = {255, 255, 255, 128};
    // The default minifying filter wants mipmaps. With just one level the texture would be
    // incomplete and would not sample as the texel above.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);

    // With both matrices at identity the positions from -1 to 1 are already clip coordinates, so
    // the quad covers every pixel.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();

    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(key);
    // The program must be current before any uniform is set, since glUniform calls write to the
    // program in use.
    program->use();
    program->setUniformsForBuiltins();
    uniforms(program);

    const GLfloat positions[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    GLfloat colors[16];
    GLfloat texCoords[8];
    // All four corners get the same colour and coordinate, so interpolation changes nothing and
    // any pixel can stand for the whole quad.
    for (int i = 0; i < 4; i++)
    {
        for (int c = 0; c < 4; c++) colors[i * 4 + c] = color[c];
        texCoords[i * 2] = texCoord[0];
        texCoords[i * 2 + 1] = texCoord[1];
    }
    // Source times one plus destination times zero: the shader's output, alpha included, lands in
    // the framebuffer unblended.
    ccGLBlendFunc(GL_ONE, GL_ZERO);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    // A stride of 0 means tightly packed. The arrays are locals that GL reads during glDrawArrays,
    // so the draw has to happen before this function returns.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, colors);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    ccGLDeleteTexture(texture);
}

// Compares four packed 8-bit channels and allows a difference of one in each. Half intensity is
// 127.5, which one driver may store as 127 and another as 128.
bool near(uint32_t got, uint32_t want)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Both bytes become int first; an unsigned difference would wrap to a huge value whenever
        // got is the smaller.
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 1) return false;
    }
    return true;
}

TEST_F(ShaderCacheTest, DefaultProgramsComputeWhatTheirUsersExpect)
{
    const GLfloat green[4] = {0, 1, 0, 1};
    const GLfloat halfGreen[4] = {0, 1, 0, 0.5f};
    const GLfloat centre[2] = {0.5f, 0.5f};
    const GLfloat outside[2] = {2, 0};
    auto none = [](CCGLProgram*) {};
    auto redUniform = [](CCGLProgram* p) {
        p->setUniformLocationWith4f(p->getUniformLocationForName("u_color"), 1, 0, 0, 1);
        p->setUniformLocationWith1f(p->getUniformLocationForName("u_pointSize"), 1);
    };
    auto alphaTest = [](float threshold) {
        // The threshold is captured by value because the returned lambda outlives this call.
        return [threshold](CCGLProgram* p) {
            p->setUniformLocationWith1f(p->getUniformLocationForName(kCCUniformAlphaTestValue), threshold);
        };
    };

    // The colour and coordinate pointers refer to the arrays above, so a case must not outlive
    // this test.
    struct Case
    {
        const char* key;
        const GLfloat* color;
        const GLfloat* texCoord;
        std::function<void(CCGLProgram*)> uniforms;
        uint32_t expected;
    };
    // The texel's alpha is 128 / 255, about 0.502: it passes the threshold 0.4 and fails 0.6,
    // where the blue background stays. The last two rows differ in the length of the coordinate:
    // (0.5, 0.5) has length 0.71 and is drawn, with green scaled by the alpha 0.5 to 128, while
    // (2, 0) has length 2 and gives transparent black.
    const Case cases[] = {
        {"ShaderPositionTextureColor", green, centre, none, rgba(0, 255, 0, 128)},
        {"ShaderPositionTextureColorAlphaTest", green, centre, alphaTest(0.4f), rgba(0, 255, 0, 128)},
        {"ShaderPositionTextureColorAlphaTest", green, centre, alphaTest(0.6f), rgba(0, 0, 255, 255)},
        {"ShaderPositionColor", green, centre, none, rgba(0, 255, 0, 255)},
        {"ShaderPositionTexture", green, centre, none, rgba(255, 255, 255, 128)},
        {"ShaderPositionTexture_uColor", green, centre, redUniform, rgba(255, 0, 0, 128)},
        {"ShaderPositionTextureA8Color", green, centre, none, rgba(0, 255, 0, 128)},
        {"ShaderPosition_uColor", green, centre, redUniform, rgba(255, 0, 0, 255)},
        {"ShaderPositionLengthTextureColor", halfGreen, centre, none, rgba(0, 128, 0, 128)},
        {"ShaderPositionLengthTextureColor", halfGreen, outside, none, rgba(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        drawWith(c.key, c.color, c.texCoord, c.uniforms);
        uint32_t got = gl.pixel(1, 1);
        EXPECT_TRUE(near(got, c.expected)) << c.key << ": got " << std::hex << got << ", want " << c.expected;
    }
    // GL keeps an error until it is read, so one check after the loop covers all the cases.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShaderCacheTest, KeysCompareExactlyAndAddedProgramsReplaceDefaults)
{
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    EXPECT_EQ(cache->programForKey("shaderpositioncolor"), nullptr);
    EXPECT_EQ(cache->programForKey("NoSuchProgram"), nullptr);

    CCGLProgram* old = cache->programForKey(kCCShader_PositionColor);
    old->retain();  // a node holding it
    CCGLProgram* replacement = new CCGLProgram();
    // The cache takes its own reference, so the creator's can be released right after. The new
    // program is never linked; only its identity matters here.
    cache->addProgram(replacement, kCCShader_PositionColor);
    replacement->release();

    EXPECT_EQ(cache->programForKey(kCCShader_PositionColor), replacement);
    // The one reference left is the retain above, so the cache dropped exactly its own.
    EXPECT_EQ(old->retainCount(), 1u) << "the cache let go of the default";
    EXPECT_TRUE(glIsProgram(old->getProgram()));
    old->release();
}

TEST_F(ShaderCacheTest, PurgingKeepsHeldProgramsAliveAndTheNextCacheBuildsNewOnes)
{
    CCGLProgram* held = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    // Keeps the program alive through the purge. It also keeps its address and GL name in use, so
    // the comparisons with the fresh program below cannot meet a recycled value.
    held->retain();
    GLuint heldName = held->getProgram();

    CCShaderCache::purgeSharedShaderCache();
    EXPECT_TRUE(glIsProgram(heldName));

    CCGLProgram* fresh = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, held);
    EXPECT_NE(fresh->getProgram(), heldName);

    // A program must go on working without the cache that built it: it can still be made current
    // and take its built-in uniforms.
    held->use();
    held->setUniformsForBuiltins();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Frees the program here, while the context still exists.
    held->release();
}

TEST_F(ShaderCacheTest, ReloadRebuildsEveryDefaultInPlace)
{
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    std::vector<CCGLProgram*> before;
    // These pointers are not retained; the cache keeps the programs alive. Rows and pointers share
    // an index, which the loop below relies on.
    for (const DefaultRow& row : defaultRows()) before.push_back(cache->programForKey(row.key));

    cache->reloadDefaultShaders();
    for (size_t i = 0; i < before.size(); i++)
    {
        const DefaultRow& row = defaultRows()[i];
        SCOPED_TRACE(row.key);
        CCGLProgram* program = cache->programForKey(row.key);
        // The same object must come back, so that a node holding the pointer gets the rebuilt
        // program without asking the cache again.
        EXPECT_EQ(program, before[i]);
        GLint linked = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        for (const char* u : row.uniforms)
        {
            // Relinking may move uniforms, so the locations are looked up anew rather than
            // compared with earlier ones.
            EXPECT_GE(program->getUniformLocationForName(u), 0) << u;
        }
    }
}

}  // namespace
