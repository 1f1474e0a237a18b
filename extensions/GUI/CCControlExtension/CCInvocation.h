#ifndef CC_EXT_INVOCATION_H
#define CC_EXT_INVOCATION_H

#include "cocoa/CCObject.h"

namespace cocos2d {
namespace extension {

// One control event value, or a mask of several.
typedef unsigned int CCControlEvent;

// A control action: a member of the target taking the sender and the event.
typedef void (cocos2d::CCObject::*SEL_CCControlHandler)(cocos2d::CCObject*, CCControlEvent);

#define cccontrol_selector(_SELECTOR) (cocos2d::extension::SEL_CCControlHandler)(&_SELECTOR)

// One target-action pair registered for a single control event. The target
// is not retained: a target must remove its actions before it goes away.
class CCInvocation : public cocos2d::CCObject
{
public:
    static CCInvocation* create(cocos2d::CCObject* target, SEL_CCControlHandler action,
                                CCControlEvent controlEvent);
    CCInvocation(cocos2d::CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent);

    // Calls the action with (sender, event); nothing without target or action.
    void invoke(cocos2d::CCObject* sender);

    virtual SEL_CCControlHandler getAction() { return m_action; }
    virtual cocos2d::CCObject* getTarget() { return m_target; }
    virtual CCControlEvent getControlEvent() { return m_controlEvent; }

protected:
    SEL_CCControlHandler m_action;
    cocos2d::CCObject* m_target;
    CCControlEvent m_controlEvent;
};

}  // namespace extension
}  // namespace cocos2d

#endif  // CC_EXT_INVOCATION_H
