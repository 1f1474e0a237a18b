#ifndef CC_SPRITE_H
#define CC_SPRITE_H

#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCGeometry.h"
#include "ccTypes.h"
#include "sprite_nodes/CCTextureProtocol.h"
#include "support/CCFrameRequest.h"

NS_CC_BEGIN

class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTexture2D;
class CCTextureAtlas;

// Atlas index of a sprite that has no quad in an atlas.
static const unsigned int CCSpriteIndexNotInitialized = 0xFFFFFFFF;

// A node showing one rectangle of a texture as one textured quad, possibly
// stored turned a quarter in the texture, mirrored, tinted and faded.
//
// Self-render mode (the default): the quad is in the sprite's own space and
// the sprite draws it itself. Batch mode: the sprite belongs to a sprite
// batch node; its quad is kept in the batch node's space and written into
// the batch node's atlas at the sprite's atlas index, and the batch node
// draws it. In batch mode every child must be a sprite too. Main thread
// only.
class CC_DLL CCSprite : public CCNodeRGBA, public CCTextureProtocol
{
public:
    CCSprite(void);
    virtual ~CCSprite(void);

    // Each returns null when its initialiser fails.
    static CCSprite* create();
    static CCSprite* create(const char* pszFileName);
    static CCSprite* create(const char* pszFileName, const CCRect& rect);
    static CCSprite* createWithTexture(CCTexture2D* pTexture);
    static CCSprite* createWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    static CCSprite* createWithSpriteFrameName(const char* pszSpriteFrameName);

    // ---- CCNode ---------------------------------------------------------
    virtual bool init(void);
    virtual void setVertexZ(float fVertexZ);
    virtual void setScaleX(float fScaleX);
    virtual void setScaleY(float fScaleY);
    virtual void setScale(float fScale);
    virtual void setPosition(const CCPoint& pos);
    using CCNode::setPosition;
    virtual void setSkewX(float sx);
    virtual void setSkewY(float sy);
    virtual void setAnchorPoint(const CCPoint& anchor);
    virtual void setVisible(bool bVisible);
    virtual void setRotation(float fRotation);
    virtual void setRotationX(float fRotationX);
    virtual void setRotationY(float fRotationY);
    virtual void ignoreAnchorPointForPosition(bool value);
    virtual void addChild(CCNode* pChild);
    virtual void addChild(CCNode* pChild, int zOrder);
    virtual void addChild(CCNode* pChild, int zOrder, int tag);
    using CCNode::removeChild;
    virtual void removeChild(CCNode* pChild, bool bCleanup);
    using CCNode::removeAllChildrenWithCleanup;
    virtual void removeAllChildrenWithCleanup(bool bCleanup);
    virtual void reorderChild(CCNode* pChild, int zOrder);
    virtual void sortAllChildren();
    virtual void draw(void);
    virtual void updateTransform(void);

    // ---- CCNodeRGBA -----------------------------------------------------
    virtual void setOpacity(GLubyte opacity);
    virtual void updateDisplayedOpacity(GLubyte parentOpacity);
    virtual void setColor(const ccColor3B& color3);
    virtual void updateDisplayedColor(const ccColor3B& parentColor);
    virtual void setOpacityModifyRGB(bool modify);
    virtual bool isOpacityModifyRGB(void);

    // ---- initialisers -----------------------------------------------------
    // Requires a texture.
    virtual bool initWithTexture(CCTexture2D* pTexture);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated);
    // False for a null frame.
    virtual bool initWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    virtual bool initWithSpriteFrameName(const char* pszSpriteFrameName);
    // False when the texture cache cannot load the file.
    virtual bool initWithFile(const char* pszFilename);
    virtual bool initWithFile(const char* pszFilename, const CCRect& rect);

    // ---- texture and blending ------------------------------------------
    // Ignored in batch mode: the batch node's texture is drawn.
    virtual void setTexture(CCTexture2D* texture);
    virtual CCTexture2D* getTexture(void);
    virtual void setBlendFunc(ccBlendFunc blendFunc)
    {
        m_sBlendFunc = blendFunc;
        ccRequestFrame();
    }
    virtual ccBlendFunc getBlendFunc(void) { return m_sBlendFunc; }

    // ---- batch mode -------------------------------------------------------
    virtual CCSpriteBatchNode* getBatchNode(void);
    // A batch node enters batch mode; null returns to self-render mode.
    virtual void setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode);

    // ---- texture rect and frames ----------------------------------------
    // Rect in points; the untrimmed size becomes the content size.
    virtual void setTextureRect(const CCRect& rect);
    virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
    virtual void setVertexRect(const CCRect& rect);
    virtual void setDisplayFrame(CCSpriteFrame* pNewFrame);
    virtual bool isFrameDisplayed(CCSpriteFrame* pFrame);
    // A new autoreleased frame of what the sprite shows.
    virtual CCSpriteFrame* displayFrame(void);
    // Shows frame `frameIndex` of the cached animation of that name; does
    // nothing when either does not exist.
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    virtual bool isDirty(void) { return m_bDirty; }
    virtual void setDirty(bool bDirty) { m_bDirty = bDirty; }

    virtual void setTextureCoords(CCRect rect);
    virtual void updateBlendFunc(void);
    virtual void setReorderChildDirtyRecursively(void);
    virtual void setDirtyRecursively(bool bValue);

    // ---- plain accessors ------------------------------------------------
    void updateColor(void);
    bool isFlipX(void) { return m_bFlipX; }
    void setFlipX(bool bFlipX);
    bool isFlipY(void) { return m_bFlipY; }
    void setFlipY(bool bFlipY);
    ccV3F_C4B_T2F_Quad getQuad(void) { return m_sQuad; }
    bool isTextureRectRotated(void) { return m_bRectRotated; }
    unsigned int getAtlasIndex(void) { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int uAtlasIndex) { m_uAtlasIndex = uAtlasIndex; }
    void setTextureAtlas(CCTextureAtlas* pobTextureAtlas) { m_pobTextureAtlas = pobTextureAtlas; }
    CCTextureAtlas* getTextureAtlas(void) { return m_pobTextureAtlas; }
    const CCRect& getTextureRect(void) { return m_obRect; }
    const CCPoint& getOffsetPosition(void) { return m_obOffsetPosition; }

protected:
    // Marks the sprite for recomputation after a change of its transform.
    void markTransformDirty(void);
    // Corner positions of the quad in the sprite's own space.
    void setQuadToSelfRenderRect(void);
    // Whether `child` may be added (batch mode adds only sprites that fit).
    bool canAcceptChild(CCNode* pChild);

    CCTextureAtlas* m_pobTextureAtlas;
    unsigned int m_uAtlasIndex;
    CCSpriteBatchNode* m_pobBatchNode;

    bool m_bDirty;
    bool m_bRecursiveDirty;
    bool m_bHasChildren;
    bool m_bShouldBeHidden;
    CCAffineTransform m_transformToBatch;

    ccBlendFunc m_sBlendFunc;
    CCTexture2D* m_pobTexture;

    CCRect m_obRect;
    bool m_bRectRotated;

    CCPoint m_obOffsetPosition;
    CCPoint m_obUnflippedOffsetPositionFromCenter;

    ccV3F_C4B_T2F_Quad m_sQuad;

    bool m_bOpacityModifyRGB;

    bool m_bFlipX;
    bool m_bFlipY;
};

NS_CC_END

#endif // CC_SPRITE_H
