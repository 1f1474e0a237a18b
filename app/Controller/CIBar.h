#pragma once

#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace cocos2d {
class CCSprite;
}

// Base of the editor's property bars: the strip's background and first
// separator; touches on the strip that no control claims are swallowed
// (priority -1) so they never reach the canvas. Subclasses build their
// controls right of the separator after calling setContentSize.
class CIBar : public cocos2d::CCLayer
{
public:
    CIBar();
    virtual ~CIBar();

    virtual void setContentSize(const cocos2d::CCSize& size);
    // Left of this x a bar keeps its tool area.
    float getFirstSeparatorPositionX() { return 60; }

    cocos2d::CCRect rect();
    bool containsTouchLocation(cocos2d::CCTouch* pTouch);
    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

    cocos2d::CCSprite* getBackgroundSprite() { return m_pBackground; }
    cocos2d::CCSprite* getSeparatorSprite() { return m_pSeparator; }

private:
    cocos2d::CCSprite* m_pBackground;
    cocos2d::CCSprite* m_pSeparator;
};
