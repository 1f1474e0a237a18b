#ifndef CC_EXT_SCROLLVIEW_H
#define CC_EXT_SCROLLVIEW_H

#include "actions/CCActionTween.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace cocos2d {
class CCArray;

namespace extension {

typedef enum
{
    kCCScrollViewDirectionNone = -1,
    kCCScrollViewDirectionHorizontal = 0,
    kCCScrollViewDirectionVertical,
    kCCScrollViewDirectionBoth
} CCScrollViewDirection;

class CCScrollView;

// Told of every scroll and zoom of a scroll view.
class CCScrollViewDelegate
{
public:
    virtual ~CCScrollViewDelegate() {}
    virtual void scrollViewDidScroll(CCScrollView* view) = 0;
    virtual void scrollViewDidZoom(CCScrollView* view) = 0;
};

// A clipped window (the view) onto a larger node (the container). One touch
// drags the container, which then glides on and is pulled back into bounds;
// two touches pinch-zoom it. Main thread only.
class CCScrollView : public cocos2d::CCLayer, public cocos2d::CCActionTweenDelegate
{
public:
    CCScrollView();
    virtual ~CCScrollView();

    // Autoreleased; null when initialisation fails.
    static CCScrollView* create(cocos2d::CCSize size, cocos2d::CCNode* container = NULL);
    // A 200 x 200 view with its own container.
    static CCScrollView* create();

    virtual bool init();
    bool initWithViewSize(cocos2d::CCSize size, cocos2d::CCNode* container = NULL);

    // Offsets are container positions; not animated, an offset outside
    // [minContainerOffset, maxContainerOffset] is clamped unless bounceable.
    void setContentOffset(cocos2d::CCPoint offset, bool animated = false);
    cocos2d::CCPoint getContentOffset();
    void setContentOffsetInDuration(cocos2d::CCPoint offset, float dt);

    void setZoomScale(float s);
    void setZoomScale(float s, bool animated);
    float getZoomScale();
    void setZoomScaleInDuration(float s, float dt);

    cocos2d::CCPoint minContainerOffset();
    cocos2d::CCPoint maxContainerOffset();
    bool isNodeVisible(cocos2d::CCNode* node);

    // Pause or resume the container's and its children's scheduling and actions.
    void pause(cocos2d::CCObject* sender);
    void resume(cocos2d::CCObject* sender);

    bool isDragging() { return m_bDragging; }
    bool isTouchMoved() { return m_bTouchMoved; }
    bool isBounceable() { return m_bBounceable; }
    void setBounceable(bool bBounceable) { m_bBounceable = bBounceable; }
    bool isClippingToBounds() { return m_bClippingToBounds; }
    void setClippingToBounds(bool bClippingToBounds);
    float getMinScale() { return m_fMinScale; }
    void setMinScale(float s) { m_fMinScale = s; }
    float getMaxScale() { return m_fMaxScale; }
    void setMaxScale(float s) { m_fMaxScale = s; }

    cocos2d::CCSize getViewSize() { return m_tViewSize; }
    void setViewSize(cocos2d::CCSize size);

    cocos2d::CCNode* getContainer();
    void setContainer(cocos2d::CCNode* pContainer);

    virtual void setDirection(CCScrollViewDirection eDirection) { m_eDirection = eDirection; }
    CCScrollViewDirection getDirection() { return m_eDirection; }

    CCScrollViewDelegate* getDelegate() { return m_pDelegate; }
    void setDelegate(CCScrollViewDelegate* pDelegate) { m_pDelegate = pDelegate; }

    // The view's rectangle in world space.
    cocos2d::CCRect getViewRect();

    // Moves the container back inside its bounds.
    void relocateContainer(bool animated);

    // The container's content size.
    virtual void setContentSize(const cocos2d::CCSize& size);
    virtual const cocos2d::CCSize& getContentSize() const;

    void updateInset();

    virtual void addChild(cocos2d::CCNode* child, int zOrder, int tag);
    virtual void addChild(cocos2d::CCNode* child, int zOrder);
    virtual void addChild(cocos2d::CCNode* child);

    virtual void visit();

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

    virtual void registerWithTouchDispatcher();
    virtual void setTouchEnabled(bool e);

    // Receives the animated zoom's values (key "zoomScale").
    virtual void updateTweenAction(float value, const char* key);

protected:
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(cocos2d::CCNode* node);
    void beforeDraw();
    void afterDraw();

    CCScrollViewDelegate* m_pDelegate;
    CCScrollViewDirection m_eDirection;
    bool m_bDragging;
    cocos2d::CCNode* m_pContainer;
    bool m_bTouchMoved;
    cocos2d::CCPoint m_fMaxInset;
    cocos2d::CCPoint m_fMinInset;
    bool m_bBounceable;
    bool m_bClippingToBounds;
    cocos2d::CCPoint m_tScrollDistance;
    cocos2d::CCPoint m_tTouchPoint;
    float m_fTouchLength;
    cocos2d::CCArray* m_pTouches;
    cocos2d::CCSize m_tViewSize;
    float m_fMinScale;
    float m_fMaxScale;
    cocos2d::CCRect m_tParentScissorRect;
    bool m_bScissorRestored;
};

} // namespace extension
} // namespace cocos2d

#endif // CC_EXT_SCROLLVIEW_H
