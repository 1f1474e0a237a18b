#pragma once

#include "GUI/CCScrollView/CCScrollView.h"

namespace cocos2d {
namespace extension {
class CCScale9Sprite;
}
}  // namespace cocos2d

// The engine's scroll view with a vertical scroll bar inside its right
// edge: a touch in the 16-point strip there drags the thumb and scrolls the
// content to match; a touch elsewhere scrolls the content and the thumb
// follows.
class CIScrollView : public cocos2d::extension::CCScrollView
{
public:
    enum
    {
        kThumbTag = 123456,
        kTrackTag = 654321,
    };

    CIScrollView();
    virtual ~CIScrollView();

    // Autoreleased; null when initialisation fails.
    static CIScrollView* create();
    static CIScrollView* create(cocos2d::CCSize size, cocos2d::CCNode* container);

    // Shows the bar when the content is taller than the view and the view
    // scrolls vertically; false does nothing.
    void setVerticalSliderVisible(bool visible);
    // The thumb follows the content offset.
    void updateVerticalSliderPosition(bool animated);
    // Scrolls so that the thumb's centre is at p.y.
    void updateVerticalContainerPosition(cocos2d::CCPoint p);

    cocos2d::CCRect rectContainer();
    cocos2d::CCRect rectVerticalSlider();
    bool containsTouchLocation(cocos2d::CCTouch* pTouch, cocos2d::CCRect rect);

    // The thumb and the track belong to the view itself, all else to the
    // container.
    using cocos2d::extension::CCScrollView::addChild;
    virtual void addChild(cocos2d::CCNode* child, int zOrder, int tag);

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

    cocos2d::extension::CCScale9Sprite* getThumb() { return m_pThumb; }
    cocos2d::extension::CCScale9Sprite* getTrack() { return m_pTrack; }

private:
    // Scheduled after a content drag, while the content glides.
    void followContent(float dt);

    cocos2d::extension::CCScale9Sprite* m_pThumb;
    cocos2d::extension::CCScale9Sprite* m_pTrack;
    bool m_bScrollingContent;
    bool m_bDraggingThumb;
};
