/*
 * Draws a textured rectangle, either by itself or as one quad in a batch node's shared atlas.
 * Texture coordinates, vertices and colours all end up in the one quad m_sQuad. Without a batch
 * node its vertices stay in the sprite's own space and draw sends it to GL. With one, changes to
 * the rect or transform only mark the sprite dirty, and updateTransform later computes the
 * vertices in the batch node's space and copies the quad into the sprite's atlas slot. Dirty marks
 * travel down to the children, while reorder marks travel up through the ancestors.
 */
#include "sprite_nodes/CCSprite.h"

#include <cstddef>
#include <cstring>

#include "CCDirector.h"
#include "ccMacros.h"
#include "cocoa/CCArray.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/CCFrameRequest.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

float scaleFactor()
{
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

// Runs the initialiser; on success the sprite is autoreleased, otherwise
// destroyed and null returned.
template <typename Init>
CCSprite* createSprite(Init init)
{
    CCSprite* pSprite = new CCSprite();
    if (init(pSprite))
    {
        pSprite->autorelease();
        return pSprite;
    }
    delete pSprite;
    return nullptr;
}

} // namespace

CCSprite::CCSprite(void)
    : m_pobTextureAtlas(nullptr)
    , m_uAtlasIndex(CCSpriteIndexNotInitialized)
    , m_pobBatchNode(nullptr)
    , m_bDirty(false)
    , m_bRecursiveDirty(false)
    , m_bHasChildren(false)
    , m_bShouldBeHidden(false)
    , m_transformToBatch(CCAffineTransformIdentity)
    , m_pobTexture(nullptr)
    , m_bRectRotated(false)
    , m_bOpacityModifyRGB(true)
    , m_bFlipX(false)
    , m_bFlipY(false)
{
    m_sBlendFunc.src = GL_ONE;
    m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    const ccColor4B white = {255, 255, 255, 255};
    m_sQuad.tl.colors = white;
    m_sQuad.bl.colors = white;
    m_sQuad.tr.colors = white;
    m_sQuad.br.colors = white;
}

CCSprite::~CCSprite(void)
{
    CC_SAFE_RELEASE(m_pobTexture);
}

// ---- creation ----------------------------------------------------------------

CCSprite* CCSprite::create()
{
    return createSprite([](CCSprite* s) { return s->init(); });
}

CCSprite* CCSprite::create(const char* pszFileName)
{
    return createSprite([&](CCSprite* s) { return s->initWithFile(pszFileName); });
}

CCSprite* CCSprite::create(const char* pszFileName, const CCRect& rect)
{
    return createSprite([&](CCSprite* s) { return s->initWithFile(pszFileName, rect); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture)
{
    return createSprite([&](CCSprite* s) { return s->initWithTexture(pTexture); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    return createSprite([&](CCSprite* s) { return s->initWithTexture(pTexture, rect); });
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    if (!pSpriteFrame)
    {
        return nullptr;
    }
    return createSprite([&](CCSprite* s) { return s->initWithSpriteFrame(pSpriteFrame); });
}

CCSprite* CCSprite::createWithSpriteFrameName(const char* pszSpriteFrameName)
{
    if (!pszSpriteFrameName)
    {
        return nullptr;
    }
    // An unknown name comes back as a null frame, which createWithSpriteFrame turns into a null
    // sprite.
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName);
    return createWithSpriteFrame(frame);
}

// ---- initialisation ------------------------------------------------------------

bool CCSprite::init(void)
{
    return initWithTexture(nullptr, CCRectZero);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture)
{
    if (!pTexture)
    {
        return false;
    }
    CCRect rect = CCRectZero;
    rect.size = pTexture->getContentSize();
    return initWithTexture(pTexture, rect);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    return initWithTexture(pTexture, rect, false);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated)
{
    if (!CCNodeRGBA::init())
    {
        return false;
    }
    // This must come before setTexture, which ignores the call while a batch node is set. The
    // setBatchNode call at the end then clears the rest of the batch state: atlas, slot and dirty
    // flags.
    m_pobBatchNode = nullptr;

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));

    m_bRecursiveDirty = false;
    setDirty(false);

    m_bOpacityModifyRGB = true;
    m_sBlendFunc.src = GL_ONE;
    m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;

    m_bFlipX = m_bFlipY = false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_obOffsetPosition = CCPointZero;
    m_bHasChildren = false;

    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    const ccColor4B white = {255, 255, 255, 255};
    m_sQuad.tl.colors = white;
    m_sQuad.bl.colors = white;
    m_sQuad.tr.colors = white;
    m_sQuad.br.colors = white;

    // The texture comes first because setTextureCoords divides by its pixel size and leaves the
    // coordinates alone when there is none. Setting it can also replace the default blend function
    // chosen above.
    setTexture(pTexture);
    setTextureRect(rect, rotated, rect.size);

    setBatchNode(nullptr);
    return true;
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    if (!pSpriteFrame)
    {
        return false;
    }
    // This first pass knows nothing of trimming or rotation; setDisplayFrame repeats the rect work
    // with the frame's offset, rotation and untrimmed size.
    const bool bRet = initWithTexture(pSpriteFrame->getTexture(), pSpriteFrame->getRect());
    setDisplayFrame(pSpriteFrame);
    return bRet;
}

bool CCSprite::initWithSpriteFrameName(const char* pszSpriteFrameName)
{
    if (!pszSpriteFrameName)
    {
        return false;
    }
    return initWithSpriteFrame(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName));
}

