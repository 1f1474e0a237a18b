// The GL state cache must let a state change through exactly once and skip
// repeats; the GL calls are counted through the cache's call table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLContext.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;

namespace {

// One recorded GL call: its name and up to two arguments.
struct Call
{
    // Arguments a call does not have stay 0, which is why the expected lists below end many
    // entries in 0.
    std::string name;
    GLuint a;
    GLuint b;
    // Lets whole recorded lists be compared, so a test checks the order of calls and the lack of
    // extra ones at once.
    bool operator==(const Call& o) const { return name == o.name && a == o.a && b == o.b; }
};

// The recorders capture nothing, so the list they fill and the real calls they forward to have to
// be globals.
std::vector<Call> g_calls;
ccGLStateCacheCalls g_real;

void rec(const char* name, GLuint a = 0, GLuint b = 0) { g_calls.push_back({name, a, b}); }

class GLStateCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        ccGLInvalidateStateCache();
        // Makes the default vertex array known to the cache after the invalidation. Otherwise the
        // first attribute change could record an unbind that the tests do not expect.
        ccGLBindVAO(0);

        ccGLStateCacheCalls& table = ccGLStateCacheGLCalls();
        // Copied before the entries are replaced. Taken afterwards, the copy would hold the
        // recorders, and each would call itself without end.
        g_real = table;
        // Each recorder notes the call and then passes it on, so tests can also read the real
        // state back from the GL.
        table.useProgram = [](GLuint p) { rec("useProgram", p); g_real.useProgram(p); };
        table.deleteProgram = [](GLuint p) { rec("deleteProgram", p); g_real.deleteProgram(p); };
        table.enable = [](GLenum c) { rec("enable", c); g_real.enable(c); };
        table.disable = [](GLenum c) { rec("disable", c); g_real.disable(c); };
        table.blendFunc = [](GLenum s, GLenum d) { rec("blendFunc", s, d); g_real.blendFunc(s, d); };
        table.blendEquation = [](GLenum m) { rec("blendEquation", m); g_real.blendEquation(m); };
        table.activeTexture = [](GLenum u) { rec("activeTexture", u); g_real.activeTexture(u); };
        table.bindTexture = [](GLenum t, GLuint tex) { rec("bindTexture", t, tex); g_real.bindTexture(t, tex); };
        // Notes just the first name of the list, which is enough for deletes of a single texture.
        table.deleteTextures = [](GLsizei n, const GLuint* t) { rec("deleteTextures", t[0]); g_real.deleteTextures(n, t); };
        table.bindVertexArray = [](GLuint v) { rec("bindVertexArray", v); g_real.bindVertexArray(v); };
        table.enableVertexAttribArray = [](GLuint i) { rec("enableAttrib", i); g_real.enableVertexAttribArray(i); };
        table.disableVertexAttribArray = [](GLuint i) { rec("disableAttrib", i); g_real.disableVertexAttribArray(i); };
        // Starts each test with an empty list, as the list is global and keeps the calls of the
        // test before.
        g_calls.clear();
    }

    void TearDown() override
    {
        // The real calls go back first, so the cleanup below is not recorded and later users of
        // the table do not reach this test's recorders.
        ccGLStateCacheGLCalls() = g_real;
        ccGLInvalidateStateCache();
        ccGLBindVAO(0);
    }

    velmora::test::GLContext gl{16, 16};
};

TEST_F(GLStateCacheTest, ProgramIsMadeCurrentOnlyWhenItChanges)
{
    // Empty program objects will do, because the test looks at which calls are made and draws
    // nothing.
    GLuint a = glCreateProgram();
    GLuint b = glCreateProgram();

    ccGLUseProgram(a);
    ccGLUseProgram(a);
    ccGLUseProgram(b);
    ccGLUseProgram(b);
    ccGLUseProgram(a);
    // Five requests become three calls: the second and fourth repeat the current program.
    // Returning to a is a change again, so just the latest program is remembered.
    EXPECT_EQ(g_calls, (std::vector<Call>{{"useProgram", a, 0}, {"useProgram", b, 0}, {"useProgram", a, 0}}));

    // An invalidated cache knows nothing: the same program goes to the GL again.
    g_calls.clear();
    ccGLInvalidateStateCache();
    ccGLUseProgram(a);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"useProgram", a, 0}}));

    // Deleting the current program forgets it: a program that later gets
    // the same name is still made current.
    g_calls.clear();
    ccGLDeleteProgram(a);
    // If the delete had left a cached as current, this call would be dropped.
    ccGLUseProgram(a);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"deleteProgram", a, 0}, {"useProgram", a, 0}}));
    ccGLDeleteProgram(b);
}

