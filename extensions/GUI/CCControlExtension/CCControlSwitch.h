#ifndef CC_EXT_CONTROL_SWITCH_H
#define CC_EXT_CONTROL_SWITCH_H

#include "GUI/CCControlExtension/CCControl.h"

namespace cocos2d {
class CCLabelTTF;
class CCSprite;

namespace extension {

class CCControlSwitchSprite;

// An on/off switch: a tap toggles it, a drag moves the strip and the release
// snaps it to the nearer side with a short slide. Every setOn sends value
// changed.
class CCControlSwitch : public CCControl
{
public:
    CCControlSwitch();
    virtual ~CCControlSwitch();

    static CCControlSwitch* create(cocos2d::CCSprite* maskSprite, cocos2d::CCSprite* onSprite,
                                   cocos2d::CCSprite* offSprite, cocos2d::CCSprite* thumbSprite);
    static CCControlSwitch* create(cocos2d::CCSprite* maskSprite, cocos2d::CCSprite* onSprite,
                                   cocos2d::CCSprite* offSprite, cocos2d::CCSprite* thumbSprite,
                                   cocos2d::CCLabelTTF* onLabel, cocos2d::CCLabelTTF* offLabel);

    bool initWithMaskSprite(cocos2d::CCSprite* maskSprite, cocos2d::CCSprite* onSprite,
                            cocos2d::CCSprite* offSprite, cocos2d::CCSprite* thumbSprite);
    bool initWithMaskSprite(cocos2d::CCSprite* maskSprite, cocos2d::CCSprite* onSprite,
                            cocos2d::CCSprite* offSprite, cocos2d::CCSprite* thumbSprite,
                            cocos2d::CCLabelTTF* onLabel, cocos2d::CCLabelTTF* offLabel);

    void setOn(bool isOn);
    // Animated: the strip slides for 0.2 s after the event was sent.
    void setOn(bool isOn, bool animated);
    bool isOn() { return m_bOn; }
    bool hasMoved() { return m_bMoved; }
    CCControlSwitchSprite* getSwitchSprite() { return m_pSwitchSprite; }

    // Keeps the state; only the look changes.
    virtual void setEnabled(bool enabled);

    // The touch in the switch's node space.
    cocos2d::CCPoint locationFromTouch(cocos2d::CCTouch* touch);

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

protected:
    void finishTouch(cocos2d::CCTouch* pTouch);

    CCControlSwitchSprite* m_pSwitchSprite;
    float m_fInitialTouchXPosition;
    bool m_bMoved;
    bool m_bOn;
};

}  // namespace extension
}  // namespace cocos2d

#endif  // CC_EXT_CONTROL_SWITCH_H
