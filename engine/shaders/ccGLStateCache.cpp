#include "shaders/ccGLStateCache.h"

#include "ccMacros.h"
#include "kazmath/GL/matrix.h"

NS_CC_BEGIN

unsigned int g_uNumberOfDraws = 0;

namespace {

// All bits set: "unknown", so the first real request always reaches the GL.
const GLuint kUnknown = static_cast<GLuint>(-1);
const GLenum kUnknownEnum = static_cast<GLenum>(-1);

// Fixed attribute indices; the programs bind their attributes to these.
const GLuint kPositionIndex = 0;
const GLuint kColorIndex = 1;
const GLuint kTexCoordsIndex = 2;

GLuint s_uCurrentProjectionMatrix = kUnknown;
bool s_bVertexAttribPosition = false;
bool s_bVertexAttribColor = false;
bool s_bVertexAttribTexCoords = false;

GLuint s_uCurrentShaderProgram = kUnknown;
GLuint s_uCurrentBoundTexture[kCCMaxActiveTexture] = {
    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
    kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
};
GLenum s_eBlendingSource = kUnknownEnum;
GLenum s_eBlendingDest = kUnknownEnum;
int s_eGLServerState = 0;
GLuint s_uVAO = 0;

ccGLStateCacheCalls s_gl = {
    glUseProgram,
    glDeleteProgram,
    glEnable,
    glDisable,
    glBlendFunc,
    glBlendEquation,
    glActiveTexture,
    glBindTexture,
    glDeleteTextures,
    glBindVertexArray,
    glEnableVertexAttribArray,
    glDisableVertexAttribArray,
};

void SetBlending(GLenum sfactor, GLenum dfactor)
{
    // (ONE, ZERO) is plain replacement: cheaper with blending off.
    if (sfactor == GL_ONE && dfactor == GL_ZERO)
    {
        s_gl.disable(GL_BLEND);
    }
    else
    {
        s_gl.enable(GL_BLEND);
        s_gl.blendFunc(sfactor, dfactor);
    }
}

void SetAttribArray(bool wanted, bool& cached, GLuint index)
{
    if (wanted == cached)
    {
        return;
    }
    if (wanted)
    {
        s_gl.enableVertexAttribArray(index);
    }
    else
    {
        s_gl.disableVertexAttribArray(index);
    }
    cached = wanted;
}

void ForgetBindings()
{
    s_uCurrentProjectionMatrix = kUnknown;
    s_uCurrentShaderProgram = kUnknown;
    for (unsigned int i = 0; i < kCCMaxActiveTexture; i++)
    {
        s_uCurrentBoundTexture[i] = kUnknown;
    }
    s_eBlendingSource = kUnknownEnum;
    s_eBlendingDest = kUnknownEnum;
}

}  // namespace

ccGLStateCacheCalls& ccGLStateCacheGLCalls(void)
{
    return s_gl;
}

void ccGLInvalidateStateCache(void)
{
    kmGLFreeAll();
    ForgetBindings();
    s_bVertexAttribPosition = false;
    s_bVertexAttribColor = false;
    s_bVertexAttribTexCoords = false;
    s_eGLServerState = 0;
}

void ccGLInvalidateBindings(void)
{
    ForgetBindings();
    s_uVAO = kUnknown;
    ccGLBindVAO(0);
    s_gl.disableVertexAttribArray(kPositionIndex);
    s_gl.disableVertexAttribArray(kColorIndex);
    s_gl.disableVertexAttribArray(kTexCoordsIndex);
    s_bVertexAttribPosition = false;
    s_bVertexAttribColor = false;
    s_bVertexAttribTexCoords = false;
}

void ccGLDeleteProgram(GLuint program)
{
    if (program == s_uCurrentShaderProgram)
    {
        s_uCurrentShaderProgram = kUnknown;
    }
    s_gl.deleteProgram(program);
}

void ccGLUseProgram(GLuint program)
{
    if (program != s_uCurrentShaderProgram)
    {
        s_uCurrentShaderProgram = program;
        s_gl.useProgram(program);
    }
}

void ccGLBlendFunc(GLenum sfactor, GLenum dfactor)
{
    if (sfactor != s_eBlendingSource || dfactor != s_eBlendingDest)
    {
        s_eBlendingSource = sfactor;
        s_eBlendingDest = dfactor;
        SetBlending(sfactor, dfactor);
    }
}

void ccGLBlendResetToCache(void)
{
    s_gl.blendEquation(GL_FUNC_ADD);
    // An unknown pair is no blend function; the next ccGLBlendFunc
    // applies whatever it is given anyway.
    if (s_eBlendingSource == kUnknownEnum || s_eBlendingDest == kUnknownEnum)
    {
        return;
    }
    SetBlending(s_eBlendingSource, s_eBlendingDest);
}

void ccSetProjectionMatrixDirty(void)
{
    s_uCurrentProjectionMatrix = kUnknown;
}

void ccGLBindTexture2D(GLuint textureId)
{
    ccGLBindTexture2DN(0, textureId);
}

void ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId)
{
    CCAssert(textureUnit < kCCMaxActiveTexture, "texture unit out of range");
    if (textureUnit >= kCCMaxActiveTexture)
    {
        // Not cached: bind it as asked and leave the table alone.
        s_gl.activeTexture(GL_TEXTURE0 + textureUnit);
        s_gl.bindTexture(GL_TEXTURE_2D, textureId);
        return;
    }
    if (s_uCurrentBoundTexture[textureUnit] != textureId)
    {
        s_uCurrentBoundTexture[textureUnit] = textureId;
        s_gl.activeTexture(GL_TEXTURE0 + textureUnit);
        s_gl.bindTexture(GL_TEXTURE_2D, textureId);
    }
}

void ccGLDeleteTexture(GLuint textureId)
{
    ccGLDeleteTextureN(0, textureId);
}

void ccGLDeleteTextureN(GLuint textureUnit, GLuint textureId)
{
    CCAssert(textureUnit < kCCMaxActiveTexture, "texture unit out of range");
    CC_UNUSED_PARAM(textureUnit);
    // The GL unbinds a deleted texture from every unit, so every cached
    // binding of it is stale, not just the one on the given unit.
    for (unsigned int i = 0; i < kCCMaxActiveTexture; i++)
    {
        if (s_uCurrentBoundTexture[i] == textureId)
        {
            s_uCurrentBoundTexture[i] = kUnknown;
        }
    }
    s_gl.deleteTextures(1, &textureId);
}

void ccGLBindVAO(GLuint vaoId)
{
    if (s_uVAO != vaoId)
    {
        s_uVAO = vaoId;
        s_gl.bindVertexArray(vaoId);
    }
}

void ccGLEnable(ccGLServerState flags)
{
    // Blending is driven by ccGLBlendFunc alone; the flags are only kept.
    s_eGLServerState = flags;
}

void ccGLEnableVertexAttribs(unsigned int flags)
{
    // Attribute changes must land on the default attribute state, never
    // inside a batch's vertex array object.
    ccGLBindVAO(0);

    SetAttribArray((flags & kCCVertexAttribFlag_Position) != 0, s_bVertexAttribPosition,
                   kPositionIndex);
    SetAttribArray((flags & kCCVertexAttribFlag_Color) != 0, s_bVertexAttribColor,
                   kColorIndex);
    SetAttribArray((flags & kCCVertexAttribFlag_TexCoords) != 0, s_bVertexAttribTexCoords,
                   kTexCoordsIndex);
}

NS_CC_END