bool CCSprite::initWithFile(const char* pszFilename)
{
    CCTexture2D* pTexture = pszFilename ? CCTextureCache::sharedTextureCache()->addImage(pszFilename) : nullptr;
    if (!pTexture)
    {
        return false;
    }
    CCRect rect = CCRectZero;
    rect.size = pTexture->getContentSize();
    return initWithTexture(pTexture, rect);
}

bool CCSprite::initWithFile(const char* pszFilename, const CCRect& rect)
{
    CCTexture2D* pTexture = pszFilename ? CCTextureCache::sharedTextureCache()->addImage(pszFilename) : nullptr;
    if (!pTexture)
    {
        return false;
    }
    return initWithTexture(pTexture, rect);
}

// ---- texture and blending --------------------------------------------------------

void CCSprite::setTexture(CCTexture2D* texture)
{
    // A batched sprite always shows its batch node's texture.
    if (m_pobBatchNode || m_pobTexture == texture)
    {
        return;
    }
    ccSetRetained(m_pobTexture, texture);
    ccRequestFrame();
    updateBlendFunc();
}

CCTexture2D* CCSprite::getTexture(void)
{
    return m_pobTexture;
}

void CCSprite::updateBlendFunc(void)
{
    // Premultiplied textures already carry alpha in their colours, so the source factor is GL_ONE
    // and the sprite colour must be multiplied by the opacity too; otherwise a fading sprite would
    // keep its full brightness. With straight alpha, GL_SRC_ALPHA does that multiplication, and
    // repeating it in updateColor would darken the sprite twice. A null texture takes the
    // straight-alpha branch.
    if (m_pobTexture && m_pobTexture->hasPremultipliedAlpha())
    {
        m_sBlendFunc.src = GL_ONE;
        m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        setOpacityModifyRGB(true);
    }
    else
    {
        m_sBlendFunc.src = GL_SRC_ALPHA;
        m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        setOpacityModifyRGB(false);
    }
}

// ---- texture rect --------------------------------------------------------------

void CCSprite::setTextureRect(const CCRect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize)
{
    ccRequestFrame();
    m_bRectRotated = rotated;

    // setFlipX and setFlipY pass the members m_obRect and m_obContentSize in as the arguments, so
    // neither may be altered here before it is read. Both must be current before the offset below
    // is worked out.
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    CCPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX)
    {
        relativeOffset.x = -relativeOffset.x;
    }
    if (m_bFlipY)
    {
        relativeOffset.y = -relativeOffset.y;
    }

    // Finds the lower left corner of the trimmed picture inside the untrimmed area; the frame's
    // offset is measured between their centres. An untrimmed size of 100 by 80, a rect of 60 by 40
    // and an offset of (5, -10) give x = 5 + 20 = 25 and y = -10 + 20 = 10. With m_bFlipX set, x
    // becomes -5 + 20 = 15, which is the margin that was on the right.
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    if (m_pobBatchNode)
    {
        // The quad is recomputed in the batch node's space at the next draw.
        setDirty(true);
    }
    else
    {
        setQuadToSelfRenderRect();
    }
}

