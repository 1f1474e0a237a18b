/*
 * Turns a string into a textured sprite: the text and its font, size, box and alignment are kept
 * as fields, and changing one of them on a label with text renders the whole image again. The
 * factories and shorter initialisers funnel into the six-argument initWithString, which fills the
 * fields and hands the text to setString last. The setters compare, store and then call
 * updateTexture, which reads the fields together and builds the texture. Sizes are held in points
 * and become pixels inside updateTexture.
 */
#include "label_nodes/CCLabelTTF.h"

#include "CCDirector.h"
#include "cocoa/CCString.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

namespace {

const char* const kDefaultFontName = "Helvetica";
const float kDefaultFontSize = 12.0f;

} // namespace

// The font name stays null until an initialiser or setFontName runs, which is why its readers test
// the pointer first.
CCLabelTTF::CCLabelTTF()
    : m_tDimensions(CCSizeZero)
    , m_hAlignment(kCCTextAlignmentCenter)
    , m_vAlignment(kCCVerticalTextAlignmentTop)
    , m_pFontName(nullptr)
    , m_fFontSize(0.0f)
    , m_string("")
{
}

CCLabelTTF::~CCLabelTTF()
{
    CC_SAFE_DELETE(m_pFontName);
}

CCLabelTTF* CCLabelTTF::create()
{
    CCLabelTTF* pRet = new CCLabelTTF();
    if (pRet->init())
    {
        // Hands the reference from new to the autorelease pool, so a caller that wants to keep the
        // label must retain it. On failure the release below drops that same reference and
        // destroys the label.
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize)
{
    return create(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize,
                               const CCSize& dimensions, CCTextAlignment hAlignment)
{
    return create(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize,
                               const CCSize& dimensions, CCTextAlignment hAlignment,
                               CCVerticalTextAlignment vAlignment)
{
    CCLabelTTF* pRet = new CCLabelTTF();
    if (pRet->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment))
    {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

bool CCLabelTTF::init()
{
    return initWithString("", kDefaultFontName, kDefaultFontSize);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize)
{
    return initWithString(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentLeft,
                          kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize,
                                const CCSize& dimensions, CCTextAlignment hAlignment)
{
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize,
                                const CCSize& dimensions, CCTextAlignment hAlignment,
                                CCVerticalTextAlignment vAlignment)
{
    CCAssert(string && fontName, "a label needs a text and a font name");
    // CCAssert can compile to nothing, so the null test is repeated here. It runs before
    // CCSprite::init, so a rejected call leaves the sprite untouched.
    if (!string || !fontName || !CCSprite::init())
    {
        return false;
    }

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));

    m_tDimensions = CCSize(dimensions.width, dimensions.height);
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;

    // The macro accepts null, so this serves a first initialisation as well as a repeated one,
    // where it frees the earlier name.
    CC_SAFE_DELETE(m_pFontName);
    m_pFontName = new std::string(fontName);
    m_fFontSize = fontSize;

    // Must stay last: setString may render at once and reads the font, box and alignment stored
    // above. On a fresh label an empty text equals the current one, so nothing is rendered yet.
    this->setString(string);
    return true;
}

void CCLabelTTF::setString(const char* string)
{
    CCAssert(string, "a label's text must not be null");
    // Going from "Hi" to "" counts as a change and renders, which replaces the old image; setting
    // "Hi" twice renders once.
    if (!string || m_string.compare(string) == 0)
    {
        return;
    }
    m_string = string;
    updateTexture();
}

const char* CCLabelTTF::getString(void)
{
    return m_string.c_str();
}

const char* CCLabelTTF::description()
{
    return CCString::createWithFormat("<CCLabelTTF | FontName = %s, FontSize = %.1f>",
                                      m_pFontName ? m_pFontName->c_str() : "", m_fFontSize)
        ->getCString();
}

CCTextAlignment CCLabelTTF::getHorizontalAlignment()
{
    return m_hAlignment;
}

void CCLabelTTF::setHorizontalAlignment(CCTextAlignment alignment)
{
    if (alignment != m_hAlignment)
    {
        m_hAlignment = alignment;
        // With no text there is nothing to align; the stored value is picked up by the render that
        // the next non-empty text triggers.
        if (!m_string.empty())
        {
            updateTexture();
        }
    }
}

CCVerticalTextAlignment CCLabelTTF::getVerticalAlignment()
{
    return m_vAlignment;
}

void CCLabelTTF::setVerticalAlignment(CCVerticalTextAlignment verticalAlignment)
{
    if (verticalAlignment != m_vAlignment)
    {
        m_vAlignment = verticalAlignment;
        if (!m_string.empty())
        {
            updateTexture();
        }
    }
}

CCSize CCLabelTTF::getDimensions()
{
    return m_tDimensions;
}

void CCLabelTTF::setDimensions(const CCSize& dim)
{
    // Exact: a box that differs by less than an epsilon still renders anew.
    if (dim.width != m_tDimensions.width || dim.height != m_tDimensions.height)
    {
        m_tDimensions = dim;
        if (!m_string.empty())
        {
            updateTexture();
        }
    }
}

float CCLabelTTF::getFontSize()
{
    return m_fFontSize;
}

void CCLabelTTF::setFontSize(float fontSize)
{
    if (m_fFontSize != fontSize)
    {
        m_fFontSize = fontSize;
        if (!m_string.empty())
        {
            updateTexture();
        }
    }
}

const char* CCLabelTTF::getFontName()
{
    return m_pFontName ? m_pFontName->c_str() : nullptr;
}

void CCLabelTTF::setFontName(const char* fontName)
{
    CCAssert(fontName, "a label's font name must not be null");
    // Comparing before deleting also covers a caller that passes back the pointer from
    // getFontName: the names match, so this returns before the string behind it is freed.
    if (!fontName || (m_pFontName && m_pFontName->compare(fontName) == 0))
    {
        return;
    }
    CC_SAFE_DELETE(m_pFontName);
    m_pFontName = new std::string(fontName);
    if (!m_string.empty())
    {
        updateTexture();
    }
}

// Renders in pixels but shows in points. With a content scale of 2, a size 12 font is rendered at
// 24, and a resulting image of 100 x 40 pixels becomes a rect of 50 x 20 points.
bool CCLabelTTF::updateTexture()
{
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();

    // A text that renders to nothing leaves an empty texture: no GL
    // texture, size 0 x 0.
    CCTexture2D* tex = new CCTexture2D();
    tex->initWithString(m_string.c_str(), m_pFontName ? m_pFontName->c_str() : kDefaultFontName,
                        m_fFontSize * scale, CCSize(m_tDimensions.width * scale, m_tDimensions.height * scale),
                        m_hAlignment, m_vAlignment);

    // Copied out while this method still holds its own reference, so the rect can be worked out
    // after the release.
    const CCSize pixels = tex->getContentSizeInPixels();
    this->setTexture(tex);
    tex->release();

    // The rect has to follow each render, because the new image rarely has the old one's size;
    // origin zero with the full size covers the whole texture.
    CCRect rect = CCRectZero;
    rect.size = CCSize(pixels.width / scale, pixels.height / scale);
    this->setTextureRect(rect);

    return true;
}

NS_CC_END
