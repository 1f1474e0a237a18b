#ifndef CC_GL_STATE_CACHE_H
#define CC_GL_STATE_CACHE_H

// Remembers the GL state that changes most often (current program, blend
// function, bound textures, enabled vertex attribute arrays, bound vertex
// array object) and skips GL calls that would not change it. Every change to
// this state must go through these functions, or the cache goes stale.
// Main thread only, with the GL context current.

#include "platform/CCGL.h"
#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// Vertex attribute flags for ccGLEnableVertexAttribs. The attribute indices
// are fixed: 0 position, 1 colour, 2 texture coordinates.
enum {
    kCCVertexAttribFlag_None = 0,
    kCCVertexAttribFlag_Position = 1 << 0,
    kCCVertexAttribFlag_Color = 1 << 1,
    kCCVertexAttribFlag_TexCoords = 1 << 2,
    kCCVertexAttribFlag_PosColorTex = (kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color |
                                       kCCVertexAttribFlag_TexCoords),
};

// Server state flags that nodes store; the cache keeps them and acts on none.
typedef enum {
    CC_GL_ALL = 0,
} ccGLServerState;

// Number of texture units whose binding is cached.
static const unsigned int kCCMaxActiveTexture = 16;

// Count of GL draw calls in the current frame. Every draw adds one; the
// director shows it in its statistics and sets it back to 0.
extern unsigned int g_uNumberOfDraws;

#define CC_INCREMENT_GL_DRAWS(__n__) (::cocos2d::g_uNumberOfDraws += (__n__))

void CC_DLL ccGLInvalidateStateCache(void);
void CC_DLL ccGLUseProgram(GLuint program);
void CC_DLL ccGLDeleteProgram(GLuint program);
void CC_DLL ccGLBlendFunc(GLenum sfactor, GLenum dfactor);
void CC_DLL ccGLBlendResetToCache(void);
void CC_DLL ccSetProjectionMatrixDirty(void);
void CC_DLL ccGLEnableVertexAttribs(unsigned int flags);
void CC_DLL ccGLBindTexture2D(GLuint textureId);
void CC_DLL ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId);
void CC_DLL ccGLDeleteTexture(GLuint textureId);
void CC_DLL ccGLDeleteTextureN(GLuint textureUnit, GLuint textureId);
void CC_DLL ccGLBindVAO(GLuint vaoId);
void CC_DLL ccGLEnable(ccGLServerState flags);

// For use at the start of a frame when other code (the windowing toolkit)
// may have touched the GL behind the cache's back: forgets the program,
// blend function, texture and vertex array bindings, and disables the three
// attribute arrays so their cached state is true again. Unlike
// ccGLInvalidateStateCache it leaves the matrix stacks alone.
void CC_DLL ccGLInvalidateBindings(void);

// The GL entry points the cache calls. Tests swap entries to count the calls
// that reach the GL; everything else leaves the table alone.
struct ccGLStateCacheCalls
{
    void (*useProgram)(GLuint program);
    void (*deleteProgram)(GLuint program);
    void (*enable)(GLenum cap);
    void (*disable)(GLenum cap);
    void (*blendFunc)(GLenum sfactor, GLenum dfactor);
    void (*blendEquation)(GLenum mode);
    void (*activeTexture)(GLenum unit);
    void (*bindTexture)(GLenum target, GLuint texture);
    void (*deleteTextures)(GLsizei n, const GLuint* textures);
    void (*bindVertexArray)(GLuint array);
    void (*enableVertexAttribArray)(GLuint index);
    void (*disableVertexAttribArray)(GLuint index);
};

ccGLStateCacheCalls& ccGLStateCacheGLCalls(void);

NS_CC_END

#endif // CC_GL_STATE_CACHE_H