void CCSprite::setQuadToSelfRenderRect(void)
{
    // These vertices are in the node's own space, so moving the node does not change them. A
    // corner at (25, 10) and a rect of 60 by 40 span 25 to 85 across and 10 to 50 up.
    const float x1 = m_obOffsetPosition.x;
    const float y1 = m_obOffsetPosition.y;
    const float x2 = x1 + m_obRect.size.width;
    const float y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = vertex3(x1, y1, 0);
    m_sQuad.br.vertices = vertex3(x2, y1, 0);
    m_sQuad.tl.vertices = vertex3(x1, y2, 0);
    m_sQuad.tr.vertices = vertex3(x2, y2, 0);
}

void CCSprite::setVertexRect(const CCRect& rect)
{
    m_obRect = rect;
}

void CCSprite::setTextureCoords(CCRect rect)
{
    const float f = scaleFactor();
    // Rects are in points but the texture size below is in pixels. With a scale factor of 2, an x
    // of 32 and a width of 64 cover pixels 64 to 192, which on a texture 256 pixels wide gives
    // 0.25 to 0.75.
    rect = CCRect(rect.origin.x * f, rect.origin.y * f, rect.size.width * f, rect.size.height * f);

    // A batched sprite is drawn with the atlas texture, so its coordinates have to be fractions of
    // that one. setBatchNode sets the node and the atlas together, which is why the atlas pointer
    // is not tested.
    CCTexture2D* tex = m_pobBatchNode ? m_pobTextureAtlas->getTexture() : m_pobTexture;
    if (!tex)
    {
        return;
    }

    const float atlasWidth = static_cast<float>(tex->getPixelsWide());
    const float atlasHeight = static_cast<float>(tex->getPixelsHigh());

    float left, right, top, bottom;
    if (m_bRectRotated)
    {
        // The rect's width runs down the texture.
        left = rect.origin.x / atlasWidth;
        // The height is therefore measured across the texture. A rect at (10, 20) of 60 by 40, at
        // scale 1 on a 200 by 100 texture, gives left 0.05, right 0.25, top 0.2 and bottom 0.8.
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;

        // Going from bl to br on the sprite moves from top to bottom in the texture, so a
        // horizontal flip swaps top and bottom, and a vertical one swaps left and right.
        if (m_bFlipX)
        {
            CC_SWAP(top, bottom, float);
        }
        if (m_bFlipY)
        {
            CC_SWAP(left, right, float);
        }

        m_sQuad.bl.texCoords = tex2(left, top);
        m_sQuad.br.texCoords = tex2(left, bottom);
        m_sQuad.tl.texCoords = tex2(right, top);
        m_sQuad.tr.texCoords = tex2(right, bottom);
    }
    else
    {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;

        if (m_bFlipX)
        {
            CC_SWAP(left, right, float);
        }
        if (m_bFlipY)
        {
            CC_SWAP(top, bottom, float);
        }

        // Texture rows count down from the top of the image while vertices count up, so the lower
        // corners take the bottom value, the larger one when unflipped.
        m_sQuad.bl.texCoords = tex2(left, bottom);
        m_sQuad.br.texCoords = tex2(right, bottom);
        m_sQuad.tl.texCoords = tex2(left, top);
        m_sQuad.tr.texCoords = tex2(right, top);
    }
}

// ---- frames --------------------------------------------------------------------

