#ifndef CC_SCHEDULER_H
#define CC_SCHEDULER_H

#include "cocoa/CCObject.h"

NS_CC_BEGIN

// Repeat count of a timer that never stops.
#define kCCRepeatForever (0xffffffff - 1)

// Calls a target's selector, or a script handler, whenever its interval has
// passed; optionally after a first delay and for a limited number of repeats.
class CC_DLL CCTimer : public CCObject
{
public:
    CCTimer(void);

    float getInterval(void) const;
    void setInterval(float fInterval);

    SEL_SCHEDULE getSelector() const;

    // Interval 0 (every frame), repeat forever, no delay.
    bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector);
    // Makes repeat + 1 calls, the delayed first call included.
    bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                        float fDelay);
    bool initWithScriptHandler(int nHandler, float fSeconds);

    // Advances by dt; the first tick after registration only starts the clock.
    virtual void update(float dt);

    static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector);
    static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds);
    static CCTimer* timerWithScriptHandler(int nHandler, float fSeconds);

    int getScriptHandler() const { return m_nScriptHandler; }

protected:
    void trigger();

    CCObject* m_pTarget;
    float m_fElapsed;
    bool m_bRunForever;
    bool m_bUseDelay;
    unsigned int m_uTimesExecuted;
    unsigned int m_uRepeat;
    float m_fDelay;
    float m_fInterval;
    SEL_SCHEDULE m_pfnSelector;

    int m_nScriptHandler;
};

NS_CC_END

#endif // CC_SCHEDULER_H
