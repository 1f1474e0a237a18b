#ifndef CC_ACTION_INTERVAL_H
#define CC_ACTION_INTERVAL_H

#include <cstdarg>
#include <vector>

#include "actions/CCAction.h"
#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

class CCArray;
class CCAnimation;
class CCSpriteFrame;

// An action that runs for a duration in seconds. It turns the frame deltas it
// is stepped with into a progress from 0 to 1 for update: the first step
// after a start always shows 0 (its delta is dropped) and the last shows
// exactly 1. A duration of 0 is stored as FLT_EPSILON.
class CC_DLL CCActionInterval : public CCFiniteTimeAction
{
public:
    CCActionInterval();
    virtual ~CCActionInterval() {}

    float getElapsed(void) const { return m_elapsed; }

    bool initWithDuration(float d);

    virtual bool isDone(void);
    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void step(float dt);
    virtual void startWithTarget(CCNode* pTarget);
    // Null: a plain interval action has nothing to undo.
    virtual CCActionInterval* reverse(void);

    // Amplitude hooks for effect actions; these have no amplitude.
    virtual void setAmplitudeRate(float amp);
    virtual float getAmplitudeRate(void);

    static CCActionInterval* create(float d);

protected:
    float m_elapsed;
    bool m_bFirstTick;
};

NS_CC_END

// Every interval action, for the callers that include this header.
#include "actions/CCActionAnimate.h"
#include "actions/CCActionAppearance.h"
#include "actions/CCActionComposite.h"
#include "actions/CCActionTransform.h"

#endif // CC_ACTION_INTERVAL_H