void CCSprite::setDisplayFrame(CCSpriteFrame* pNewFrame)
{
    if (!pNewFrame)
    {
        return;
    }
    m_obUnflippedOffsetPositionFromCenter = pNewFrame->getOffset();

    CCTexture2D* pNewTexture = pNewFrame->getTexture();
    if (pNewTexture != m_pobTexture)
    {
        setTexture(pNewTexture);
    }

    m_bRectRotated = pNewFrame->isRotated();
    setTextureRect(pNewFrame->getRect(), m_bRectRotated, pNewFrame->getOriginalSize());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* pFrame)
{
    if (!pFrame)
    {
        return false;
    }
    // Textures are compared by GL name, with 0 standing for none. Rotation and untrimmed size are
    // not compared, so frames that differ only in those count as the same.
    CCTexture2D* frameTexture = pFrame->getTexture();
    const GLuint frameName = frameTexture ? frameTexture->getName() : 0;
    const GLuint ownName = m_pobTexture ? m_pobTexture->getName() : 0;
    return pFrame->getRect().equals(m_obRect) && frameName == ownName &&
           pFrame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

CCSpriteFrame* CCSprite::displayFrame(void)
{
    const float f = scaleFactor();
    const CCRect rectInPixels(m_obRect.origin.x * f, m_obRect.origin.y * f, m_obRect.size.width * f,
                              m_obRect.size.height * f);
    const CCPoint offsetInPixels(m_obUnflippedOffsetPositionFromCenter.x * f,
                                 m_obUnflippedOffsetPositionFromCenter.y * f);
    const CCSize sizeInPixels(m_obContentSize.width * f, m_obContentSize.height * f);
    return CCSpriteFrame::createWithTexture(m_pobTexture, rectInPixels, m_bRectRotated, offsetInPixels,
                                            sizeInPixels);
}

void CCSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    // The sign is tested before the cast below, where a negative index would become a huge
    // unsigned number. An index equal to the count is refused as well: with 4 frames, 0 to 3 are
    // valid.
    if (!animationName || frameIndex < 0)
    {
        return;
    }
    CCAnimation* animation = CCAnimationCache::sharedAnimationCache()->animationByName(animationName);
    CCArray* frames = animation ? animation->getFrames() : nullptr;
    if (!frames || static_cast<unsigned int>(frameIndex) >= frames->count())
    {
        return;
    }
    CCAnimationFrame* frame = static_cast<CCAnimationFrame*>(frames->objectAtIndex(static_cast<unsigned int>(frameIndex)));
    setDisplayFrame(frame->getSpriteFrame());
}

