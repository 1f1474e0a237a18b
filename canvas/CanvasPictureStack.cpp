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

const char kFragmentShader[] =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_picture0;\n"
    "uniform sampler2D u_picture1;\n"
    "uniform sampler2D u_picture2;\n"
    "uniform sampler2D u_picture3;\n"
    "vec4 over(vec4 top, vec4 below)\n"
    "{\n"
    "    return top + below * (1.0 - top.a);\n"
    "}\n"
    "void main()\n"
    "{\n"
    "    vec4 colour = texture2D(u_picture0, v_texCoord);\n"
    "    colour = over(texture2D(u_picture1, v_texCoord), colour);\n"
    "    colour = over(texture2D(u_picture2, v_texCoord), colour);\n"
    "    gl_FragColor = over(texture2D(u_picture3, v_texCoord), colour);\n"
    "}\n";

GLuint TextureOf(CDisplayTexture* picture) {
    if (!picture || !picture->IsValid()) return 0;
    CCSprite* sprite = picture->GetRenderTexture()->getSprite();
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : 0;
}

}  // namespace

CanvasPictureStack::~CanvasPictureStack() {
    if (m_pProgram) m_pProgram->release();
}

bool CanvasPictureStack::Prepare() {
    if (m_pProgram) return true;
    if (m_bFailed) return false;
    CCGLProgram* program = new CCGLProgram();
    if (!program->initWithVertexShaderByteArray(kVertexShader, kFragmentShader, "picture stack", "picture stack")) {
        program->release();
        m_bFailed = true;
        return false;
    }
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
    if (!program->link()) {
        program->release();
        m_bFailed = true;
        return false;
    }
    program->updateUniforms();
    program->use();
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = "u_picture" + std::to_string(i);
        program->setUniformLocationWith1i(program->getUniformLocationForName(name.c_str()), i);
    }
    m_pProgram = program;
    return true;
}

int CanvasPictureStack::Draw(CDisplayTexture* const pictures[kPictures], float x, float y, float w, float h,
                             float s0, float s1, float t0, float t1) {
    GLuint names[kPictures];
    for (int i = 0; i < kPictures; ++i) {
        names[i] = TextureOf(pictures[i]);
        if (!names[i]) return -1;
    }
    if (!Prepare()) return -1;
    const float bottom = CCDirector::sharedDirector()->getVisibleSize().height - y - h;
    const float vertices[] = {x, bottom, x + w, bottom, x, bottom + h, x + w, bottom + h};
    const float coordinates[] = {s0, 1 - t1, s1, 1 - t1, s0, 1 - t0, s1, 1 - t0};

    PremultipliedBlend blend;
    blend.Set(true);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    m_pProgram->use();
    m_pProgram->setUniformsForBuiltins();
    for (int i = kPictures - 1; i >= 0; --i) ccGLBindTexture2DN(static_cast<GLuint>(i), names[i]);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
    // The state cache does not track the active unit: leave unit 0 active,
    // as every other texture call here expects.
    glActiveTexture(GL_TEXTURE0);
    return 0;
}
