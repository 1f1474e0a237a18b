/*
 * Draws a switch as a strip, with the on picture left and the off picture right, seen through a
 * mask image. A change of position goes through setSliderXPosition, which clamps it and calls
 * needsLayout; that places the parts and renders the strip into an off-screen texture that becomes
 * this sprite's own. draw then combines this texture with the mask in a custom shader. The thumb
 * is a child node, so it is drawn on top and is not cut by the mask.
 */
#include "GUI/CCControlExtension/CCControlSwitchSprite.h"

#include <algorithm>
#include <cstddef>

#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCRenderTexture.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"
#include "shaders/ccShaders.h"
#include "textures/CCTexture2D.h"

namespace cocos2d {
namespace extension {

namespace {

// The strip's colour, with the alpha of the mask: the strip shows only where
// the mask image is opaque.
const GLchar* kMaskFragmentShader = R"GLSL(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;

void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    vec4 maskColor = texture2D(u_mask, v_texCoord);
    vec4 finalColor = vec4(texColor.r, texColor.g, texColor.b, maskColor.a * texColor.a);
    gl_FragColor = v_fragmentColor * finalColor;
}
)GLSL";

// The setters share this helper, so each field holds one reference of its own, which the
// destructor gives back. Null is a valid value and is used for absent labels.
template <typename T>
void swapRetained(T*& field, T* value)
{
    ccSetRetained(field, value);
}

}  // namespace

CCControlSwitchSprite::CCControlSwitchSprite()
    : m_fSliderXPosition(0.0f)
    , m_fOnPosition(0.0f)
    , m_fOffPosition(0.0f)
    , m_pMaskTexture(nullptr)
    , m_uTextureLocation(0)
    , m_uMaskLocation(0)
    , m_pOnSprite(nullptr)
    , m_pOffSprite(nullptr)
    , m_ThumbSprite(nullptr)
    , m_pOnLabel(nullptr)
    , m_pOffLabel(nullptr)
{
}

CCControlSwitchSprite::~CCControlSwitchSprite()
{
    CC_SAFE_RELEASE(m_pOnSprite);
    CC_SAFE_RELEASE(m_pOffSprite);
    CC_SAFE_RELEASE(m_ThumbSprite);
    CC_SAFE_RELEASE(m_pOnLabel);
    CC_SAFE_RELEASE(m_pOffLabel);
    CC_SAFE_RELEASE(m_pMaskTexture);
}

bool CCControlSwitchSprite::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                               CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel)
{
    // The labels are missing from this check because they may be null; everything else is needed
    // for the layout or the mask.
    if (!maskSprite || !onSprite || !offSprite || !thumbSprite || !maskSprite->getTexture())
    {
        return false;
    }
    // Starting with the mask's texture gives the sprite a rectangle of the mask's size, which
    // needsLayout reuses for the rendered strip.
    if (!CCSprite::initWithTexture(maskSprite->getTexture()))
    {
        return false;
    }

    m_fOnPosition = 0;
    // Positions are offsets of the strip, so on is 0 and off is negative. With an on picture 80
    // wide and a thumb 30 wide, off is 15 - 80 = -65; the thumb's centre then stands at 15, with
    // its left edge at 0.
    m_fOffPosition = thumbSprite->getContentSize().width / 2 - onSprite->getContentSize().width;
    m_fSliderXPosition = m_fOnPosition;

    setOnSprite(onSprite);
    setOffSprite(offSprite);
    setThumbSprite(thumbSprite);
    setOnLabel(onLabel);
    setOffLabel(offLabel);
    // Only the thumb becomes a child. The pictures and labels are kept through their fields and
    // appear solely by being rendered into the strip.
    addChild(m_ThumbSprite);

    setMaskTexture(maskSprite->getTexture());

    CCGLProgram* program = new CCGLProgram();
    bool built = program->initWithVertexShaderByteArray(ccPositionTextureColor_vert, kMaskFragmentShader);
    if (built)
    {
        // Attribute locations take effect at link time, so they must be bound between compiling
        // and linking.
        program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        program->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
        program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
        built = program->link();
    }
    if (!built)
    {
        program->release();
        return false;
    }
    program->updateUniforms();
    // Uniform locations exist only once the program is linked. They are kept so that draw need not
    // look them up by name each frame.
    m_uTextureLocation = program->getUniformLocationForName("u_texture");
    m_uMaskLocation = program->getUniformLocationForName("u_mask");
    setShaderProgram(program);
    // The sprite retained the program in setShaderProgram, so the reference from new is dropped
    // here.
    program->release();

    // Has to come before needsLayout, which passes the content size on when it sets the texture
    // rectangle.
    setContentSize(m_pMaskTexture->getContentSize());
    needsLayout();
    return true;
}

void CCControlSwitchSprite::setMaskTexture(CCTexture2D* texture)
{
    swapRetained(m_pMaskTexture, texture);
}

void CCControlSwitchSprite::setOnSprite(CCSprite* sprite)
{
    swapRetained(m_pOnSprite, sprite);
}

void CCControlSwitchSprite::setOffSprite(CCSprite* sprite)
{
    swapRetained(m_pOffSprite, sprite);
}

void CCControlSwitchSprite::setThumbSprite(CCSprite* sprite)
{
    swapRetained(m_ThumbSprite, sprite);
}

void CCControlSwitchSprite::setOnLabel(CCLabelTTF* label)
{
    swapRetained(m_pOnLabel, label);
}