void CCSprite::setFlipX(bool bFlipX)
{
    if (m_bFlipX != bFlipX)
    {
        m_bFlipX = bFlipX;
        // The whole rect is applied again because a flip changes both the texture coordinates and
        // where the trimmed picture sits in the content area.
        setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

void CCSprite::setFlipY(bool bFlipY)
{
    if (m_bFlipY != bFlipY)
    {
        m_bFlipY = bFlipY;
        setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

// ---- colour --------------------------------------------------------------------

void CCSprite::updateColor(void)
{
    ccColor4B color4 = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};

    // An opacity of 128 gives an alpha of about 0.502, so a red of 200 becomes 100 with the
    // fraction cut off. The alpha byte keeps the plain opacity.
    if (m_bOpacityModifyRGB)
    {
        const float alpha = _displayedOpacity / 255.0f;
        color4.r = static_cast<GLubyte>(color4.r * alpha);
        color4.g = static_cast<GLubyte>(color4.g * alpha);
        color4.b = static_cast<GLubyte>(color4.b * alpha);
    }

    m_sQuad.bl.colors = color4;
    m_sQuad.br.colors = color4;
    m_sQuad.tl.colors = color4;
    m_sQuad.tr.colors = color4;

    if (m_pobBatchNode)
    {
        // The atlas holds its own copy of the quad, so a colour change has to be copied there.
        // Without a slot, the dirty flag leaves the copy to updateTransform. An unbatched sprite
        // needs nothing more, since draw reads m_sQuad directly.
        if (m_uAtlasIndex != CCSpriteIndexNotInitialized && m_pobTextureAtlas)
        {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        }
        else
        {
            setDirty(true);
        }
    }
}

void CCSprite::setOpacity(GLubyte opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    updateColor();
}

void CCSprite::updateDisplayedOpacity(GLubyte parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCSprite::setColor(const ccColor3B& color3)
{
    CCNodeRGBA::setColor(color3);
    updateColor();
}

void CCSprite::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCSprite::setOpacityModifyRGB(bool modify)
{
    if (m_bOpacityModifyRGB != modify)
    {
        m_bOpacityModifyRGB = modify;
        ccRequestFrame();
        updateColor();
    }
}

bool CCSprite::isOpacityModifyRGB(void)
{
    return m_bOpacityModifyRGB;
}

// ---- batch mode ----------------------------------------------------------------

CCSpriteBatchNode* CCSprite::getBatchNode(void)
{
    return m_pobBatchNode;
}

void CCSprite::setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode)
{
    m_pobBatchNode = pobSpriteBatchNode;

    if (!m_pobBatchNode)
    {
        m_uAtlasIndex = CCSpriteIndexNotInitialized;
        m_pobTextureAtlas = nullptr;
        m_bRecursiveDirty = false;
        setDirty(false);
        // While batched, updateTransform left the vertices in the batch node's space; they go back
        // to the sprite's own space here, or draw would apply the transform a second time.
        setQuadToSelfRenderRect();
    }
    else
    {
        m_transformToBatch = CCAffineTransformIdentity;
        m_pobTextureAtlas = m_pobBatchNode->getTextureAtlas();
    }
}

void CCSprite::updateTransform(void)
{
    if (isDirty())
    {
        CCSprite* parentSprite = (m_pParent && m_pParent != m_pobBatchNode) ? dynamic_cast<CCSprite*>(m_pParent) : nullptr;

        // The hidden state passes down one level at a time through m_bShouldBeHidden, so a visible
        // sprite below a hidden grandparent is hidden too. This relies on parents being updated
        // before their children.
        if (!m_bVisible || (parentSprite && parentSprite->m_bShouldBeHidden))
        {
            // Keeps the slot but draws nothing.
            m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices = vertex3(0, 0, 0);
            m_bShouldBeHidden = true;
        }
        else
        {
            m_bShouldBeHidden = false;

            if (!parentSprite)
            {
                m_transformToBatch = nodeToParentTransform();
            }
            else
            {
                m_transformToBatch = CCAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch);
            }

            const float x1 = m_obOffsetPosition.x;
            const float y1 = m_obOffsetPosition.y;
            const float x2 = x1 + m_obRect.size.width;
            const float y2 = y1 + m_obRect.size.height;
            const float a = m_transformToBatch.a;
            const float b = m_transformToBatch.b;
            const float c = m_transformToBatch.c;
            const float d = m_transformToBatch.d;
            const float tx = m_transformToBatch.tx;
            const float ty = m_transformToBatch.ty;
            const float z = m_fVertexZ;

            // Each corner goes through a*x + c*y + tx and b*x + d*y + ty. With a and d at 2, b and
            // c at 0, tx at 10 and ty at 20, the corner (30, 15) lands at (70, 50).
            m_sQuad.bl.vertices = vertex3(a * x1 + c * y1 + tx, b * x1 + d * y1 + ty, z);
            m_sQuad.br.vertices = vertex3(a * x2 + c * y1 + tx, b * x2 + d * y1 + ty, z);
            m_sQuad.tr.vertices = vertex3(a * x2 + c * y2 + tx, b * x2 + d * y2 + ty, z);
            m_sQuad.tl.vertices = vertex3(a * x1 + c * y2 + tx, b * x1 + d * y2 + ty, z);
        }

        if (m_pobTextureAtlas && m_uAtlasIndex != CCSpriteIndexNotInitialized)
        {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        }

        m_bRecursiveDirty = false;
        setDirty(false);
    }

    // Runs for clean sprites too, because a child can be dirty on its own. It comes last so that
    // the children find this sprite's matrix and hidden flag up to date.
    CCNode::updateTransform();
}

// ---- drawing -------------------------------------------------------------------

void CCSprite::draw(void)
{
    if (!m_pShaderProgram)
    {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    ccGLBindTexture2D(m_pobTexture ? m_pobTexture->getName() : 0);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);

    // The attributes point into m_sQuad itself, so no vertex buffer may be bound at this time, or
    // GL would read the addresses as offsets into it. The stride is one whole vertex, as position,
    // colour and texture coordinates are interleaved.
    const GLsizei kQuadSize = sizeof(m_sQuad.bl);
    const char* first = reinterpret_cast<const char*>(&m_sQuad);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kQuadSize,
                          first + offsetof(ccV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kQuadSize,
                          first + offsetof(ccV3F_C4B_T2F, texCoords));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kQuadSize,
                          first + offsetof(ccV3F_C4B_T2F, colors));

    // The strip takes the vertices in the quad's memory order, tl, bl, tr, br, and forms two
    // triangles that share the edge from bl to tr. Reordering them would break the rectangle.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    CC_INCREMENT_GL_DRAWS(1);
}

// ---- transform setters -----------------------------------------------------------

void CCSprite::markTransformDirty(void)
{
    // Outside a batch no mark is needed, because the quad does not depend on the node's transform.
    // The recursive flag prevents repeated walks: moving, rotating and scaling a sprite with 100
    // descendants between two updates marks the tree once, not three times.
    if (m_pobBatchNode && !m_bRecursiveDirty)
    {
        m_bRecursiveDirty = true;
        setDirty(true);
        if (m_bHasChildren)
        {
            setDirtyRecursively(true);
        }
    }
}

void CCSprite::setPosition(const CCPoint& pos)
{
    // The base class stores the value first and the mark follows, here and in the setters below. A
    // new setter that affects the transform or visibility needs the same mark, or a batched sprite
    // keeps its old quad.
    CCNodeRGBA::setPosition(pos);
    markTransformDirty();
}

void CCSprite::setRotation(float fRotation)
{
    CCNodeRGBA::setRotation(fRotation);
    markTransformDirty();
}

void CCSprite::setRotationX(float fRotationX)
{
    CCNodeRGBA::setRotationX(fRotationX);
    markTransformDirty();
}

void CCSprite::setRotationY(float fRotationY)
{
    CCNodeRGBA::setRotationY(fRotationY);
    markTransformDirty();
}

void CCSprite::setSkewX(float sx)
{
    CCNodeRGBA::setSkewX(sx);
    markTransformDirty();
}

void CCSprite::setSkewY(float sy)
{
    CCNodeRGBA::setSkewY(sy);
    markTransformDirty();
}

void CCSprite::setScaleX(float fScaleX)
{
    CCNodeRGBA::setScaleX(fScaleX);
    markTransformDirty();
}

void CCSprite::setScaleY(float fScaleY)
{
    CCNodeRGBA::setScaleY(fScaleY);
    markTransformDirty();
}

void CCSprite::setScale(float fScale)
{
    CCNodeRGBA::setScale(fScale);
    markTransformDirty();
}

void CCSprite::setVertexZ(float fVertexZ)
{
    CCNodeRGBA::setVertexZ(fVertexZ);
    markTransformDirty();
}

void CCSprite::setAnchorPoint(const CCPoint& anchor)
{
    CCNodeRGBA::setAnchorPoint(anchor);
    markTransformDirty();
}

void CCSprite::setVisible(bool bVisible)
{
    CCNodeRGBA::setVisible(bVisible);
    markTransformDirty();
}

void CCSprite::ignoreAnchorPointForPosition(bool value)
{
    CCNodeRGBA::ignoreAnchorPointForPosition(value);
}

// ---- children ------------------------------------------------------------------

bool CCSprite::canAcceptChild(CCNode* pChild)
{
    if (!pChild || pChild->getParent())
    {
        return false;
    }
    // Starting at this sprite refuses both the sprite itself and its ancestors. A cycle in the
    // tree would make walks such as setDirtyRecursively endless.
    for (CCNode* node = this; node; node = node->getParent())
    {
        if (node == pChild)
        {
            return false;
        }
    }
    return true;
}

void CCSprite::addChild(CCNode* pChild)
{
    CCNodeRGBA::addChild(pChild);
}

void CCSprite::addChild(CCNode* pChild, int zOrder)
{
    CCNodeRGBA::addChild(pChild, zOrder);
}

void CCSprite::addChild(CCNode* pChild, int zOrder, int tag)
{
    if (!canAcceptChild(pChild))
    {
        return;
    }

    if (m_pobBatchNode)
    {
        // Every descendant of a batched sprite needs a quad of its own, so
        // only sprites that fit in the atlas are taken.
        CCSprite* pChildSprite = dynamic_cast<CCSprite*>(pChild);
        // The batch node is asked before the child is linked, so a refusal leaves the child
        // without a parent and this sprite unchanged.
        if (!pChildSprite || !m_pobBatchNode->appendChild(pChildSprite))
        {
            return;
        }
        if (!m_bReorderChildDirty)
        {
            setReorderChildDirtyRecursively();
        }
    }

    CCNodeRGBA::addChild(pChild, zOrder, tag);
    m_bHasChildren = true;
}

void CCSprite::reorderChild(CCNode* pChild, int zOrder)
{
    if (!pChild || zOrder == pChild->getZOrder())
    {
        return;
    }

    if (m_pobBatchNode && !m_bReorderChildDirty)
    {
        setReorderChildDirtyRecursively();
        m_pobBatchNode->reorderBatch(true);
    }

    CCNodeRGBA::reorderChild(pChild, zOrder);
}

void CCSprite::removeChild(CCNode* pChild, bool bCleanup)
{
    if (!pChild || pChild->getParent() != this)
    {
        return;
    }
    if (m_pobBatchNode)
    {
        CCSprite* pChildSprite = dynamic_cast<CCSprite*>(pChild);
        if (pChildSprite)
        {
            // The atlas slot is given up before the base class unlinks the child, since that may
            // drop the last reference to it.
            m_pobBatchNode->removeSpriteFromAtlas(pChildSprite);
        }
    }

    CCNodeRGBA::removeChild(pChild, bCleanup);
}

void CCSprite::removeAllChildrenWithCleanup(bool bCleanup)
{
    if (m_pobBatchNode && m_pChildren)
    {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            CCSprite* pChild = dynamic_cast<CCSprite*>(pObject);
            if (pChild)
            {
                m_pobBatchNode->removeSpriteFromAtlas(pChild);
            }
        }
    }

    CCNodeRGBA::removeAllChildrenWithCleanup(bCleanup);
    m_bHasChildren = false;
}

