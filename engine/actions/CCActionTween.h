#ifndef CC_ACTION_TWEEN_H
#define CC_ACTION_TWEEN_H

#include <string>

#include "actions/CCActionInterval.h"

NS_CC_BEGIN

// Something with named float properties that a tween can drive.
class CC_DLL CCActionTweenDelegate
{
public:
    virtual ~CCActionTweenDelegate() {}
    virtual void updateTweenAction(float value, const char* key) = 0;
};

// Animates a named float property from one value to another, handing each
// value and the name to its target. A target that is not a tween delegate
// receives nothing; the tween still runs its time.
class CC_DLL CCActionTween : public CCActionInterval
{
public:
    CCActionTween();

    bool initWithDuration(float aDuration, const char* key, float from, float to);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float dt);
    // The same tween with from and to swapped.
    virtual CCActionInterval* reverse();

    const char* getKey() const { return m_strKey.c_str(); }

    static CCActionTween* create(float aDuration, const char* key, float from, float to);

protected:
    std::string m_strKey;
    float m_fFrom;
    float m_fTo;
    float m_fDelta;
};

NS_CC_END

#endif // CC_ACTION_TWEEN_H