void CCControlSwitchSprite::setOffLabel(CCLabelTTF* label)
{
    swapRetained(m_pOffLabel, label);
}

void CCControlSwitchSprite::updateTweenAction(float value, const char* key)
{
    // The position is the one property that is tweened here, so the key is not examined.
    CC_UNUSED_PARAM(key);
    setSliderXPosition(value);
}

void CCControlSwitchSprite::setSliderXPosition(float sliderXPosition)
{
    // The on position is the upper limit and the off position the lower one. With a travel of -65
    // to 0, 12 becomes 0 and -90 becomes -65.
    sliderXPosition = std::min(sliderXPosition, m_fOnPosition);
    sliderXPosition = std::max(sliderXPosition, m_fOffPosition);
    m_fSliderXPosition = sliderXPosition;
    needsLayout();
}

float CCControlSwitchSprite::onSideWidth()
{
    return m_pOnSprite ? m_pOnSprite->getContentSize().width : 0.0f;
}

float CCControlSwitchSprite::offSideWidth()
{
    return m_pOffSprite ? m_pOffSprite->getContentSize().width : 0.0f;
}

void CCControlSwitchSprite::needsLayout()
{
    if (!m_pOnSprite || !m_pOffSprite || !m_ThumbSprite || !m_pMaskTexture)
    {
        return;
    }
    const float s = m_fSliderXPosition;
    const CCSize onSize = m_pOnSprite->getContentSize();
    const CCSize offSize = m_pOffSprite->getContentSize();
    const CCSize maskSize = m_pMaskTexture->getContentSize();

    // The pictures lie side by side and the thumb's centre sits on their seam. With an on picture
    // 80 wide and s = -65, its centre is at -25, and both the seam and the thumb are at 15.
    m_pOnSprite->setPosition(CCPoint(onSize.width / 2 + s, onSize.height / 2));
    m_pOffSprite->setPosition(CCPoint(onSize.width + offSize.width / 2 + s, offSize.height / 2));
    m_ThumbSprite->setPosition(CCPoint(onSize.width + s, maskSize.height / 2));

    const float thumbWidth = m_ThumbSprite->getContentSize().width;
    if (m_pOnLabel)
    {
        // The thumb covers the seam, so each label is moved away from it by a sixth of the thumb's
        // width, 5 for a thumb 30 wide: on to the left, off to the right.
        m_pOnLabel->setPosition(CCPoint(m_pOnSprite->getPositionX() - thumbWidth / 6, onSize.height / 2));
    }
    if (m_pOffLabel)
    {
        m_pOffLabel->setPosition(CCPoint(m_pOffSprite->getPositionX() + thumbWidth / 6, offSize.height / 2));
    }

    // A new target is made for every layout, so each step of a drag or a tween renders the strip
    // again. The size is cut to whole numbers.
    CCRenderTexture* rt = CCRenderTexture::create((int)maskSize.width, (int)maskSize.height);
    if (!rt)
    {
        // Without an off-screen target the strip keeps its last picture.
        return;
    }
    rt->begin();
    // The order of the visits is the order of painting: the labels come last so that their text
    // lies over the pictures.
    m_pOnSprite->visit();
    m_pOffSprite->visit();
    if (m_pOnLabel)
    {
        m_pOnLabel->visit();
    }
    if (m_pOffLabel)
    {
        m_pOffLabel->visit();
    }
    rt->end();

    // The sprite retains the texture, so the picture outlives the autoreleased render target.
    setTexture(rt->getSprite()->getTexture());
    // The coordinates follow the new texture's pixel size.
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    // A picture rendered off-screen is stored bottom row first, the reverse of a loaded image, so
    // it is flipped to stand upright.
    setFlipY(true);
}

void CCControlSwitchSprite::draw()
{
    if (!m_pShaderProgram || !m_pobTexture || !m_pMaskTexture)
    {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    // The shader puts the mask into alpha without multiplying the colour by it, so the blend has
    // to do that through GL_SRC_ALPHA.
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Samplers are given texture unit numbers, not texture names: the strip is read from unit 0
    // and the mask from unit 1, matching the two binds that follow.
    m_pShaderProgram->setUniformLocationWith1i((GLint)m_uTextureLocation, 0);
    m_pShaderProgram->setUniformLocationWith1i((GLint)m_uMaskLocation, 1);
    ccGLBindTexture2DN(0, m_pobTexture->getName());
    ccGLBindTexture2DN(1, m_pMaskTexture->getName());

    // The stride is one whole vertex, because position, colour and texture coordinates are
    // interleaved in the quad.
    const GLsizei kQuadSize = sizeof(m_sQuad.bl);
    const char* first = reinterpret_cast<const char*>(&m_sQuad);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kQuadSize,
                          first + offsetof(ccV3F_C4B_T2F, vertices));
    // Normalizing maps the colour bytes from 0..255 to 0..1, so an opacity of 128 reaches the
    // shader as about 0.5.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kQuadSize,
                          first + offsetof(ccV3F_C4B_T2F, colors));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kQuadSize,
                          first + offsetof(ccV3F_C4B_T2F, texCoords));
    // The quad stores its corners as top left, bottom left, top right, bottom right, which a strip
    // turns into two triangles without indices.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Leave unit 0 active as the rest of the engine expects.
    ccGLBindTexture2DN(0, m_pobTexture->getName());
    glActiveTexture(GL_TEXTURE0);
    CC_INCREMENT_GL_DRAWS(1);
}

}  // namespace extension
}  // namespace cocos2d
