// Shader programs: clear failures for bad sources, the per-location uniform
// cache and the built-in uniforms fed from the matrix stacks.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GLContext.h"
#include "ScratchHome.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;

namespace {

// CC_MVPMatrix is used without being declared, so these sources compile only if the program class
// supplies the declaration. CC_Random01 in the fragment source depends on it likewise.
const char* kVertex = R"(
attribute vec4 a_position;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
}
)";

// Each uniform feeds the colour, since a linker may drop unused ones and their locations would
// then be -1. Reading u_arr[2] keeps the last array element active too.
const char* kFragment = R"(
uniform float u_a;
uniform vec2 u_arr[3];
void main()
{
    gl_FragColor = vec4(u_a, u_arr[0].x + u_arr[1].x + u_arr[2].y, 0.0, 1.0) + CC_Random01 * 0.001;
}
)";

class GLProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a context.
        ASSERT_TRUE(gl.valid());
        // The cache outlives a single test while the context does not. Names remembered from an
        // earlier context could match new ones and wrongly suppress a call.
        ccGLInvalidateStateCache();
    }

    void TearDown() override
    {
        ccGLInvalidateStateCache();
    }

    // A linked program ready to draw, owned by the caller.
    CCGLProgram* build(const char* vertex = kVertex, const char* fragment = kFragment)
    {
        CCGLProgram* program = new CCGLProgram();
        EXPECT_TRUE(program->initWithVertexShaderByteArray(vertex, fragment, "test.vsh", "test.fsh"));
        // Attribute locations take effect at link time, so this has to come before link; uniform
        // locations exist only afterwards, so updateUniforms comes last.
        program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        EXPECT_TRUE(program->link());
        program->updateUniforms();
        return program;
    }

    // A new context for each test. As a member it is destroyed after TearDown, so the cache is
    // reset while it still exists.
    velmora::test::GLContext gl{16, 16};
};

TEST_F(GLProgramTest, AStageThatDoesNotCompileIsReportedWithStageNameAndLog)
{
    struct Case
    {
        const char* vertex;
        const char* fragment;
        const char* stage;
        const char* name;
    };
    // Used for either stage: the undeclared name makes it fail to compile and also gives a word to
    // look for in the compiler log.
    const char* broken = "void main() { gl_FragColor = undeclaredThing; }";
    const Case cases[] = {
        {broken, kFragment, "vertex", "test.vsh"},
        {kVertex, broken, "fragment", "test.fsh"},
    };
    for (const Case& c : cases)
    {
        CCGLProgram* program = new CCGLProgram();
        // The failure is reported on standard output, so the text is captured to check it for the
        // stage, the file name and the log.
        testing::internal::CaptureStdout();
        bool ok = program->initWithVertexShaderByteArray(c.vertex, c.fragment, "test.vsh", "test.fsh");
        std::string out = testing::internal::GetCapturedStdout();

        EXPECT_FALSE(ok) << c.stage;
        EXPECT_NE(out.find(std::string(c.stage) + " shader"), std::string::npos) << out;
        EXPECT_NE(out.find(c.name), std::string::npos) << out;
        EXPECT_NE(out.find("undeclaredThing"), std::string::npos) << "compiler log missing: " << out;
        // A failed build leaves no program name behind, and link below then returns false on the
        // 0.
        EXPECT_EQ(program->getProgram(), 0u);

        // What follows in the usual calling order is harmless.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(program->link());
        testing::internal::GetCapturedStdout();
        program->updateUniforms();
        program->release();
    }
}

TEST_F(GLProgramTest, AProgramThatDoesNotLinkIsReported)
{
    CCGLProgram* program = new CCGLProgram();
    // Compiles, but a vertex stage without main cannot link.
    ASSERT_TRUE(program->initWithVertexShaderByteArray("void helper() {}", kFragment, "nomain.vsh", "test.fsh"));
    testing::internal::CaptureStdout();
    bool linked = program->link();
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(linked);
    EXPECT_NE(out.find("link"), std::string::npos) << out;
    EXPECT_NE(out.find("nomain.vsh"), std::string::npos) << out;
    // The log can still be asked for after the failed link.
    EXPECT_NE(program->programLog(), nullptr);
    program->release();
}

TEST_F(GLProgramTest, ShaderFilesAreReadAndAnUnreadableOneFailsCleanly)
{
    const std::string dir = velmora::test::scratchDir();
    const std::string vsh = dir + "/prog.vsh";
    const std::string fsh = dir + "/prog.fsh";
    std::ofstream(vsh) << kVertex;
    std::ofstream(fsh) << kFragment;

    CCGLProgram* good = new CCGLProgram();
    // Takes paths where the other tests pass source text; link is called directly, since this test
    // neither draws nor sets a uniform.
    EXPECT_TRUE(good->initWithVertexShaderFilename(vsh.c_str(), fsh.c_str()));
    EXPECT_TRUE(good->link());
    EXPECT_EQ(good->vertexShaderLog(), nullptr) << "the shaders are gone after linking";
    good->release();

    const std::string missing = dir + "/missing.fsh";
    CCGLProgram* bad = new CCGLProgram();
    testing::internal::CaptureStdout();
    // The vertex file is good, so one unreadable file is enough to fail the whole call.
    EXPECT_FALSE(bad->initWithVertexShaderFilename(vsh.c_str(), missing.c_str()));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("missing.fsh"), std::string::npos) << out;
    EXPECT_EQ(bad->getProgram(), 0u);
    bad->release();
}

