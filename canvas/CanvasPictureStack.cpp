/*
 * Draws several equally sized pictures as one textured quad, with the stacking done in a fragment
 * shader generated for the fixed picture count. Draw and Compose share one path: Names turns the
 * pictures into GL texture names and has Prepare build the program, then DrawQuad binds each name
 * to its own unit and issues the draw. The two differ in destination, coordinates and blending. A
 * missing picture or a failed program ends either call before anything is drawn.
 */
#include "CanvasPictureStack.h"

#include <cstdio>
#include <string>

#include "CCDirector.h"
#include "CDisplayTexture.h"
#include "CTexture2D.h"
#include "misc_nodes/CCRenderTexture.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;

namespace {

const char kVertexShader[] =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = CC_MVPMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// "over" of premultiplied colours, from picture 0 up.
std::string FragmentShader(int count) {
    std::string source =
        "#ifdef GL_ES\n"
        "precision mediump float;\n"
        "#endif\n"
        "varying vec2 v_texCoord;\n";
    for (int i = 0; i < count; ++i) source += "uniform sampler2D u_picture" + std::to_string(i) + ";\n";
    source +=
        "void main()\n"
        "{\n"
        "    vec4 colour = texture2D(u_picture0, v_texCoord);\n"
        "    vec4 top;\n";
    // Starts at 1 because picture 0 is the initial colour. Half-covering red (0.5, 0, 0, 0.5) over
    // opaque blue (0, 0, 1, 1) gives (0.5, 0, 0.5, 1).
    for (int i = 1; i < count; ++i)
        source += "    top = texture2D(u_picture" + std::to_string(i) +
                  ", v_texCoord);\n"
                  "    colour = top + colour * (1.0 - top.a);\n";
    source += "    gl_FragColor = colour;\n}\n";
    return source;
}

// 0 can stand for a missing picture because GL never hands it out as a texture name; Names relies
// on this.
GLuint TextureOf(CDisplayTexture* picture) {
    if (!picture || !picture->IsValid()) return 0;
    CCSprite* sprite = picture->GetRenderTexture()->getSprite();
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : 0;
}

}  // namespace

CanvasPictureStack::CanvasPictureStack(int count)
    : m_nCount(count < 1 ? 1 : (count > kMaxPictures ? kMaxPictures : count)) {}

CanvasPictureStack::~CanvasPictureStack() {
    if (m_pProgram) m_pProgram->release();
}

bool CanvasPictureStack::Prepare() {
    if (m_pProgram) return true;
    // A failed build is remembered, so later frames do not compile the shaders again.
    if (m_bFailed) return false;
    CCGLProgram* program = new CCGLProgram();
    const std::string fragment = FragmentShader(m_nCount);
    if (!program->initWithVertexShaderByteArray(kVertexShader, fragment.c_str(), "picture stack", "picture stack")) {
        program->release();
        m_bFailed = true;
        return false;
    }
    // Attribute locations must be bound before link, since GL applies them only at that point.
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
    if (!program->link()) {
        program->release();
        m_bFailed = true;
        return false;
    }
    program->updateUniforms();
    // Sampler uniforms are set on the program in use, hence use() first. The program keeps them,
    // so picture i goes on reading unit i without setting them for each draw.
    program->use();
    for (int i = 0; i < m_nCount; ++i) {
        const std::string name = "u_picture" + std::to_string(i);
        program->setUniformLocationWith1i(program->getUniformLocationForName(name.c_str()), i);
    }
    m_pProgram = program;
    return true;
}

bool CanvasPictureStack::Names(CDisplayTexture* const* pictures, unsigned* names) {
    for (int i = 0; i < m_nCount; ++i) {
        names[i] = TextureOf(pictures[i]);
        if (!names[i]) return false;
    }
    return Prepare();
}

void CanvasPictureStack::DrawQuad(const unsigned* names, const float* vertices, const float* coordinates) {
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    m_pProgram->use();
    m_pProgram->setUniformsForBuiltins();
    for (int i = m_nCount - 1; i >= 0; --i) ccGLBindTexture2DN(static_cast<GLuint>(i), names[i]);
    // The pointers refer to the callers' arrays, which must stay alive until glDrawArrays has read
    // them.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
    // The state cache does not track the active unit: leave unit 0 active,
    // as every other texture call here expects.
    glActiveTexture(GL_TEXTURE0);
}

int CanvasPictureStack::Draw(CDisplayTexture* const* pictures, float x, float y, float w, float h, float s0,
                             float s1, float t0, float t1) {
    unsigned names[kMaxPictures];
    if (!Names(pictures, names)) return -1;
    // Turns a top-left position into GL's bottom-left one: with a visible height of 1000, y 100
    // and h 300, bottom is 600 and the top edge lies at 900.
    const float bottom = CCDirector::sharedDirector()->getVisibleSize().height - y - h;
    const float vertices[] = {x, bottom, x + w, bottom, x, bottom + h, x + w, bottom + h};
    // t is flipped the same way: t0 = 0 and t1 = 0.25 give 0.75 at the bottom edge and 1 at the
    // top.
    const float coordinates[] = {s0, 1 - t1, s1, 1 - t1, s0, 1 - t0, s1, 1 - t0};
    PremultipliedBlend blend;
    blend.Set(true);
    DrawQuad(names, vertices, coordinates);
    return 0;
}

int CanvasPictureStack::Compose(CDisplayTexture* target, CDisplayTexture* const* pictures) {
    if (!target || !target->IsValid()) return -1;
    for (int i = 0; i < m_nCount; ++i)
        if (pictures[i] == target) return -1;  // GL cannot read and write one texture in a draw
    unsigned names[kMaxPictures];
    // Resolved before begin(), so a failure can return without a matching end().
    if (!Names(pictures, names)) return -1;
    const float w = static_cast<float>(target->GetValidWidth());
    const float h = static_cast<float>(target->GetValidHeight());
    const float vertices[] = {0, 0, w, 0, 0, h, w, h};
    const float coordinates[] = {0, 0, 1, 0, 0, 1, 1, 1};
    target->GetRenderTexture()->begin();
    {
        PremultipliedBlend blend;
        blend.Set(false);
        DrawQuad(names, vertices, coordinates);
    }
    target->GetRenderTexture()->end();
    return 0;
}