TEST_F(GLStateCacheTest, BlendPairOneZeroDisablesBlendingAndOthersEnableIt)
{
    // Source times one plus destination times zero is the source itself, the same as no blending.
    // So blending is switched off and no blend function is sent.
    ccGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"disable", GL_BLEND, 0}}));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    g_calls.clear();
    ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"enable", GL_BLEND, 0}, {"blendFunc", GL_ONE, GL_ONE_MINUS_SRC_ALPHA}}));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Read back from the GL to show that the recorded pair really arrived.
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(GLuint(src), GLuint(GL_ONE));
    EXPECT_EQ(GLuint(dst), GLuint(GL_ONE_MINUS_SRC_ALPHA));

    // Someone changed blending behind the cache's back: the reset puts the
    // cached pair and the additive equation back.
    glBlendEquation(GL_FUNC_SUBTRACT);
    glBlendFunc(GL_ZERO, GL_ONE);
    g_calls.clear();
    ccGLBlendResetToCache();
    // The pair equals the cached one, yet it is sent: the reset does not compare first, as the
    // cache cannot see changes made around it.
    EXPECT_EQ(g_calls, (std::vector<Call>{{"blendEquation", GL_FUNC_ADD, 0},
                                          {"enable", GL_BLEND, 0},
                                          {"blendFunc", GL_ONE, GL_ONE_MINUS_SRC_ALPHA}}));
}

TEST_F(GLStateCacheTest, ResetWithNothingCachedSetsOnlyTheEquation)
{
    // A fresh cache knows no pair: there is nothing to put back, and
    // (-1, -1) is no blend function.
    while (glGetError() != GL_NO_ERROR) {
    }
    ccGLBlendResetToCache();
    EXPECT_EQ(g_calls, (std::vector<Call>{{"blendEquation", GL_FUNC_ADD, 0}}));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(GLStateCacheTest, TextureIsBoundOncePerUnitAndForgottenOnEveryUnitWhenDeleted)
{
    GLuint tex[2];
    // Made with a direct GL call, which does not pass through the table and so leaves no entry in
    // the list.
    glGenTextures(2, tex);

    ccGLBindTexture2D(tex[0]);
    ccGLBindTexture2D(tex[0]);
    // The same texture on another unit is still a change, because each unit has its own remembered
    // binding.
    ccGLBindTexture2DN(3, tex[0]);
    ccGLBindTexture2DN(3, tex[0]);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"activeTexture", GL_TEXTURE0, 0},
                                          {"bindTexture", GL_TEXTURE_2D, tex[0]},
                                          {"activeTexture", GL_TEXTURE3, 0},
                                          {"bindTexture", GL_TEXTURE_2D, tex[0]}}));

    // The texture is bound on units 0 and 3; deleting it through unit 0 must
    // forget both, because the GL unbinds it from every unit.
    g_calls.clear();
    ccGLDeleteTexture(tex[0]);
    ccGLBindTexture2DN(3, tex[0]);
    ccGLBindTexture2D(tex[0]);
    // Unit 3 was already the last one selected, yet activeTexture is sent again: it goes along
    // with each bind that is let through.
    EXPECT_EQ(g_calls, (std::vector<Call>{{"deleteTextures", tex[0], 0},
                                          {"activeTexture", GL_TEXTURE3, 0},
                                          {"bindTexture", GL_TEXTURE_2D, tex[0]},
                                          {"activeTexture", GL_TEXTURE0, 0},
                                          {"bindTexture", GL_TEXTURE_2D, tex[0]}}));
    // Binding tex[0] again may have brought the name back to life. glDeleteTextures ignores names
    // that are not textures, so passing both is right either way.
    glDeleteTextures(2, tex);
}

