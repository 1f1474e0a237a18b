#pragma once

#include "GUI/CCControlExtension/CCControl.h"

namespace cocos2d {
class CCSprite;
}

// A vertical slider on the control base: the track's height is the thumb's
// travel, the value grows upwards. Touches pick values within the allowed
// bounds, which setMinimumValue and setMaximumValue also set; every
// setValue sends value changed.
class CIControlSlider : public cocos2d::extension::CCControl
{
public:
    CIControlSlider();
    virtual ~CIControlSlider();

    // Autoreleased; null when an image is missing.
    static CIControlSlider* create(const char* background, const char* progress, const char* thumb);
    static CIControlSlider* create(cocos2d::CCSprite* background, cocos2d::CCSprite* progress,
                                   cocos2d::CCSprite* thumb);

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void setEnabled(bool enabled);
    virtual void needsLayout();
    // The bounding box widened by half a thumb below and above.
    virtual bool isTouchInside(cocos2d::CCTouch* touch);

    virtual float getValue() { return m_value; }
    virtual void setValue(float value);
    virtual float getMinimumValue() { return m_minimumValue; }
    virtual void setMinimumValue(float value);
    virtual float getMaximumValue() { return m_maximumValue; }
    virtual void setMaximumValue(float value);
    virtual float getMinimumAllowedValue() { return m_minimumAllowedValue; }
    virtual void setMinimumAllowedValue(float value) { m_minimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() { return m_maximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { m_maximumAllowedValue = value; }
    virtual cocos2d::CCSprite* getThumbSprite() { return m_thumbSprite; }
    virtual void setThumbSprite(cocos2d::CCSprite* sprite);
    virtual cocos2d::CCSprite* getProgressSprite() { return m_progressSprite; }
    virtual void setProgressSprite(cocos2d::CCSprite* sprite);
    virtual cocos2d::CCSprite* getBackgroundSprite() { return m_backgroundSprite; }
    virtual void setBackgroundSprite(cocos2d::CCSprite* sprite);
    virtual bool initWithSprites(cocos2d::CCSprite* background, cocos2d::CCSprite* progress, cocos2d::CCSprite* thumb);

protected:
    void sliderBegan(cocos2d::CCPoint location);
    void sliderMoved(cocos2d::CCPoint location);
    void sliderEnded(cocos2d::CCPoint location);
    // The touch in slider space, y clamped to the track.
    cocos2d::CCPoint locationFromTouch(cocos2d::CCTouch* touch);
    float valueForLocation(cocos2d::CCPoint location);

    float m_value;
    float m_minimumValue;
    float m_maximumValue;
    float m_minimumAllowedValue;
    float m_maximumAllowedValue;
    cocos2d::CCSprite* m_thumbSprite;
    cocos2d::CCSprite* m_progressSprite;
    cocos2d::CCSprite* m_backgroundSprite;
};