void CCSprite::sortAllChildren()
{
    if (!m_bReorderChildDirty)
    {
        return;
    }

    if (m_pChildren)
    {
        sortChildrenInDrawingOrder();

        // In a batch the drawing order is the order in the shared atlas, so the descendants are
        // sorted in the same pass. Child sprites whose own flag is clear return at once.
        if (m_pobBatchNode)
        {
            CCObject* pObject = nullptr;
            CCARRAY_FOREACH(m_pChildren, pObject)
            {
                static_cast<CCNode*>(pObject)->sortAllChildren();
            }
        }
    }

    m_bReorderChildDirty = false;
}

void CCSprite::setReorderChildDirtyRecursively(void)
{
    // Stopping here relies on a rule: a marked sprite inside a batch has marked sprite ancestors
    // up to the batch node, so there is nothing left to do above it.
    if (m_bReorderChildDirty)
    {
        return;
    }
    m_bReorderChildDirty = true;

    // The ancestors below the batch node are sprites; each marks its own
    // ancestors in turn.
    if (m_pParent && m_pParent != m_pobBatchNode)
    {
        CCSprite* parentSprite = dynamic_cast<CCSprite*>(m_pParent);
        if (parentSprite)
        {
            parentSprite->setReorderChildDirtyRecursively();
        }
    }
}

void CCSprite::setDirtyRecursively(bool bValue)
{
    m_bRecursiveDirty = bValue;
    setDirty(bValue);

    // Child sprites build their matrix from this one in updateTransform, so they have to be
    // recomputed with it. A child that is not a sprite is passed over, along with whatever lies
    // below it.
    if (m_bHasChildren && m_pChildren)
    {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            CCSprite* pChild = dynamic_cast<CCSprite*>(pObject);
            if (pChild)
            {
                pChild->setDirtyRecursively(true);
            }
        }
    }
}

NS_CC_END
