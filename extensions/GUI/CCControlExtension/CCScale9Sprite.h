#ifndef CC_EXT_SCALE9_SPRITE_H
#define CC_EXT_SCALE9_SPRITE_H

#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCGeometry.h"

namespace cocos2d {
class CCSprite;
class CCSpriteBatchNode;
class CCSpriteFrame;

namespace extension {

// One image region stretched to any size with unscaled corners: four cap
// insets cut the region into a 3 x 3 grid; the corners keep their size, the
// edges stretch along one axis and the centre along both. The nine parts
// share one texture through a batch node, the sprite's only child. Layout
// is deferred to the next visit.
//
// Cap insets read as: origin x = left column width, origin y = top row
// height, size = middle column width and middle row height, in region
// pixels. Zero insets mean thirds of the region.
class CCScale9Sprite : public cocos2d::CCNodeRGBA
{
public:
    CCScale9Sprite();
    virtual ~CCScale9Sprite();

    static CCScale9Sprite* create();
    static CCScale9Sprite* create(const char* file, cocos2d::CCRect rect, cocos2d::CCRect capInsets);
    static CCScale9Sprite* create(const char* file, cocos2d::CCRect rect);
    static CCScale9Sprite* create(cocos2d::CCRect capInsets, const char* file);
    static CCScale9Sprite* create(const char* file);
    static CCScale9Sprite* createWithSpriteFrame(cocos2d::CCSpriteFrame* spriteFrame, cocos2d::CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrame(cocos2d::CCSpriteFrame* spriteFrame);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName, cocos2d::CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName);

    virtual cocos2d::CCSize getOriginalSize() { return m_originalSize; }
    virtual cocos2d::CCSize getPreferredSize() { return m_preferredSize; }
    virtual void setPreferredSize(cocos2d::CCSize size);
    virtual cocos2d::CCRect getCapInsets() { return m_capInsets; }
    virtual void setCapInsets(cocos2d::CCRect capInsets);
    virtual float getInsetLeft() { return m_insetLeft; }
    virtual void setInsetLeft(float value);
    virtual float getInsetTop() { return m_insetTop; }
    virtual void setInsetTop(float value);
    virtual float getInsetRight() { return m_insetRight; }
    virtual void setInsetRight(float value);
    virtual float getInsetBottom() { return m_insetBottom; }
    virtual void setInsetBottom(float value);

    virtual bool init();
    virtual bool initWithBatchNode(cocos2d::CCSpriteBatchNode* batchnode, cocos2d::CCRect rect, bool rotated,
                                   cocos2d::CCRect capInsets);
    virtual bool initWithBatchNode(cocos2d::CCSpriteBatchNode* batchnode, cocos2d::CCRect rect,
                                   cocos2d::CCRect capInsets);
    virtual bool initWithFile(const char* file, cocos2d::CCRect rect, cocos2d::CCRect capInsets);
    virtual bool initWithFile(const char* file, cocos2d::CCRect rect);
    virtual bool initWithFile(cocos2d::CCRect capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrame(cocos2d::CCSpriteFrame* spriteFrame, cocos2d::CCRect capInsets);
    virtual bool initWithSpriteFrame(cocos2d::CCSpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName, cocos2d::CCRect capInsets);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    // Rebuilds the nine parts from a region of the batch node's texture.
    virtual bool updateWithBatchNode(cocos2d::CCSpriteBatchNode* batchnode, cocos2d::CCRect rect, bool rotated,
                                     cocos2d::CCRect capInsets);
    virtual void setSpriteFrame(cocos2d::CCSpriteFrame* spriteFrame);

    // A new sprite on the same region with other insets; null on failure.
    CCScale9Sprite* resizableSpriteWithCapInsets(cocos2d::CCRect capInsets);

    virtual void setContentSize(const cocos2d::CCSize& size);
    virtual void visit();

    virtual void setOpacity(GLubyte opacity);
    virtual GLubyte getOpacity();
    virtual void setColor(const cocos2d::ccColor3B& color);
    virtual const cocos2d::ccColor3B& getColor();
    virtual void setOpacityModifyRGB(bool bValue);
    virtual bool isOpacityModifyRGB();

    cocos2d::CCSpriteBatchNode* getBatchNode() { return m_scale9Image; }
    // The texture rectangle of the region.
    const cocos2d::CCRect& getSpriteRect() const { return m_spriteRect; }

protected:
    void updateCapInset();
    void updatePositions();

    cocos2d::CCSize m_originalSize;
    cocos2d::CCSize m_preferredSize;
    cocos2d::CCRect m_capInsets;
    float m_insetLeft;
    float m_insetTop;
    float m_insetRight;
    float m_insetBottom;

    bool m_spritesGenerated;
    cocos2d::CCRect m_spriteRect;
    bool m_spriteFrameRotated;
    cocos2d::CCRect m_capInsetsInternal;
    bool m_positionsAreDirty;

    cocos2d::CCSpriteBatchNode* m_scale9Image;
    cocos2d::CCSprite* m_topLeft;
    cocos2d::CCSprite* m_top;
    cocos2d::CCSprite* m_topRight;
    cocos2d::CCSprite* m_left;
    cocos2d::CCSprite* m_centre;
    cocos2d::CCSprite* m_right;
    cocos2d::CCSprite* m_bottomLeft;
    cocos2d::CCSprite* m_bottom;
    cocos2d::CCSprite* m_bottomRight;

    bool m_bOpacityModifyRGB;
    GLubyte m_cOpacity;
    cocos2d::ccColor3B m_tColor;
};

}  // namespace extension
}  // namespace cocos2d

#endif  // CC_EXT_SCALE9_SPRITE_H
