#ifndef CC_EXT_CONTROL_SLIDER_H
#define CC_EXT_CONTROL_SLIDER_H

#include "GUI/CCControlExtension/CCControl.h"

namespace cocos2d {
class CCSprite;

namespace extension {

// A horizontal slider: a background track, a progress bar cut to the
// thumb's position and a thumb. Touches pick a value within the allowed
// range (0 to 0 until set, directly or through the minimum and maximum
// setters); every setValue sends value changed.
class CCControlSlider : public CCControl
{
public:
    CCControlSlider();
    virtual ~CCControlSlider();

    static CCControlSlider* create(const char* bgFile, const char* progressFile, const char* thumbFile);
    static CCControlSlider* create(cocos2d::CCSprite* backgroundSprite, cocos2d::CCSprite* progressSprite,
                                   cocos2d::CCSprite* thumbSprite);

    virtual float getValue() { return m_value; }
    // Clamped to [minimum, maximum]; sends value changed even when unchanged.
    virtual void setValue(float value);
    virtual float getMinimumValue() { return m_minimumValue; }
    virtual void setMinimumValue(float minimumValue);
    virtual float getMaximumValue() { return m_maximumValue; }
    virtual void setMaximumValue(float maximumValue);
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
    virtual bool initWithSprites(cocos2d::CCSprite* backgroundSprite, cocos2d::CCSprite* progressSprite,
                                 cocos2d::CCSprite* thumbSprite);

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

    virtual void setEnabled(bool enabled);
    virtual void needsLayout();
    // The bounding box widened by half a thumb on each side.
    virtual bool isTouchInside(cocos2d::CCTouch* touch);

protected:
    void sliderBegan(cocos2d::CCPoint location);
    void sliderMoved(cocos2d::CCPoint location);
    void sliderEnded(cocos2d::CCPoint location);
    // The touch in slider space, x clamped to the track.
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

}  // namespace extension
}  // namespace cocos2d

#endif  // CC_EXT_CONTROL_SLIDER_H