TEST_F(GLProgramTest, AnUnchangedUniformValueIsNotSentAgain)
{
    CCGLProgram* program = build();
    GLuint name = program->getProgram();
    GLint a = program->getUniformLocationForName("u_a");
    ASSERT_GE(a, 0);

    // Puts 0.25 both in the cache and in the GL. The raw glUniform1f that follows writes to the
    // current program, so it relies on this one being current by now.
    program->setUniformLocationWith1f(a, 0.25f);
    // Change the GL's copy behind the cache's back: a repeated write of the
    // cached value must not reach the GL, a different one must.
    glUniform1f(a, 0.75f);
    program->setUniformLocationWith1f(a, 0.25f);
    GLfloat value = 0;
    glGetUniformfv(name, a, &value);
    // Still the raw value: the repeated 0.25 matched the cache and was dropped.
    EXPECT_EQ(value, 0.75f);
    program->setUniformLocationWith1f(a, 0.5f);
    glGetUniformfv(name, a, &value);
    EXPECT_EQ(value, 0.5f);

    // A longer array at the same location is a different value, even when
    // its first element matches.
    GLint arr = program->getUniformLocationForName("u_arr");
    GLint arr2 = program->getUniformLocationForName("u_arr[2]");
    ASSERT_GE(arr, 0);
    ASSERT_GE(arr2, 0);
    GLfloat one[2] = {1, 2};
    GLfloat three[6] = {1, 2, 3, 4, 5, 6};
    // The short array is sent first, so the longer one begins with the same two floats. A cache
    // that compared just those would skip the second call and leave u_arr[2] at zero.
    program->setUniformLocationWith2fv(arr, one, 1);
    program->setUniformLocationWith2fv(arr, three, 3);
    GLfloat last[2] = {};
    // Element 2 of a vec2 array starts at float 2 * 2 = 4, so it must read 5 and 6.
    glGetUniformfv(name, arr2, last);
    EXPECT_EQ(last[0], 5.0f);
    EXPECT_EQ(last[1], 6.0f);

    // Location -1 (an absent uniform) is ignored, not sent.
    program->setUniformLocationWith4f(-1, 1, 2, 3, 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    program->release();
}

TEST_F(GLProgramTest, BuiltinsFollowTheMatrixStacks)
{
    CCGLProgram* program = build();
    GLuint name = program->getProgram();
    GLint mvp = program->getUniformLocationForName(kCCUniformMVPMatrix_s);
    GLint random = program->getUniformLocationForName(kCCUniformRandom01_s);
    ASSERT_GE(mvp, 0);
    ASSERT_GE(random, 0);

    kmMat4 projection;
    // Maps 0 to 16 onto -1 to 1 on both axes, a scale of 0.125 and an offset of -1.
    kmMat4OrthographicProjection(&projection, 0, 16, 0, 16, -1024, 1024);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadMatrix(&projection);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    kmGLTranslatef(3, 4, 0);

    program->use();
    program->setUniformsForBuiltins();

    kmMat4 modelview;
    kmMat4 expected;
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);
    // The order matters: projection times modelview gives an x offset of 0.125 * 3 - 1 = -0.625,
    // while the reverse would give 3 - 1 = 2.
    kmMat4Multiply(&expected, &projection, &modelview);
    GLfloat sent[16] = {};
    glGetUniformfv(name, mvp, sent);
    for (int i = 0; i < 16; i++)
    {
        EXPECT_FLOAT_EQ(sent[i], expected.mat[i]) << "element " << i;
    }

    // Starts outside the accepted range, so values that were never read back would fail the check.
    GLfloat r[4] = {-1, -1, -1, -1};
    glGetUniformfv(name, random, r);
    for (GLfloat v : r)
    {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }

    // An unchanged matrix is not re-sent; a changed one is.
    GLfloat junk[16] = {};
    glUniformMatrix4fv(mvp, 1, GL_FALSE, junk);
    program->setUniformsForBuiltins();
    glGetUniformfv(name, mvp, sent);
    // The zeros written behind the cache are still there, because the stacks had not changed and
    // the matrix was not sent.
    EXPECT_EQ(sent[0], 0.0f);
    // The modelview stack is still the selected one. The move alters the offset and not element 0,
    // but the matrix is sent whole, so element 0 goes from 0 back to 0.125.
    kmGLTranslatef(1, 0, 0);
    program->setUniformsForBuiltins();
    glGetUniformfv(name, mvp, sent);
    EXPECT_NE(sent[0], 0.0f);
    program->release();
}

TEST_F(GLProgramTest, AResetProgramWritesNoBuiltinsUntilItIsBuiltAgain)
{
    CCGLProgram* program = build();
    // Kept aside because reset sets the program's own copy to 0, and the GL object still has to be
    // deleted at the end.
    GLuint name = program->getProgram();
    program->reset();
    EXPECT_EQ(program->getProgram(), 0u);

    // Location 0 would be a real write to whatever uniform sits there (here,
    // with no program current, a GL error).
    program->use();
    program->setUniformsForBuiltins();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Built again in the same object, it works as new.
    ASSERT_TRUE(program->initWithVertexShaderByteArray(kVertex, kFragment));
    // The new build has a new GL program, so the attribute binding and the uniform lookup have to
    // be done over again.
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    program->setUniformsForBuiltins();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    program->release();
    glDeleteProgram(name);  // reset does not delete the old GL object
}

}  // namespace