#ifdef NDEBUG
// Built only with NDEBUG defined, where the call is expected to carry on; the other branch expects
// the same unit number to stop the process.
TEST_F(GLStateCacheTest, TextureUnitPastTheCacheIsBoundUncachedWithoutTouchingTheCache)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    // Fills the remembered binding and blend pair, so that damage from the out-of-range unit would
    // show up below.
    ccGLBindTexture2D(tex);
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g_calls.clear();

    ccGLBindTexture2DN(16, tex);
    ccGLBindTexture2DN(16, tex);
    // Two binds, each made of an activeTexture and a bindTexture, give four calls.
    EXPECT_EQ(g_calls.size(), 4u) << "unit 16 is outside the cache, so every bind goes through";

    // Neighbouring cached state is intact.
    g_calls.clear();
    ccGLBindTexture2D(tex);
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Repeating both settings sends nothing, so the cache still holds what was stored before unit
    // 16 was used.
    EXPECT_TRUE(g_calls.empty());
    glDeleteTextures(1, &tex);
}
#else
TEST_F(GLStateCacheTest, TextureUnitPastTheCacheIsAPreconditionFailure)
{
    // The renderer's threads make a plain fork unsafe.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so the failure ends the child and the test goes on.
    // The text is matched against what the child wrote to standard error.
    EXPECT_DEATH(ccGLBindTexture2DN(16, 1), "texture unit");
    EXPECT_DEATH(ccGLDeleteTextureN(16, 1), "texture unit");
}
#endif

TEST_F(GLStateCacheTest, VertexAttribArraysChangeOnlyWhereTheFlagsDiffer)
{
    // From no arrays enabled, the three flags switch on attributes 0, 1 and 2.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"enableAttrib", 0, 0}, {"enableAttrib", 1, 0}, {"enableAttrib", 2, 0}}));

    g_calls.clear();
    // Going from 0, 1, 2 to 0, 2 takes one call: the colour array is switched off and the other
    // two are left alone.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"disableAttrib", 1, 0}}));
    GLint enabled[3] = {};
    for (GLuint i = 0; i < 3; i++) glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled[i]);
    EXPECT_EQ(enabled[0], 1);
    EXPECT_EQ(enabled[1], 0);
    EXPECT_EQ(enabled[2], 1);

    g_calls.clear();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(GLStateCacheTest, AttributeChangesFirstUnbindAnyVertexArrayObject)
{
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    // Bound twice but recorded once, so the vertex array binding is cached too.
    ccGLBindVAO(vao);
    ccGLBindVAO(vao);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Color);
    // Attribute flags belong to the bound vertex array object, so the unbind has to come before
    // the enable or the object's own state would change.
    EXPECT_EQ(g_calls, (std::vector<Call>{{"bindVertexArray", vao, 0},
                                          {"bindVertexArray", 0, 0},
                                          {"enableAttrib", 1, 0}}));

    // The attribute landed on the default state, not inside the object.
    GLint enabled = -1;
    glBindVertexArray(vao);
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
    // Goes back to 0 with a direct call, so the GL agrees again with the cache, which was not told
    // of the bind above.
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
}

TEST_F(GLStateCacheTest, InvalidatingBindingsForgetsThemAndResetsTheAttributeArrays)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    GLuint program = glCreateProgram();
    // Puts one value of each kind in the cache, so the repeats below show whether each was
    // forgotten.
    ccGLUseProgram(program);
    ccGLBindTexture2D(tex);
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);

    ccGLInvalidateBindings();
    for (GLuint i = 0; i < 3; i++)
    {
        GLint enabled = -1;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        // The arrays are really switched off, not just forgotten, so the cache can start again
        // from none enabled and be right.
        EXPECT_EQ(enabled, 0) << "attribute " << i;
    }

    g_calls.clear();
    ccGLUseProgram(program);
    ccGLBindTexture2D(tex);
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Enabling attribute 0 shows the old flags are gone: had they been kept, this would switch off
    // 1 and 2 instead.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    EXPECT_EQ(g_calls, (std::vector<Call>{{"useProgram", program, 0},
                                          {"activeTexture", GL_TEXTURE0, 0},
                                          {"bindTexture", GL_TEXTURE_2D, tex},
                                          {"enable", GL_BLEND, 0},
                                          {"blendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                          {"enableAttrib", 0, 0}}));
    glDeleteTextures(1, &tex);
    // Goes through the cache, so the current program is forgotten along with the GL object.
    ccGLDeleteProgram(program);
}

}  // namespace
