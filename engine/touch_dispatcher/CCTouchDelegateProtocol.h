#ifndef CC_TOUCH_DELEGATE_PROTOCOL_H
#define CC_TOUCH_DELEGATE_PROTOCOL_H

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCTouch;
class CCEvent;
class CCSet;

// The one touch interface. A targeted registration receives the four
// single-touch callbacks, a standard registration the four touch-set ones.
// Every delegate must also be a CCObject: its handler retains it.
class CC_DLL CCTouchDelegate
{
public:
    CCTouchDelegate() {}
    virtual ~CCTouchDelegate() {}

    // True claims the touch: its later moves, end or cancel come here.
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
    {
        CC_UNUSED_PARAM(pTouch);
        CC_UNUSED_PARAM(pEvent);
        return false;
    }
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
    {
        CC_UNUSED_PARAM(pTouch);
        CC_UNUSED_PARAM(pEvent);
    }
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
    {
        CC_UNUSED_PARAM(pTouch);
        CC_UNUSED_PARAM(pEvent);
    }
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
    {
        CC_UNUSED_PARAM(pTouch);
        CC_UNUSED_PARAM(pEvent);
    }

    virtual void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent)
    {
        CC_UNUSED_PARAM(pTouches);
        CC_UNUSED_PARAM(pEvent);
    }
    virtual void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent)
    {
        CC_UNUSED_PARAM(pTouches);
        CC_UNUSED_PARAM(pEvent);
    }
    virtual void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent)
    {
        CC_UNUSED_PARAM(pTouches);
        CC_UNUSED_PARAM(pEvent);
    }
    virtual void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent)
    {
        CC_UNUSED_PARAM(pTouches);
        CC_UNUSED_PARAM(pEvent);
    }
};

// How the GL view hands batches of touches to the dispatcher.
class CC_DLL EGLTouchDelegate
{
public:
    virtual void touchesBegan(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesMoved(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesEnded(CCSet* touches, CCEvent* pEvent) = 0;
    virtual void touchesCancelled(CCSet* touches, CCEvent* pEvent) = 0;

    virtual ~EGLTouchDelegate() {}
};

NS_CC_END

#endif // CC_TOUCH_DELEGATE_PROTOCOL_H
