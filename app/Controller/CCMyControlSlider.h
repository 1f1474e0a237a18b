#pragma once

#include "GUI/CCControlExtension/CCControlSlider.h"

// The engine's horizontal slider that also reports letting go: touch up
// inside (32) or outside (64) after the final value, so that a panel can
// preview on value changed and apply once at the end of a drag.
class CCMyControlSlider : public cocos2d::extension::CCControlSlider
{
public:
    // Autoreleased; null when an image is missing.
    static CCMyControlSlider* create(const char* background, const char* progress, const char* thumb);
    static CCMyControlSlider* create(cocos2d::CCSprite* background, cocos2d::CCSprite* progress,
                                     cocos2d::CCSprite* thumb);

    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
};
